/*
 * Catches standard exceptions at the point where Qt delivers an event and turns them into a modal
 * box. Both error displays end in the string overload, which adds the full stop and waits until
 * the box is closed.
 */
#include "ui/ErrorReportingApplication.h"

#include <QMessageBox>

#include <exception>
#include <new>

ErrorReportingApplication::ErrorReportingApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool ErrorReportingApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showError(e);
        // The false tells Qt that the receiver did not handle the event.
        return false;
    }
}

void ErrorReportingApplication::showError(const std::exception& error) {
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
    showError(outOfMemory ? QStringLiteral("Out of memory") : QString::fromUtf8(error.what()));
}

void ErrorReportingApplication::showError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    withFullStop(message), QMessageBox::Ok);
    box.exec();
}

QString ErrorReportingApplication::withFullStop(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
