#pragma once

#include "series/WSeries.h"

#include <QMainWindow>

class ChartView;
class Curve;
class FileDialog;
class QAction;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QRect;
class QStatusBar;
class QToolButton;

// The main window: a panel with the four parameter fields and five command buttons, the menu,
// the chart of the three curves and an empty status bar. The eight handlers are its commands;
// each takes the control that fired it and does not use it.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* Owner = nullptr);
    ~TForm1() override;

    void Exit1Click(QObject* Sender);
    void Open1Click(QObject* Sender);
    void Opendataforcompare1Click(QObject* Sender);
    void Shrinkage1Click(QObject* Sender);
    void First1Click(QObject* Sender);
    void Second1Click(QObject* Sender);
    void Third1Click(QObject* Sender);
    void Save1Click(QObject* Sender);

private:
    using Handler = void (TForm1::*)(QObject*);

    void createMenu();
    void createPanel();
    void createChart();
    void createStatusBar();
    void createDialogs();
    void connectCommands();
    void connectCommand(QAction* item, QToolButton* button, Handler handler);
    void run(Handler handler, QObject* sender);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    QAction* addSeparator(QMenu* menu, const char* name);
    QLabel* addLabel(const char* name, const QString& text, QRect at);
    QLineEdit* addEdit(const char* name, const QString& text, QRect at);
    QToolButton* addButton(const char* name, int left, const QImage& glyph);
    int integerIn(const QLineEdit* edit) const;
    double floatIn(const QLineEdit* edit) const;
    static void draw(Curve* curve, const wshrink::WSeries& series);

    // Whether the result holds a shrinkage of the signal opened last, rather than its zeros.
    bool resultComputed = false;

public:
    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Open1;
    QAction* Opendataforcompare1;
    QAction* N1;
    QAction* Exit1;
    QStatusBar* StatusBar1;
    ChartView* Chart1;
    Curve* Series1;
    Curve* Series2;
    Curve* Series3;
    QWidget* Panel1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    FileDialog* OpenDialog1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label4;
    QLineEdit* Edit4;
    QAction* Shrinkage1;
    QAction* N2;
    QToolButton* SpeedButton3;
    QMenu* Clear1;
    QAction* First1;
    QAction* Second1;
    QAction* Third1;
    QAction* N3;
    QAction* N4;
    QAction* Save1;
    QToolButton* SpeedButton4;
    FileDialog* SaveDialog1;
    QToolButton* SpeedButton5;
};

// The one main window, set when the program creates it.
extern TForm1* Form1;

// The series that the commands own; null until the command that creates them first runs.
extern wshrink::WSeries* sourceSeries;
extern wshrink::WSeries* compareSeries;
extern wshrink::WSeries* resultSeries;
