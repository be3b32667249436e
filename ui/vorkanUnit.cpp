#include "ui/vorkanUnit.h"

#include "chart/Curve.h"
#include "platform/AvailableMemory.h"
#include "platform/DiagnosticStream.h"
#include "platform/ReadCheck.h"
#include "platform/TypedConversion.h"
#include "shrinkage/shrinkLayers.h"
#include "ui/ButtonGlyph.h"
#include "ui/ChartView.h"
#include "ui/ErrorReportingApplication.h"
#include "ui/FileDialog.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace wshrink;

TForm1* Form1 = nullptr;
WSeries* sourceSeries = nullptr;
WSeries* compareSeries = nullptr;
WSeries* resultSeries = nullptr;

namespace {

constexpr int panelHeight = 33;
constexpr int chartWidth = 763;
constexpr int chartHeight = 272;
constexpr int statusBarHeight = 19;

// Releases the series held and holds the fresh one instead.
void takeOwnership(WSeries*& held, std::unique_ptr<WSeries> fresh) {
    delete held;
    held = fresh.release();
}

// What the window holds per sample once a result is drawn: the source and the result, the
// curves' copies of them, and during a shrinkage the transform's work series and the band it
// copies out.
constexpr double bytesPerSample = 6 * sizeof(double);

// The series are allocated lazily, so a count beyond memory would only fail once written.
void checkMemory(int count) {
    if (const auto message = AvailableMemory::shortfall(std::max(count, 1), bytesPerSample))
        throw std::runtime_error(*message);
}

// The engine reads a file that it cannot open as an empty one; the window says why no data came.
void checkReadable(const QString& name) {
    if (const int error = readFailureOf(QFile::encodeName(name).constData()))
        throw std::runtime_error("Cannot open file " + name.toStdString() + ": " +
                                 std::strerror(error));
}

void readInto(WSeries& series, const FileDialog& dialog) {
    series.ReadASCII(QFile::encodeName(dialog.FileName).constData());
}

// Collects the diagnostics that the engine writes on this thread while it lives, and passes them
// on to the diagnostic stream as they would have gone without it.
class DiagnosticsSeen {
public:
    DiagnosticsSeen() {
        DiagnosticStream::setThreadCallback(
            [this](std::string_view text, long long count) { seen.emplace_back(text, count); });
    }
    ~DiagnosticsSeen() { passOn(); }
    DiagnosticsSeen(const DiagnosticsSeen&) = delete;
    DiagnosticsSeen& operator=(const DiagnosticsSeen&) = delete;

    // Ends the collection and gives the text collected, without its last line end.
    std::string passOn() {
        DiagnosticStream::setThreadCallback({});
        std::string text;
        for (const auto& [line, count] : seen) {
            DiagnosticStream::writeRepeated(line, count);
            text += line;
        }
        seen.clear();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

private:
    std::vector<std::pair<std::string, long long>> seen;
};

} // namespace

TForm1::TForm1(QWidget* Owner) : QMainWindow(Owner) {
    setObjectName("Form1");
    setWindowTitle("Wavelet shrinkage application.");
    // The designed face, or a substitute of Arial's metrics one pixel smaller: Qt counts the
    // blank before a wrap, and at 11 pixels the substitute's words overrun the labels' boxes.
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    setFont(font);
    createMenu();
    createPanel();
    createChart();
    createStatusBar();
    createDialogs();
    connectCommands();
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Chart1, 1);
    setCentralWidget(client);
    move(192, 108);
    resize(chartWidth,
           MainMenu1->sizeHint().height() + panelHeight + chartHeight + statusBarHeight);
}

TForm1::~TForm1() = default;

void TForm1::Exit1Click(QObject*) {
    close();
}

void TForm1::Open1Click(QObject*) {
    const int count = integerIn(Edit1);
    checkMemory(count);
    if (!OpenDialog1->Execute())
        return;
    // A file that cannot be read leaves the signal and the result already loaded as they are.
    checkReadable(OpenDialog1->FileName);
    // Both series are made before either is released, so a failure leaves the old ones.
    auto source = std::make_unique<WSeries>(count);
    auto result = std::make_unique<WSeries>(count);
    takeOwnership(sourceSeries, std::move(source));
    takeOwnership(resultSeries, std::move(result));
    resultComputed = false;
    readInto(*sourceSeries, *OpenDialog1);
    Series1->Clear();
    Series2->Clear();
    draw(Series1, *sourceSeries);
    Chart1->curves()->resetViewport();
}

