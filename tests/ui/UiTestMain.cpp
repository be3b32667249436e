#include "ui/ErrorReportingApplication.h"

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
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
