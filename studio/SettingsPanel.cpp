/*
 * Turns the panel's controls into a DenoiseSettings and back. An edit of a control runs changed(),
 * which collects the controls through read() and emits edited only when every typed text parses.
 * setSettings() goes the other way with the controls' signals blocked, so filling them emits
 * nothing. The thresholds per level have no control of their own: they live in levelThresholds,
 * which giveLevel() updates from the bars and read() adds to the rest. showRun() only displays the
 * outcome of a run and leaves the settings alone.
 */
#include "studio/SettingsPanel.h"

#include "denoise/DenoiseChoices.h"
#include "studio/LevelBars.h"
#include "studio/Preview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

using namespace wshrink;

namespace {

// Doubles as the first item of most boxes and as the text read() compares typed input with, so
// both must stay the same string.
const QString automatic = QStringLiteral("auto");

QComboBox* choices(QWidget* parent, const char* name, const QStringList& items, const QString& tip,
                   bool editable = false) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setEditable(editable);
    box->setToolTip(tip);
    if (editable) {
        // Without this, Enter would add a typed number to the list, and read() would then find a
        // deviation such as 0.2 among the noise boxes' items and take it for the name of a model.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setToolTip(tip);
    }
    return box;
}

// The engine's names of an option's choices, `auto` first whether the engine names it or not.
QStringList names(std::string_view option) {
    QStringList out{automatic};
    for (std::string_view name : denoiseChoice(option).names)
        if (name != "auto")
            out << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return out;
}

// Relies on `auto` being item 0: that index, or -1 for no selection, gives no value. The parse("")
// in the return type is never run; it only names the type that parse returns.
template <typename Parse>
auto picked(const QComboBox* box, Parse parse) -> std::optional<decltype(parse(""))> {
    if (box->currentIndex() <= 0)
        return std::nullopt;
    return parse(box->currentText().toStdString());
}

// The reverse of picked(): no value selects item 0. A name the box does not list gives index -1,
// which picked() reads as `auto`.
template <typename Enum> void pick(QComboBox* box, const std::optional<Enum>& value) {
    box->setCurrentIndex(value ? box->findText(QString::fromStdString(std::string(nameOf(*value))))
                               : 0);
}

// Levels take thresholds of their own where the settings shrink by a thresholding function.
void offerLevelEdits(LevelBars& bars, const DenoiseSettings& s) {
    // Asks the engine about the options the settings make, not the thresholding box, because with
    // that box on `auto` the function comes from the rule.
    const std::string_view shrinkage = shrinkageName(s.options());
    bars.setEditable(shrinkage == "hard" || shrinkage == "soft" || shrinkage == "garrote",
                     "A level's own threshold needs a rule that thresholds (universal, sure, "
                     "bayes, minimax, ebayes with a thresholding) or a threshold");
}

// The noise model named so; the engine parses the others' names, and a deviation is no name.
DenoiseNoise noiseNamed(const std::string& name) {
    for (DenoiseNoise n : {DenoiseNoise::mad, DenoiseNoise::levelMad, DenoiseNoise::automatic})
        if (nameOf(n) == name)
            return n;
    return DenoiseNoise::given;
}