void TForm1::Opendataforcompare1Click(QObject*) {
    const int count = integerIn(Edit1);
    checkMemory(count);
    if (!OpenDialog1->Execute())
        return;
    checkReadable(OpenDialog1->FileName);
    takeOwnership(compareSeries, std::make_unique<WSeries>(count));
    readInto(*compareSeries, *OpenDialog1);
    Series3->Clear();
    draw(Series3, *compareSeries);
    // A leftover zoom would hide the file just drawn.
    Chart1->curves()->resetViewport();
}

void TForm1::Shrinkage1Click(QObject*) {
    const int order = integerIn(Edit2);
    const int layers = integerIn(Edit3);
    const double parameter = floatIn(Edit4);
    if (!sourceSeries || !resultSeries)
        return;
    shrinkLayers(*sourceSeries, order, layers, parameter, *resultSeries);
    Series2->Clear();
    // Finite samples near the largest double overflow in the transform: a result that holds no
    // number is shown as an error, neither drawn nor offered to Save.
    const double* begin = resultSeries->data;
    const double* end = begin + resultSeries->length;
    const double* bad = std::find_if(begin, end, [](double x) { return !std::isfinite(x); });
    resultComputed = bad == end;
    if (!resultComputed)
        throw std::runtime_error("The result is not a finite number at sample " +
                                 std::to_string(bad - begin + 1) +
                                 ": the samples are too large for the arithmetic");
    draw(Series2, *resultSeries);
}

void TForm1::First1Click(QObject*) {
    Series1->Clear();
}

void TForm1::Second1Click(QObject*) {
    Series2->Clear();
}

void TForm1::Third1Click(QObject*) {
    Series3->Clear();
}

// A failed save is shown in the error box as well as on the diagnostic stream. Until Shrinkage
// has run on the signal opened, the result holds only zeros: saving it would replace the chosen
// file with them, so the command refuses before asking for a name.
void TForm1::Save1Click(QObject*) {
    if (!resultSeries)
        return;
    if (!resultComputed)
        throw std::runtime_error("There is no result to save yet: run Shrinkage first.");
    if (!SaveDialog1->Execute())
        return;
    DiagnosticsSeen diagnostics;
    resultSeries->DumpASCII(QFile::encodeName(SaveDialog1->FileName).constData(), 0);
    const std::string report = diagnostics.passOn();
    if (!report.empty())
        throw std::runtime_error(report);
}

void TForm1::createMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    MainMenu1->setNativeMenuBar(false);
    File1 = MainMenu1->addMenu("&File");
    File1->setObjectName("File1");
    File1->menuAction()->setProperty("Hint", "File operations");
    Open1 = addItem(File1, "Open1", "&Open data for shrinkage ...");
    Open1->setProperty("Hint", "Open file with data");
    Opendataforcompare1 = addItem(File1, "Opendataforcompare1", "Open data for compare ...");
    Opendataforcompare1->setProperty("Hint",
                                     "Open data from file for compare results of the shrinkage");
    N1 = addSeparator(File1, "N1");
    Shrinkage1 = addItem(File1, "Shrinkage1", "Shrinkage");
    N2 = addSeparator(File1, "N2");
    Clear1 = File1->addMenu("Clear plot");
    Clear1->setObjectName("Clear1");
    First1 = addItem(Clear1, "First1", "&First");
    Second1 = addItem(Clear1, "Second1", "&Second");
    Third1 = addItem(Clear1, "Third1", "&Third");
    N3 = addSeparator(File1, "N3");
    Save1 = addItem(File1, "Save1", "Save ...");
    N4 = addSeparator(File1, "N4");
    Exit1 = addItem(File1, "Exit1", "E&xit");
}

