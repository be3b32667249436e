#pragma once

#include <QApplication>

#include <exception>

// The application object and its standard error display. An exception that escapes the handling
// of an event is shown in the error box, and the program goes on; the window's commands show
// their errors the same way before they leave the command.
class ErrorReportingApplication : public QApplication {
    Q_OBJECT
public:
    ErrorReportingApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // A modal box with the application's title, an error icon, the message and one OK button.
    static void showError(const QString& message);
    // The box for an exception: its message, or the platform's "Out of memory" for bad_alloc.
    static void showError(const std::exception& error);
    // The message with a full stop appended when its last character sorts after the full stop.
    static QString withFullStop(const QString& message);
};
