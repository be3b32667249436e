/*
 * Starts the application, shows the main window and runs the event loop until it ends.
 */
#include "ui/ButtonGlyph.h"
#include "ui/ErrorReportingApplication.h"
#include "ui/vorkanUnit.h"

#include <exception>
#include <memory>

int main(int argc, char** argv) {
    ErrorReportingApplication application(argc, argv);
    application.setWindowIcon(ButtonGlyph::applicationIcon());
    try {
        // Declared after the application, the window is destroyed before it; widgets need a living
        // QApplication.
        const auto window = std::make_unique<TForm1>();
        Form1 = window.get();
        Form1->show();
        application.exec();
    } catch (const std::exception& e) {
        ErrorReportingApplication::showError(e);
    }
    return 0;
}
