/*
 * Drives the main window's commands through their handlers, menu items and buttons, and checks the
 * series, the curves and the saved files that result. An open reads the typed sample count, asks
 * for a file name and fills a series and its curve; Shrinkage turns the source into the result,
 * and Save writes that result. The commands share the global series pointers and the form's
 * fields, so their order matters. The fixture answers the file dialogs from a queue and records
 * the names they offer. Many tests take a snapshot first, to prove that a failed or cancelled
 * command left the state alone.
 */
#include "shrinkage/shrinkLayers.h"
#include "tests/ui/WindowFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cmath>
#include <stdexcept>

using namespace wshrink;

namespace {

using Samples = std::vector<double>;

// std::to_string keeps six decimals, so samples read back from such a file are rounded. Expected
// results therefore have to start from the opened series and not from the values passed in here.
std::string numbersText(const Samples& values) {
    std::string out;
    for (double v : values)
        out += std::to_string(v) + "\n";
    return out;
}

// A slow wave plus a weaker fast one, free of random numbers, so repeated calls give identical
// samples.
Samples noisyWave(int n) {
    Samples v;
    for (int i = 0; i < n; ++i)
        v.push_back(std::sin(i * 0.1) + 0.3 * std::sin(i * 2.7 + 1.0));
    return v;
}

// What the engine makes of the samples with the given parameters.
Samples shrunk(const Samples& source, int order, int layers, double parameter) {
    // Input and output are separate series, so the source stays as it was. Comparing with this
    // checks that the window passes on the right values, not that the engine's arithmetic is
    // right.
    WSeries in(static_cast<int>(source.size()));
    std::copy(source.begin(), source.end(), in.data);
    WSeries out(in.length);
    shrinkLayers(in, order, layers, parameter, out);
    return {out.data, out.data + out.length};
}

class CommandTest : public WindowFixture {
protected:
    // A source of 64 samples opened for shrinkage and a compare signal of 16 opened after it.
    void openBoth() {
        // The compare signal is opened second, so the sample count field is left at 16 and two
        // dialogs have been recorded.
        openForShrinkage("64", file("source.txt", numbersText(noisyWave(64))));
        openForCompare("16", file("compare.txt", numbersText(Samples(16, 2.5))));
    }

