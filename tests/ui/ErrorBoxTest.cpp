#include "platform/AvailableMemory.h"
#include "tests/ui/ModalBoxCatcher.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ErrorReportingApplication.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <sys/resource.h>

using namespace wshrink;

namespace {

TEST(ErrorBoxTextTest, AFullStopFollowsALastCharacterThatSortsAfterIt) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"'12a' is not a valid integer value", "'12a' is not a valid integer value."},
        {"std::bad_alloc", "std::bad_alloc."},
        {"ends with a full stop.", "ends with a full stop."},
        {"digit 9", "digit 9."},
        {"slash /", "slash /."},
        {"colon:", "colon:."},
        {"quote'", "quote'"},
        {"comma,", "comma,"},
        {"dash-", "dash-"},
        {"bang!", "bang!"},
        {"paren)", "paren)"},
        {"blank ", "blank "},
        {"umlaut ü", "umlaut ü."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorReportingApplication::withFullStop(message), shown) << message.toStdString();
}

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Catches the next message box, notes what it shows and presses its button.
ModalBoxCatcher<QMessageBox> noting(ShownBox& shown) {
    return ModalBoxCatcher<QMessageBox>([&shown](QMessageBox* box) {
        shown = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->button(QMessageBox::Ok)->click();
    });
}

class ErrorBoxTest : public WindowFixture {};

TEST_F(ErrorBoxTest, AFailedCommandShowsTheErrorBoxAndTheProgramGoesOn) {
    Form1->show();
    Form1->Edit1->setText("12a");
    ShownBox shown;
    const ModalBoxCatcher<QMessageBox> catcher = noting(shown);

    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);

    ASSERT_TRUE(catcher.caught());
    EXPECT_EQ(shown.title, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(shown.text, "'12a' is not a valid integer value.");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, QMessageBox::Ok);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_TRUE(openOffers.empty());

    Form1->Edit1->setText("2");
    openAnswers.push_back(file("in.txt", "1 2"));
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Form1->Series1->count(), 2);
}

// Reserves at most a little more address space than the process uses now, so that a series of
// 2^31 - 1 samples cannot be had.
void limitAddressSpace() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long long kilobytes = 0;
    while (status && std::fgets(line, sizeof line, status))
        std::sscanf(line, "VmSize: %lld kB", &kilobytes);
    if (status)
        std::fclose(status);
    const rlim_t limit = static_cast<rlim_t>(kilobytes + 1024 * 1024) * 1024;
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
}

// A number of samples too large for memory: the error box names the memory it needs and the old
// series stay in place, whole.
void openTooManySamples(const std::string& folder) {
    WSeries* source = sourceSeries;
    WSeries* result = resultSeries;
    Form1->Edit1->setText("2147483647");
    ShownBox shown;
    const ModalBoxCatcher<QMessageBox> catcher = noting(shown);
    limitAddressSpace();
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    const bool sound = catcher.caught() &&
                       shown.text.startsWith("not enough memory for 2147483647 samples (needs ") &&
                       sourceSeries == source && resultSeries == result &&
                       sourceSeries->length == 3 && sourceSeries->data[2] == 3.0 &&
                       resultSeries->length == 3 && Form1->Series1->count() == 3;
    // The child ends at once (a leak check at exit would report the window it leaves behind), so
    // the folder its fixture made goes first.
    std::filesystem::remove_all(folder);
    std::_Exit(sound ? 0 : 1);
}

TEST_F(ErrorBoxTest, TooManySamplesForMemoryShowTheErrorAndKeepTheOldSeries) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Form1->show();
    const std::string name = file("in.txt", "1 2 3");
    openForShrinkage("3", name);
    openAnswers.push_back(name); // used in the child process only
    EXPECT_EXIT(openTooManySamples(path("")), testing::ExitedWithCode(0), "");
    openAnswers.clear();
}

