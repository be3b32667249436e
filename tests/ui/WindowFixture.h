/*
 * Gives each window test its own Form1 and replaces the choosers of its two file dialogs with
 * lambdas that read from queues. A test queues an answer, runs a command, then looks at the
 * window, the series and the names offered. Form1 and the three series pointers are globals shared
 * between tests, so TearDown deletes and clears them.
 */
#pragma once

#include "chart/Curve.h"
#include "support/TestSupport.h"
#include "ui/ChartView.h"
#include "ui/FileDialog.h"
#include "ui/vorkanUnit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A fresh main window whose file dialogs answer from scripts instead of showing themselves, and
// no series; everything is released afterwards. The regional decimal separator is a comma unless
// a test sets another locale.
class WindowFixture : public testing::Test {
protected:
    void SetUp() override {
        // Set before the window is made, so that its constructor already runs under this locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Form1 = new TForm1;
        // The choosers keep references to the fixture's queues, which outlive the window because
        // TearDown deletes it first.
        Form1->OpenDialog1->setChooser(scripted(openAnswers, openOffers));
        Form1->SaveDialog1->setChooser(scripted(saveAnswers, saveOffers));
    }

    void TearDown() override {
        delete Form1;
        Form1 = nullptr;
        // Goes through the addresses so that the globals themselves become null. Each pointer must
        // own a series of its own, or one would be deleted twice.
        for (wshrink::WSeries** s : {&sourceSeries, &compareSeries, &resultSeries}) {
            delete *s;
            *s = nullptr;
        }
        QLocale::setDefault(QLocale::system());
        // A test that queues an answer it does not use in this process has to clear the queue
        // itself.
        EXPECT_TRUE(openAnswers.empty() && saveAnswers.empty()) << "a scripted answer was not used";
    }

    std::string file(const std::string& name, const std::string& bytes) {
        return dir.write(name, bytes);
    }
    std::string path(const std::string& name) const { return dir.file(name); }

    // Runs a command whose dialog confirms name (or, with nullopt, is cancelled).
    void openForShrinkage(const QString& count, std::optional<std::string> name) {
        Form1->Edit1->setText(count);
        openAnswers.push_back(name);
        // Calls the handler directly instead of triggering the action, so an exception leaving it
        // reaches the test.
        Form1->Open1Click(Form1->Open1);
    }
    void openForCompare(const QString& count, std::optional<std::string> name) {
        Form1->Edit1->setText(count);
        openAnswers.push_back(name);
        Form1->Opendataforcompare1Click(Form1->Opendataforcompare1);
    }
    void save(std::optional<std::string> name) {
        saveAnswers.push_back(name);
        Form1->Save1Click(Form1->Save1);
    }

    static std::vector<double> points(const Curve* curve) {
        std::vector<double> out;
        for (int i = 0; i < curve->count(); ++i)
            out.push_back(curve->y(i));
        return out;
    }
    // Copies the samples, so the result stays valid after the series is replaced; series must not
    // be null.
    static std::vector<double> samples(const wshrink::WSeries* series) {
        return {series->data, series->data + series->length};
    }

    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<QString> openOffers; // the name each showing of a dialog offered
    std::vector<QString> saveOffers;
    TempDir dir;

private:
    static FileDialog::Chooser scripted(std::deque<std::optional<std::string>>& answers,
                                        std::vector<QString>& offers) {
        return [&answers, &offers](QWidget*, FileDialog::Kind, const QString& offered) {
            // Noted before the answer is looked up, so even an unexpected showing is counted.
            offers.push_back(offered);
            if (answers.empty()) {
                ADD_FAILURE() << "a dialog was shown that no script expected";
                // Acts as a cancel, so the command can finish after the failure is recorded.
                return std::optional<QString>();
            }
            const std::optional<std::string> answer = answers.front();
            answers.pop_front();
            // Only nullopt cancels; an empty string would still count as a confirmed name.
            return answer ? std::optional<QString>(QString::fromStdString(*answer)) : std::nullopt;
        };
    }
};
