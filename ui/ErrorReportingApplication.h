#pragma once

#include <QApplication>

// The application object: an exception that escapes the handling of an event (a command) is
// shown in the standard error box, and the program goes on.
class ErrorReportingApplication : public QApplication {
    Q_OBJECT
public:
    ErrorReportingApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // A modal box with the application's title, an error icon, the message and one OK button.
    static void showError(const QString& message);
    // The message with a full stop appended when its last character sorts after the full stop.
    static QString withFullStop(const QString& message);
};