// A file that cannot be read and a save that fails are no silent successes: the box says what
// went wrong, the signal loaded before stays drawn and the engine's line still goes out.
TEST_F(ErrorBoxTest, AMissingFileAndAFailedSaveShowTheError) {
    Form1->show();
    Form1->Edit1->setText("2");
    openAnswers.push_back(file("loaded.txt", "1 2"));
    Form1->Open1->trigger();
    Form1->Shrinkage1->trigger();
    ShownBox shown;
    {
        const ModalBoxCatcher<QMessageBox> catcher = noting(shown);
        Form1->Edit1->setText("3");
        openAnswers.push_back(path("missing.txt"));
        Form1->Open1->trigger();
        ASSERT_TRUE(catcher.caught());
    }
    EXPECT_EQ(shown.text, QString::fromStdString("Cannot open file " + path("missing.txt") +
                                                 ": No such file or directory."));
    EXPECT_EQ(Form1->Series1->count(), 2);

    CapturedDiagnostics diagnostics;
    const std::string unwritable = path("nowhere/out.txt");
    const ModalBoxCatcher<QMessageBox> catcher = noting(shown);
    saveAnswers.push_back(unwritable);
    Form1->Save1->trigger();
    ASSERT_TRUE(catcher.caught());
    const std::string line = "DumpASCII(...) error: cannot open file " + unwritable + ". ";
    EXPECT_EQ(shown.text, QString::fromStdString(line));
    EXPECT_EQ(diagnostics.text(), line + "\r\n");
}

// Samples near the largest double overflow in the transform: the box says so, and the result of
// NaN is neither drawn nor saved.
TEST_F(ErrorBoxTest, AResultThatIsNoNumberIsAnError) {
    Form1->show();
    std::string huge;
    for (int i = 0; i < 64; ++i)
        huge += "1.2e308\n";
    openForShrinkage("64", file("huge.txt", huge));
    ShownBox shown;
    {
        const ModalBoxCatcher<QMessageBox> catcher = noting(shown);
        Form1->Shrinkage1->trigger();
        ASSERT_TRUE(catcher.caught());
    }
    EXPECT_EQ(shown.text, "The result is not a finite number at sample 1: the samples are too "
                          "large for the arithmetic.");
    EXPECT_EQ(Form1->Series2->count(), 0);
    const ModalBoxCatcher<QMessageBox> catcher = noting(shown);
    Form1->Save1->trigger();
    ASSERT_TRUE(catcher.caught());
    EXPECT_TRUE(shown.text.startsWith("There is no result to save yet"))
        << shown.text.toStdString();
    EXPECT_TRUE(saveOffers.empty());
}

// The check of the memory available comes before a series is made, in the machine's own terms.
TEST_F(ErrorBoxTest, ACountBeyondMemoryIsRefusedBeforeAnySeriesIsMade) {
    const std::optional<double> available = AvailableMemory::bytes();
    if (!available || *available > 2147483647.0 * 48)
        GTEST_SKIP() << "this machine has the memory for 2^31 samples";
    ShownBox shown;
    const ModalBoxCatcher<QMessageBox> catcher = noting(shown);
    Form1->Edit1->setText("2147483647");
    Form1->Opendataforcompare1->trigger();
    ASSERT_TRUE(catcher.caught());
    EXPECT_TRUE(shown.text.startsWith("not enough memory for 2147483647 samples (needs 103.1 GB, "))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.endsWith(" GB available)")) << shown.text.toStdString();
    EXPECT_EQ(compareSeries, nullptr);
    EXPECT_TRUE(openOffers.empty());
}

// An object whose handling of any event fails, as an event handler of the program's own might.
template <typename Failure> class FailingReceiver : public QObject {
public:
    bool event(QEvent*) override { throw Failure(); }
};

struct HandlerFailed : std::runtime_error {
    HandlerFailed() : std::runtime_error("handler failed") {}
};

// An exception from an event handler is shown by the application; running out of memory in the
// platform's own words rather than the name of the exception's class.
TEST(ErrorDispatchTest, AnExceptionFromAnEventHandlerIsShownByTheApplication) {
    ShownBox shown;
    QEvent event(QEvent::User);
    {
        FailingReceiver<HandlerFailed> receiver;
        const ModalBoxCatcher<QMessageBox> catcher = noting(shown);
        EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
        ASSERT_TRUE(catcher.caught());
        EXPECT_EQ(shown.text, "handler failed.");
        EXPECT_EQ(shown.icon, QMessageBox::Critical);
    }
    FailingReceiver<std::bad_alloc> receiver;
    const ModalBoxCatcher<QMessageBox> catcher = noting(shown);
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    ASSERT_TRUE(catcher.caught());
    EXPECT_EQ(shown.text, "Out of memory.");
}

} // namespace