// A number in the user's notation or in the C locale's.
std::optional<double> number(const QString& text) {
    bool ok = false;
    // The user's notation goes first and wins where both could read the text. In a German locale
    // "1,5" is 1.5 at once, "1.5" fails here and is read as 1.5 by the C locale, but "1.234" is
    // 1234, the point being a group separator there.
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A finite number >= 0, as a deviation or threshold is.
std::optional<double> deviation(const QString& text) {
    const std::optional<double> value = number(text);
    if (!value || !std::isfinite(*value) || *value < 0.0)
        return std::nullopt;
    return value;
}

// "A-B" or "A", levels from 1 with A <= B.
std::optional<std::pair<int, int>> levelRange(const QString& text) {
    // "2-4" gives (2, 4) and "3" gives (3, 3); lastOk starts true because a single number never
    // sets it. "2-" and "-2" fail on their empty half, "1-2-3" on its three parts and "4-2" on the
    // order.
    const QStringList parts = text.split('-');
    bool firstOk = false;
    bool lastOk = true;
    const int first = parts.value(0).trimmed().toInt(&firstOk);
    const int last = parts.size() == 1 ? first : parts.value(1).trimmed().toInt(&lastOk);
    if (parts.size() > 2 || !firstOk || !lastOk || first < 1 || last < first)
        return std::nullopt;
    return std::pair(first, last);
}

QString noiseText(const DenoiseOptions& o, const DenoiseResult& r) {
    const QLocale locale;
    switch (o.noise) {
    case DenoiseNoise::mad:
        // sigma is empty when the run failed, as its result was cleared; the text then shows 0
        // instead of reading past the end.
        return "mad, sigma " + locale.toString(r.sigma.empty() ? 0.0 : r.sigma[0], 'g', 4);
    case DenoiseNoise::automatic:
        return "auto, sigma " + locale.toString(r.sigma.empty() ? 0.0 : r.sigma[0], 'g', 4);
    case DenoiseNoise::levelMad:
        return "level-mad";
    case DenoiseNoise::given:
        break;
    }
    return "sigma " + locale.toString(o.sigma, 'g', 6);
}

QString shiftsText(int shifts) {
    return shifts == DenoiseOptions::allShifts ? QString("all shifts (stationary)")
                                               : QString("%1 shift(s)").arg(shifts);
}

} // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("settingsPanel");
    QStringList waveletNames{automatic};
    for (const std::string& n : denoiseWaveletNames())
        waveletNames << QString::fromStdString(n);
    wavelet = choices(this, "wavelet", waveletNames,
                      "The wavelet: auto takes the denoiser's default (sym6)");
    levels = new QSpinBox(this);
    levels->setObjectName("levels");
    // The special text stands in for the lowest value, so 0 shows as `auto`, and read() leaves
    // levels unset for it.
    levels->setRange(0, 30);
    levels->setSpecialValueText(automatic);
    levels->setToolTip("Detail levels of the transform; auto goes as deep as the length allows "
                       "(at most 12)");
    boundary = choices(this, "boundary", names("boundary"),
                       "How the transform treats the ends: periodic wraps around, symmetric "
                       "mirrors (auto: symmetric)");
    shifts = choices(this, "shifts", {automatic, "all", "1", "2", "4", "8", "16", "32"},
                     "1: decimated transform; S: cycle spinning over S shifts; all: stationary "
                     "transform (auto: all). Type any count.",
                     true);
    rule = choices(this, "rule", names("rule"),
                   "How each level's threshold is chosen (auto: the better of universal hard and "
                   "SURE-LET by Stein's risk)");
    thresholding = choices(this, "thresholding", names("thresholding"),
                           "How coefficients are shrunk (auto: the rule's own function)");
    noise = choices(this, "noise", names("noise"),
                    "The noise deviation: mad from the finest level, level-mad per level, or "
                    "type a deviation (auto: the denoiser's own estimate)",
                    true);
    threshold = choices(this, "threshold", {automatic},
                        "Type one threshold for every level treated, in place of the rule's "
                        "(auto: the rule's)",
                        true);
    treatLevels = choices(this, "treatLevels", {"all"},
                          "The levels shrunk, FIRST-LAST from 1 the finest (2-4, or 3); the others "
                          "are kept (all: every level)",
                          true);
    bars = new LevelBars(this);
    chosen = new QLabel(this);
    chosen->setObjectName("chosen");
    chosen->setWordWrap(true);
    chosen->setToolTip("What the last run used, the choices left to auto included");

    auto* form = new QFormLayout(this);
    form->addRow("&Wavelet", wavelet);
    form->addRow("&Levels", levels);
    form->addRow("&Boundary", boundary);
    form->addRow("S&hifts", shifts);
    form->addRow("&Rule", rule);
    form->addRow("&Thresholding", thresholding);
    form->addRow("&Noise", noise);
    form->addRow("Thresh&old", threshold);
    form->addRow("Ran&ge of levels", treatLevels);
    form->addRow(new QLabel("Thresholds per level", this));
    form->addRow(bars);
    form->addRow(chosen);

    // Connected only after the boxes are filled, so building the panel emits nothing. These boxes
    // change by selection alone; the editable ones below need the text signal, since typing leaves
    // the index as it is.
    for (QComboBox* box : {wavelet, boundary, rule, thresholding})
        connect(box, &QComboBox::currentIndexChanged, this, &SettingsPanel::changed);
    for (QComboBox* box : {shifts, noise, threshold, treatLevels})
        connect(box, &QComboBox::currentTextChanged, this, &SettingsPanel::changed);
    connect(levels, &QSpinBox::valueChanged, this, &SettingsPanel::changed);
    connect(bars, &LevelBars::levelThresholdEdited, this, &SettingsPanel::giveLevel);
    // No change has run yet, so the bars get their first state from default settings here.
    offerLevelEdits(*bars, {});
}