    // Runs a handler that must throw std::invalid_argument with exactly this text. An exception of
    // another type passes through and fails the test.
    void expectMessage(void (TForm1::*handler)(QObject*), const std::string& message) {
        try {
            (Form1->*handler)(nullptr);
            ADD_FAILURE() << "no error, expected " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
};

TEST_F(CommandTest, OpenForShrinkageReadsAsManySamplesAsTypedAndDrawsTheSource) {
    struct Case {
        const char* count;
        std::string numbers;
        Samples expected;
    };
    // The typed count decides the length: surplus numbers are ignored and absent ones become 0.
    // Spaces before the count are accepted.
    const std::vector<Case> cases = {
        {"3", "1 2 3 4 5", {1, 2, 3}},   // more numbers than samples
        {"5", "1 2 3", {1, 2, 3, 0, 0}}, // fewer
        {"4", "", {0, 0, 0, 0}},         // none
        {"0", "7 8", {7}},               // 0 or less gives one sample
        {"-3", "7 8", {7}},
        {"  2", "1.5e1\r\n-2.25\r\n", {15, -2.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        openForShrinkage(c.count, file("in.txt", c.numbers));
        EXPECT_EQ(samples(sourceSeries), c.expected);
        EXPECT_EQ(resultSeries->length, sourceSeries->length);
        EXPECT_EQ(points(Form1->Series1), c.expected);
        // Opening computes no result, so the red curve has no points although the result series
        // already has its full length.
        EXPECT_EQ(Form1->Series2->count(), 0);
    }
}

// A file that cannot be read leaves every series and curve as the last good open and shrinkage
// made them, and the result can still be saved.
TEST_F(CommandTest, AnOpenOfAMissingFileKeepsWhatWasLoaded) {
    openBoth();
    Form1->Shrinkage1Click(nullptr);
    // Both the pointers and the drawn points are kept: equal pointers show that no series was
    // replaced, equal points that no curve was redrawn with other data.
    const WSeries* held[] = {sourceSeries, resultSeries, compareSeries};
    const Samples shown[] = {points(Form1->Series1), points(Form1->Series2),
                             points(Form1->Series3)};
    EXPECT_THROW(openForShrinkage("3", path("missing.txt")), std::runtime_error);
    EXPECT_THROW(openForCompare("3", path("missing.txt")), std::runtime_error);
    EXPECT_EQ(sourceSeries, held[0]);
    EXPECT_EQ(resultSeries, held[1]);
    EXPECT_EQ(compareSeries, held[2]);
    EXPECT_EQ(points(Form1->Series1), shown[0]);
    EXPECT_EQ(points(Form1->Series2), shown[1]);
    EXPECT_EQ(points(Form1->Series3), shown[2]);
    const std::string out = path("kept.txt");
    // A failed open must not mark the result as missing, or this save would be refused.
    save(out);
    EXPECT_FALSE(TempDir::read(out).empty());
}

// A zoom left from the last file would hide the new one: both opens show all of what they drew,
// while Shrinkage keeps the view of the file being worked on.
TEST_F(CommandTest, OpeningShowsAllOfTheNewFileAndShrinkageKeepsTheView) {
    CurveChart* chart = Form1->Chart1->curves();
    openBoth();
    // Covers x from 10 to 15 and y from -1 to 1, only part of the 64 samples, so a reset of the
    // view cannot go unnoticed.
    const QRectF zoomed(10, -1, 5, 2);
    chart->setViewport(zoomed);
    Form1->Shrinkage1Click(nullptr);
    EXPECT_EQ(chart->visibleRange(), zoomed);
    openForShrinkage("64", file("again.txt", numbersText(Samples(64, 100.0))));
    EXPECT_FALSE(chart->hasViewport());
    chart->setViewport(zoomed);
    openForCompare("16", file("compare2.txt", numbersText(Samples(16, 2.5))));
    EXPECT_FALSE(chart->hasViewport());
}

TEST_F(CommandTest, OpenAgainReplacesSourceAndResultAndEmptiesTheRedCurveOnly) {
    openBoth();
    Form1->Shrinkage1Click(nullptr);
    WSeries* compare = compareSeries;
    const Samples green = points(Form1->Series3);

    // The file holds 40 numbers but 32 are asked for. The result must come back as 32 zeros, not
    // as the outcome of the earlier shrinkage.
    openForShrinkage("32", file("other.txt", numbersText(Samples(40, 1.0))));

    EXPECT_EQ(sourceSeries->length, 32);
    EXPECT_EQ(resultSeries->length, 32);
    EXPECT_EQ(samples(resultSeries), Samples(32, 0.0));
    EXPECT_EQ(points(Form1->Series1), Samples(32, 1.0));
    EXPECT_EQ(Form1->Series2->count(), 0);
    EXPECT_EQ(compareSeries, compare);
    EXPECT_EQ(points(Form1->Series3), green);
}

TEST_F(CommandTest, OpenForCompareChangesOnlyTheCompareSeriesAndTheGreenCurve) {
    openForShrinkage("64", file("source.txt", numbersText(noisyWave(64))));
    Form1->Shrinkage1Click(nullptr);
    WSeries* source = sourceSeries;
    WSeries* result = resultSeries;
    const Samples blue = points(Form1->Series1);
    const Samples red = points(Form1->Series2);

    // Two numbers for three samples, so the last sample has to be 0.
    openForCompare("3", file("compare.txt", "9 8"));

    EXPECT_EQ(samples(compareSeries), (Samples{9, 8, 0}));
    EXPECT_EQ(points(Form1->Series3), (Samples{9, 8, 0}));
    EXPECT_EQ(sourceSeries, source);
    EXPECT_EQ(resultSeries, result);
    EXPECT_EQ(points(Form1->Series1), blue);
    EXPECT_EQ(points(Form1->Series2), red);
}

TEST_F(CommandTest, BothOpenCommandsShareOneDialogThatOffersTheLastChosenName) {
    const std::string first = file("a.txt", "1");
    const std::string second = file("b.txt", "2");
    openForShrinkage("1", first);
    openForCompare("1", second);
    // Cancelling must not clear the remembered name: the second file is offered here and again in
    // the next call. The name chosen in that last call is not offered within this test.
    openForShrinkage("1", std::nullopt);
    openForCompare("1", first);
    EXPECT_EQ(openOffers, (std::vector<QString>{"", QString::fromStdString(first),
                                                QString::fromStdString(second),
                                                QString::fromStdString(second)}));
}

TEST_F(CommandTest, CancellingAnOpenDialogChangesNothing) {
    openBoth();
    WSeries* source = sourceSeries;
    WSeries* result = resultSeries;
    WSeries* compare = compareSeries;
    const Samples blue = points(Form1->Series1);
    const Samples green = points(Form1->Series3);

    // The count field does change to 8, but the loaded source must keep its 64 samples because no
    // file was chosen.
    openForShrinkage("8", std::nullopt);
    openForCompare("8", std::nullopt);

    EXPECT_EQ(sourceSeries, source);
    EXPECT_EQ(resultSeries, result);
    EXPECT_EQ(compareSeries, compare);
    EXPECT_EQ(sourceSeries->length, 64);
    EXPECT_EQ(points(Form1->Series1), blue);
    EXPECT_EQ(points(Form1->Series3), green);
}

TEST_F(CommandTest, ABadNumberOfSamplesFailsBeforeTheDialogAndChangesNothing) {
    openBoth();
    WSeries* source = sourceSeries;
    WSeries* compare = compareSeries;
    // Trailing spaces, an empty field and exponents are refused. A leading $ marks hexadecimal,
    // and $100000000 is 2^32, one more than 32 bits can hold.
    for (const char* text : {"12a", "512 ", "", "1e3", "$100000000"}) {
        SCOPED_TRACE(text);
        Form1->Edit1->setText(text);
        const std::string message = std::string("'") + text + "' is not a valid integer value";
        expectMessage(&TForm1::Open1Click, message);
        expectMessage(&TForm1::Opendataforcompare1Click, message);
    }
    // Both recorded dialogs come from openBoth(), so the failing commands must have stopped at the
    // count before asking for a name.
    EXPECT_TRUE(openOffers.size() == 2) << "a dialog was shown";
    EXPECT_EQ(sourceSeries, source);
    EXPECT_EQ(compareSeries, compare);
    EXPECT_EQ(Form1->Series1->count(), 64);
    EXPECT_EQ(Form1->Series3->count(), 16);
    EXPECT_EQ(Form1->Edit1->text(), "$100000000");
}

TEST_F(CommandTest, ShrinkageWithTheDefaultsDrawsTheEngineResultOnceInRed) {
    const Samples source = noisyWave(64);
    openForShrinkage("64", file("source.txt", numbersText(source)));
    const Samples opened = samples(sourceSeries);

    Form1->Shrinkage1Click(nullptr);
    // The second run must start from the source again and replace the red points. Shrinking the
    // previous result or appending to the curve would break the comparisons below.
    Form1->Shrinkage1Click(nullptr);

    // The fields' initial contents stand for order 8, one layer and parameter 4.0.
    const Samples expected = shrunk(opened, 8, 1, 4.0);
    EXPECT_EQ(samples(resultSeries), expected);
    EXPECT_EQ(points(Form1->Series2), expected);
    EXPECT_EQ(samples(sourceSeries), opened);
    EXPECT_EQ(points(Form1->Series1), opened);
}

TEST_F(CommandTest, ShrinkageTakesTheParametersAsTyped) {
    openForShrinkage("64", file("source.txt", numbersText(noisyWave(64))));
    const Samples opened = samples(sourceSeries);
    Form1->Edit2->setText("4");
    Form1->Edit3->setText("$3");
    // Hexadecimal is accepted here as well, so this is 3 layers.
    Form1->Edit4->setText("  2,5 ");
    // The comma is the decimal separator in the locale in force, and this field allows spaces on
    // both sides, while the integer fields allow them only in front.
    Form1->Shrinkage1Click(nullptr);
    EXPECT_EQ(samples(resultSeries), shrunk(opened, 4, 3, 2.5));
}

TEST_F(CommandTest, TheParameterFollowsTheRegionalDecimalSeparator) {
    openForShrinkage("64", file("source.txt", numbersText(noisyWave(64))));
    // The parameter field still holds its initial 4,0, which is no number where the point
    // separates decimals. The separator is looked up when the command runs, so a changed locale
    // takes effect at once.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    expectMessage(&TForm1::Shrinkage1Click, "'4,0' is not a valid floating point value");
    EXPECT_EQ(Form1->Series2->count(), 0);

    Form1->Edit4->setText("4.0");
    Form1->Shrinkage1Click(nullptr);
    EXPECT_EQ(samples(resultSeries), shrunk(samples(sourceSeries), 8, 1, 4.0));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectMessage(&TForm1::Shrinkage1Click, "'4.0' is not a valid floating point value");
}

TEST_F(CommandTest, TheFirstBadFieldInTheOrderOfTheFieldsIsReportedAndNothingChanges) {
    struct Case {
        const char* order;
        const char* layers;
        const char* parameter;
        const char* message;
    };
    // The fields are checked as order, layers, parameter. With x, y and z all bad, only x is
    // reported; an empty order is reported before the bad z.
    const std::vector<Case> cases = {
        {"8a", "1", "4,0", "'8a' is not a valid integer value"},
        {"8", "one", "4,0", "'one' is not a valid integer value"},
        {"8", "1", "4,0,0", "'4,0,0' is not a valid floating point value"},
        {"x", "y", "z", "'x' is not a valid integer value"},
        {"", "1", "z", "'' is not a valid integer value"},
        {"8", " 1 ", "z", "' 1 ' is not a valid integer value"},
    };
    openForShrinkage("64", file("source.txt", numbersText(noisyWave(64))));
    Form1->Shrinkage1Click(nullptr);
    WSeries* result = resultSeries;
    const Samples before = samples(resultSeries);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Form1->Edit2->setText(c.order);
        Form1->Edit3->setText(c.layers);
        Form1->Edit4->setText(c.parameter);
        expectMessage(&TForm1::Shrinkage1Click, c.message);
        // The fields must be converted before the result is touched, so a bad parameter cannot
        // leave a half-finished change behind.
        EXPECT_EQ(resultSeries, result);
        EXPECT_EQ(samples(resultSeries), before);
        EXPECT_EQ(points(Form1->Series2), before);
    }
}

TEST_F(CommandTest, ShrinkageAndSaveBeforeAnyOpenDoNothing) {
    // A compare signal alone does not count as something to shrink or save. With no source both
    // commands return silently, unlike Save after an open without Shrinkage, which throws.
    openForCompare("4", file("compare.txt", "1 2 3 4"));
    Form1->Shrinkage1Click(nullptr);
    Form1->Save1Click(nullptr);
    EXPECT_EQ(sourceSeries, nullptr);
    EXPECT_EQ(resultSeries, nullptr);
    EXPECT_EQ(Form1->Series2->count(), 0);
    EXPECT_TRUE(saveOffers.empty());
}

TEST_F(CommandTest, EachClearingCommandEmptiesItsOwnCurveOnly) {
    const std::vector<std::pair<void (TForm1::*)(QObject*), int>> commands = {
        {&TForm1::First1Click, 0}, {&TForm1::Second1Click, 1}, {&TForm1::Third1Click, 2}};
    for (const auto& [command, cleared] : commands) {
        SCOPED_TRACE(cleared);
        // Opening and shrinking again in each round refills the three curves, so an empty curve
        // can only come from the command under test.
        openBoth();
        Form1->Shrinkage1Click(nullptr);
        const Samples source = samples(sourceSeries);
        (Form1->*command)(nullptr);
        const Curve* curves[] = {Form1->Series1, Form1->Series2, Form1->Series3};
        const int full[] = {64, 64, 16};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(curves[i]->count(), i == cleared ? 0 : full[i]) << "curve " << i;
        // Clearing concerns the drawing only; the series behind the curves keep their samples for
        // later commands.
        EXPECT_EQ(samples(sourceSeries), source);
        EXPECT_EQ(compareSeries->length, 16);
    }
}

TEST_F(CommandTest, ShrinkageAfterClearingTheFirstCurveLeavesItEmpty) {
    openForShrinkage("64", file("source.txt", numbersText(noisyWave(64))));
    const Samples opened = samples(sourceSeries);
    // Shrinkage reads the source series and not the curve, so it still works on all 64 samples and
    // draws nothing but the red curve.
    Form1->First1Click(nullptr);
    Form1->Shrinkage1Click(nullptr);
    EXPECT_EQ(Form1->Series1->count(), 0);
    EXPECT_EQ(points(Form1->Series2), shrunk(opened, 8, 1, 4.0));
}

TEST_F(CommandTest, SaveWritesTheResultEvenWithItsCurveClearedAndReplacesTheFile) {
    openForShrinkage("64", file("source.txt", numbersText(noisyWave(64))));
    Form1->Shrinkage1Click(nullptr);
    Form1->Second1Click(nullptr);
    const std::string out = file("result.txt", "old contents that are longer than nothing");

    save(out);

    WSeries reread(64);
    reread.ReadASCII(out.c_str());
    const Samples result = samples(resultSeries);
    // The file has six digits after the point in exponent form. For values below 10 that rounds by
    // at most 5e-7, which is within this tolerance.
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(reread.data[i], result[static_cast<std::size_t>(i)], 1e-6);
    char first[40];
    std::snprintf(first, sizeof first, "%e \r\n", result[0]);
    // The new text has to begin the file, which would fail if the save had appended to the old
    // contents.
    EXPECT_TRUE(TempDir::read(out).starts_with(first));
    EXPECT_EQ(Form1->Series2->count(), 0);
}

// Until Shrinkage has run on the signal opened last there is no result: Save says so without
// asking for a name, and a file of that name keeps its contents.
TEST_F(CommandTest, SaveBeforeShrinkageIsRefusedAndACancelledSaveWritesNothing) {
    // This file is both the input and the later save target, so any unwanted write would show up
    // in its contents.
    const std::string out = file("kept.txt", "5 6\n");
    const auto expectRefused = [&] {
        try {
            Form1->Save1Click(nullptr);
            ADD_FAILURE() << "saved a result that was never computed";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "There is no result to save yet: run Shrinkage first.");
        }
        // Holds only while no save dialog has been shown, so both refusals have to be checked
        // before the cancelled save below.
        EXPECT_TRUE(saveOffers.empty());
        EXPECT_EQ(TempDir::read(out), "5 6\n");
    };
    openForShrinkage("2", out);
    expectRefused();
    Form1->Shrinkage1Click(nullptr);
    openForShrinkage("2", out); // a new signal has no result again
    expectRefused();

    Form1->Shrinkage1Click(nullptr);
    // With a result present the dialog does appear, offering an empty name; the cancelled answer
    // must leave the file untouched.
    save(std::nullopt);
    EXPECT_EQ(saveOffers, std::vector<QString>{""});
    EXPECT_EQ(TempDir::read(out), "5 6\n");
}

// The message loop runs as in the program; it would end with 1 if the window did not close.
TEST_F(CommandTest, ExitClosesTheMainWindowWhichEndsTheMessageLoop) {
    Form1->show();
    // A timer of 0 fires only once exec() processes events, so the exit command runs inside the
    // loop that it has to end.
    QTimer::singleShot(0, [] { Form1->Exit1Click(nullptr); });
    QTimer giveUp;
    giveUp.callOnTimeout([] { QCoreApplication::exit(1); });
    // After ten seconds the loop is stopped with code 1, so a window that stays open fails the
    // test and does not hang it.
    giveUp.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(CommandTest, AMenuItemAndItsButtonRunTheSameCommand) {
    const std::string input = file("source.txt", numbersText(noisyWave(64)));
    const std::string out = path("out.txt");
    struct Pair {
        QAction* item;
        QToolButton* button;
    };
    for (const Pair& p : {Pair{Form1->Open1, Form1->SpeedButton1},
                          Pair{Form1->Opendataforcompare1, Form1->SpeedButton2}}) {
        for (auto fire : {std::function<void()>([&] { p.item->trigger(); }),
                          std::function<void()>([&] { p.button->click(); })}) {
            // Each dialog uses up one queued answer. Cancelling keeps the four rounds (two
            // commands, two ways to start each) free of side effects, and the count of offers
            // shows that each reached the dialog.
            openAnswers.push_back(std::nullopt);
            fire();
        }
    }
    EXPECT_EQ(openOffers.size(), 4u);

    openForShrinkage("64", input);
    Form1->Shrinkage1->trigger();
    const Samples byItem = samples(resultSeries);
    // The red curve is emptied first, so the points compared below can only have been drawn by the
    // button.
    Form1->Second1Click(nullptr);
    Form1->SpeedButton3->click();
    EXPECT_EQ(points(Form1->Series2), byItem);

    saveAnswers = {out, out};
    Form1->Save1->trigger();
    Form1->SpeedButton4->click();
    EXPECT_EQ(saveOffers.size(), 2u);

    Form1->show();
    Form1->SpeedButton5->click();
    EXPECT_FALSE(Form1->isVisible());
    // The button has just closed the window, so it must be visible again for the menu item to
    // prove anything.
    Form1->show();
    Form1->Exit1->trigger();
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(CommandTest, TheClearingItemsRunTheirCommands) {
    openBoth();
    Form1->First1->trigger();
    Form1->Third1->trigger();
    EXPECT_EQ(Form1->Series1->count(), 0);
    EXPECT_EQ(Form1->Series3->count(), 0);
    // Opening leaves the red curve empty, so Shrinkage has to fill it before the clearing item has
    // something to remove.
    Form1->Shrinkage1Click(nullptr);
    Form1->Second1->trigger();
    EXPECT_EQ(Form1->Series2->count(), 0);
}

} // namespace
