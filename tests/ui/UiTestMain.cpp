#include "ui/ErrorReportingApplication.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One test makes an allocation fail on purpose; under AddressSanitizer the failure must reach the
// program as std::bad_alloc instead of ending it.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

// The window tests run with the program's application object, without a display unless told
// otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ErrorReportingApplication app(argc, argv);
    // ctest runs the cases as processes side by side: each keeps its settings (the recent files)
    // in a folder of its own, not in the user's.
    const QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