// Level must be 1 or more, as it becomes index level - 1. With an empty list, 0.5 for level 3
// makes {none, none, 0.5}; giving level 3 back makes all three none, and the loop trims the list
// to empty again. So the list never ends in none, and the same choice always has the same form.
void SettingsPanel::giveLevel(int level, std::optional<double> threshold) {
    const auto j = static_cast<std::size_t>(level - 1);
    if (levelThresholds.size() <= j)
        levelThresholds.resize(j + 1);
    levelThresholds[j] = threshold;
    while (!levelThresholds.empty() && !levelThresholds.back())
        levelThresholds.pop_back();
    bars->setGiven(levelThresholds);
    // If some typed text does not parse, nothing is emitted now; the level's threshold stays in
    // levelThresholds and goes out with the next valid change.
    changed();
}

// Leaves a setting without a value where its control says `auto`, and gives nothing at all as soon
// as one text is not valid, so callers never see half-read settings.
std::optional<DenoiseSettings> SettingsPanel::read() const {
    DenoiseSettings s;
    if (wavelet->currentIndex() > 0)
        s.wavelet = wavelet->currentText().toStdString();
    if (levels->value() > 0)
        s.levels = levels->value();
    s.boundary = picked(boundary, parseDenoiseBoundary);
    s.rule = picked(rule, parseDenoiseRule);
    s.thresholding = picked(thresholding, parseDenoiseThresholding);
    const QString shiftText = shifts->currentText().trimmed();
    // "all" becomes the engine's constant, "8" becomes 8, and `auto` skips both branches. "0" or
    // "x" fails the whole read.
    if (shiftText == "all") {
        s.shifts = DenoiseOptions::allShifts;
    } else if (shiftText != automatic) {
        bool ok = false;
        const int count = shiftText.toInt(&ok);
        if (!ok || count < 1)
            return std::nullopt;
        s.shifts = count;
    }
    const QString noiseChoice = noise->currentText().trimmed();
    // `auto` is item 0 and matches neither branch. "mad" is found further down and taken as a
    // model; "0.2" is not found (-1), so it is parsed and stored as a given deviation.
    if (noise->findText(noiseChoice) > 0) {
        s.noise = noiseNamed(noiseChoice.toStdString());
    } else if (noiseChoice != automatic) {
        const std::optional<double> sigma = deviation(noiseChoice);
        if (!sigma)
            return std::nullopt;
        s.noise = DenoiseNoise::given;
        s.sigma = *sigma;
    }
    const QString thresholdText = threshold->currentText().trimmed();
    if (thresholdText != automatic) {
        s.threshold = deviation(thresholdText);
        // `auto` was ruled out above, so no value here can only mean text that did not parse.
        if (!s.threshold)
            return std::nullopt;
    }
    const QString treated = treatLevels->currentText().trimmed();
    if (treated != "all") {
        s.treatLevels = levelRange(treated);
        if (!s.treatLevels)
            return std::nullopt;
    }
    s.levelThresholds = levelThresholds;
    return s;
}

