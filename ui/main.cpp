/*
 * Starts the Qt application, then runs one window until the event loop ends: the denoiser when the
 * first argument is --denoiser, otherwise the shrinkage form.
 */
#include "studio/DenoiserWindow.h"
#include "ui/ButtonGlyph.h"
#include "ui/ErrorReportingApplication.h"
#include "ui/vorkanUnit.h"

#include <QStringList>

#include <exception>
#include <memory>

using namespace wshrink;

namespace {

// wshrink --denoiser [FILE]: the denoiser window, with FILE opened.
int runDenoiser(const QStringList& arguments) {
    DenoiserWindow window;
    window.show();
    // Entry 0 is the program's name, so "wshrink --denoiser a.txt" gives three entries, with the
    // file at index 2.
    if (arguments.size() > 2)
        window.openFile(arguments.at(2));
    return ErrorReportingApplication::exec();
}

int runShrinkage() {
    const auto window = std::make_unique<TForm1>();
    Form1 = window.get();
    Form1->show();
    ErrorReportingApplication::exec();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    ErrorReportingApplication application(argc, argv);
    application.setWindowIcon(ButtonGlyph::applicationIcon());
    const QStringList arguments = QApplication::arguments();
    try {
        if (arguments.size() > 1 && arguments.at(1) == "--denoiser")
            return runDenoiser(arguments);
        return runShrinkage();
    } catch (const std::exception& e) {
        // The application is declared outside the try block, so it still exists to show this box.
        ErrorReportingApplication::showError(e);
    }
    return 0;
}