void TForm1::createPanel() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(panelHeight);
    Label1 = addLabel("Label1", "Number of samples", QRect(8, 2, 52, 26));
    Edit1 = addEdit("Edit1", "512", QRect(64, 6, 65, 21));
    SpeedButton1 =
        addButton("SpeedButton1", 132, ButtonGlyph::bitmap(ButtonGlyph::Subject::BlankSheet));
    SpeedButton2 =
        addButton("SpeedButton2", 160, ButtonGlyph::bitmap(ButtonGlyph::Subject::TextSheet));
    Label2 = addLabel("Label2", "Order of wavelet", QRect(192, 0, 41, 33));
    Edit2 = addEdit("Edit2", "8", QRect(240, 6, 41, 21));
    Label3 = addLabel("Label3", "Number of layers for shrinkage", QRect(288, 0, 89, 33));
    Edit3 = addEdit("Edit3", "1", QRect(384, 6, 41, 21));
    Label4 = addLabel("Label4", "Shrinkage parameter", QRect(432, 0, 57, 33));
    Edit4 = addEdit("Edit4", "4,0", QRect(488, 6, 57, 21));
    SpeedButton3 = addButton("SpeedButton3", 550, ButtonGlyph::bitmap(ButtonGlyph::Subject::Chart));
    SpeedButton4 =
        addButton("SpeedButton4", 578, ButtonGlyph::bitmap(ButtonGlyph::Subject::SaveToDisk));
    SpeedButton5 =
        addButton("SpeedButton5", 608, ButtonGlyph::bitmap(ButtonGlyph::Subject::OpenDoor));
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
}

void TForm1::createChart() {
    Chart1 = new ChartView("Chart1", this);
    Series1 = Chart1->curves()->curve(0);
    Series2 = Chart1->curves()->curve(1);
    Series3 = Chart1->curves()->curve(2);
}

void TForm1::createStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(statusBarHeight);
    setStatusBar(StatusBar1);
}

void TForm1::createDialogs() {
    OpenDialog1 = new FileDialog(FileDialog::Kind::Open, "OpenDialog1", this);
    SaveDialog1 = new FileDialog(FileDialog::Kind::Save, "SaveDialog1", this);
}

void TForm1::connectCommands() {
    connectCommand(Open1, SpeedButton1, &TForm1::Open1Click);
    connectCommand(Opendataforcompare1, SpeedButton2, &TForm1::Opendataforcompare1Click);
    connectCommand(Shrinkage1, SpeedButton3, &TForm1::Shrinkage1Click);
    connectCommand(First1, nullptr, &TForm1::First1Click);
    connectCommand(Second1, nullptr, &TForm1::Second1Click);
    connectCommand(Third1, nullptr, &TForm1::Third1Click);
    connectCommand(Save1, SpeedButton4, &TForm1::Save1Click);
    connectCommand(Exit1, SpeedButton5, &TForm1::Exit1Click);
}

void TForm1::connectCommand(QAction* item, QToolButton* button, Handler handler) {
    connect(item, &QAction::triggered, this, [this, item, handler] { run(handler, item); });
    if (button)
        connect(button, &QToolButton::clicked, this,
                [this, button, handler] { run(handler, button); });
}

// Qt's own frames between the event dispatch and a slot do not unwind cleanly (they leak and can
// leave a signal's sender registered), so a command's error is shown before it reaches them.
void TForm1::run(Handler handler, QObject* sender) {
    try {
        (this->*handler)(sender);
    } catch (const std::exception& e) {
        ErrorReportingApplication::showError(e);
    }
}

QAction* TForm1::addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

QAction* TForm1::addSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

QLabel* TForm1::addLabel(const char* name, const QString& text, QRect at) {
    auto* label = new QLabel(text, Panel1);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(at);
    return label;
}

QLineEdit* TForm1::addEdit(const char* name, const QString& text, QRect at) {
    auto* edit = new QLineEdit(text, Panel1);
    edit->setObjectName(name);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setGeometry(at);
    return edit;
}

QToolButton* TForm1::addButton(const char* name, int left, const QImage& glyph) {
    auto* button = new QToolButton(Panel1);
    button->setObjectName(name);
    button->setGeometry(left, 2, 25, 25);
    button->setIcon(ButtonGlyph::icon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}

int TForm1::integerIn(const QLineEdit* edit) const {
    return TypedConversion::toInteger(edit->text().toStdString());
}

// The decimal separator is the one of the user's regional settings.
double TForm1::floatIn(const QLineEdit* edit) const {
    return TypedConversion::toFloat(edit->text().toStdString(),
                                    QLocale().decimalPoint().toStdString());
}

void TForm1::draw(Curve* curve, const WSeries& series) {
    curve->AddArray(series.data, series.length);
}