void SettingsPanel::changed() {
    const std::optional<DenoiseSettings> s = read();
    const bool valid = s.has_value();
    // read() does not tell which text failed, so the four typed boxes turn red together and
    // recover together.
    for (QComboBox* box : {shifts, noise, threshold, treatLevels})
        box->setStyleSheet(valid ? QString() : QString("QComboBox { color: red; }"));
    // Leaves the rule box and the bars as the last valid settings set them.
    if (!valid)
        return;
    // A threshold takes the place of the rule.
    rule->setEnabled(!s->threshold);
    offerLevelEdits(*bars, *s);
    emit edited(*s);
}

void SettingsPanel::setSettings(const DenoiseSettings& s) {
    // Each setter below would otherwise run changed() with some controls new and some still old,
    // and emit that mixture. The blockers last until the function returns.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(wavelet), QSignalBlocker(levels),    QSignalBlocker(boundary),
        QSignalBlocker(shifts),  QSignalBlocker(rule),      QSignalBlocker(thresholding),
        QSignalBlocker(noise),   QSignalBlocker(threshold), QSignalBlocker(treatLevels)};
    wavelet->setCurrentIndex(s.wavelet ? wavelet->findText(QString::fromStdString(*s.wavelet)) : 0);
    levels->setValue(s.levels.value_or(0));
    pick(boundary, s.boundary);
    pick(rule, s.rule);
    pick(thresholding, s.thresholding);
    // The editable boxes are set by text, since a value may be missing from their lists; read()
    // uses their text too.
    shifts->setEditText(!s.shifts                                ? automatic
                        : *s.shifts == DenoiseOptions::allShifts ? QString("all")
                                                                 : QString::number(*s.shifts));
    QString noiseChoice = automatic;
    if (s.noise == DenoiseNoise::given)
        noiseChoice = QLocale().toString(s.sigma, 'g', 17);
    else if (s.noise)
        noiseChoice = QString::fromStdString(std::string(nameOf(*s.noise)));
    noise->setEditText(noiseChoice);
    threshold->setEditText(s.threshold ? QLocale().toString(*s.threshold, 'g', 17) : automatic);
    treatLevels->setEditText(
        s.treatLevels ? QString("%1-%2").arg(s.treatLevels->first).arg(s.treatLevels->second)
                      : QString("all"));
    // changed() does not run while signals are blocked, so what it would update is set by hand
    // from here on.
    rule->setEnabled(!s.threshold);
    levelThresholds = s.levelThresholds;
    bars->setGiven(levelThresholds);
    offerLevelEdits(*bars, s);
    for (QComboBox* box : {shifts, noise, threshold, treatLevels})
        box->setStyleSheet(QString());
}

void SettingsPanel::showRun(const Preview* preview) {
    if (!preview) {
        bars->setLevels({}, {});
        chosen->clear();
        return;
    }
    // The options hold a definite value where the settings may have none, so the text can name
    // what `auto` became; the number of levels comes from the result.
    const DenoiseOptions& o = preview->options;
    const DenoiseResult& r = preview->result;
    bars->setLevels(r.threshold, r.sigma);
    chosen->setText(QString("Ran: %1, %2 levels, %3, %4, %5, %6, noise %7")
                        .arg(QString::fromStdString(o.wavelet))
                        .arg(r.levels)
                        .arg(QString::fromStdString(std::string(nameOf(o.boundary))))
                        .arg(shiftsText(o.shifts))
                        .arg(QString::fromStdString(std::string(nameOf(o.rule))))
                        .arg(QString::fromStdString(std::string(shrinkageName(o))))
                        .arg(noiseText(o, r)));
}
