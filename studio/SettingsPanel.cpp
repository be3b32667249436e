#include "studio/SettingsPanel.h"

#include "studio/LevelBars.h"
#include "studio/Preview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

namespace {

const QString automatic = QStringLiteral("auto");

QComboBox* choices(QWidget* parent, const char* name, const QStringList& items, const QString& tip,
                   bool editable = false) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setEditable(editable);
    box->setToolTip(tip);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setToolTip(tip);
    }
    return box;
}

template <typename Enum, std::size_t N> QStringList names(const Enum (&values)[N]) {
    QStringList out{automatic};
    for (Enum v : values)
        out << QString::fromStdString(std::string(nameOf(v)));
    return out;
}

constexpr DenoiseBoundary boundaries[] = {DenoiseBoundary::periodic, DenoiseBoundary::symmetric};
constexpr DenoiseRule rules[] = {DenoiseRule::universal, DenoiseRule::sure,  DenoiseRule::bayes,
                                 DenoiseRule::minimax,   DenoiseRule::block, DenoiseRule::ebayes};
constexpr DenoiseThresholding functions[] = {DenoiseThresholding::hard, DenoiseThresholding::soft,
                                             DenoiseThresholding::garrote};

template <typename Enum, std::size_t N>
std::optional<Enum> picked(const QComboBox* box, const Enum (&values)[N]) {
    const int i = box->currentIndex();
    if (i <= 0)
        return std::nullopt;
    return values[i - 1];
}

template <typename Enum, std::size_t N>
void pick(QComboBox* box, const std::optional<Enum>& value, const Enum (&values)[N]) {
    int index = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (value && values[i] == *value)
            index = static_cast<int>(i) + 1;
    box->setCurrentIndex(index);
}

// A number in the user's notation or in the C locale's.
std::optional<double> number(const QString& text) {
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional(value) : std::nullopt;
}

QString noiseText(const DenoiseOptions& o, const DenoiseResult& r) {
    const QLocale locale;
    switch (o.noise) {
    case DenoiseNoise::mad:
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
    levels->setRange(0, 30);
    levels->setSpecialValueText(automatic);
    levels->setToolTip("Detail levels of the transform; auto goes as deep as the length allows "
                       "(at most 12)");
    boundary = choices(this, "boundary", names(boundaries),
                       "How the transform treats the ends: periodic wraps around, symmetric "
                       "mirrors (auto: symmetric)");
    shifts = choices(this, "shifts", {automatic, "all", "1", "2", "4", "8", "16", "32"},
                     "1: decimated transform; S: cycle spinning over S shifts; all: stationary "
                     "transform (auto: all). Type any count.",
                     true);
    rule = choices(this, "rule", names(rules),
                   "How each level's threshold is chosen (auto: universal)");
    thresholding = choices(this, "thresholding", names(functions),
                           "How coefficients are shrunk (auto: the rule's own function)");
    noise = choices(this, "noise", {automatic, "mad", "level-mad"},
                    "The noise deviation: mad from the finest level, level-mad per level, or "
                    "type a deviation (auto: mad)",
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
    form->addRow(new QLabel("Thresholds per level", this));
    form->addRow(bars);
    form->addRow(chosen);

    for (QComboBox* box : {wavelet, boundary, rule, thresholding})
        connect(box, &QComboBox::currentIndexChanged, this, &SettingsPanel::changed);
    for (QComboBox* box : {shifts, noise})
        connect(box, &QComboBox::currentTextChanged, this, &SettingsPanel::changed);
    connect(levels, &QSpinBox::valueChanged, this, &SettingsPanel::changed);
}

std::optional<DenoiseSettings> SettingsPanel::read() const {
    DenoiseSettings s;
    if (wavelet->currentIndex() > 0)
        s.wavelet = wavelet->currentText().toStdString();
    if (levels->value() > 0)
        s.levels = levels->value();
    s.boundary = picked(boundary, boundaries);
    s.rule = picked(rule, rules);
    s.thresholding = picked(thresholding, functions);
    const QString shiftText = shifts->currentText().trimmed();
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
    if (noiseChoice == "mad") {
        s.noise = DenoiseNoise::mad;
    } else if (noiseChoice == "level-mad") {
        s.noise = DenoiseNoise::levelMad;
    } else if (noiseChoice != automatic) {
        const std::optional<double> sigma = number(noiseChoice);
        if (!sigma || !std::isfinite(*sigma) || *sigma < 0.0)
            return std::nullopt;
        s.noise = DenoiseNoise::given;
        s.sigma = *sigma;
    }
    return s;
}

void SettingsPanel::changed() {
    const std::optional<DenoiseSettings> s = read();
    const bool valid = s.has_value();
    for (QComboBox* box : {shifts, noise})
        box->setStyleSheet(valid ? QString() : QString("QComboBox { color: red; }"));
    if (valid)
        emit edited(*s);
}

void SettingsPanel::setSettings(const DenoiseSettings& s) {
    const QSignalBlocker blockers[] = {QSignalBlocker(wavelet),  QSignalBlocker(levels),
                                       QSignalBlocker(boundary), QSignalBlocker(shifts),
                                       QSignalBlocker(rule),     QSignalBlocker(thresholding),
                                       QSignalBlocker(noise)};
    wavelet->setCurrentIndex(s.wavelet ? wavelet->findText(QString::fromStdString(*s.wavelet)) : 0);
    levels->setValue(s.levels.value_or(0));
    pick(boundary, s.boundary, boundaries);
    pick(rule, s.rule, rules);
    pick(thresholding, s.thresholding, functions);
    shifts->setEditText(!s.shifts                                ? automatic
                        : *s.shifts == DenoiseOptions::allShifts ? QString("all")
                                                                 : QString::number(*s.shifts));
    QString noiseChoice = automatic;
    if (s.noise == DenoiseNoise::mad)
        noiseChoice = "mad";
    else if (s.noise == DenoiseNoise::levelMad)
        noiseChoice = "level-mad";
    else if (s.noise == DenoiseNoise::given)
        noiseChoice = QLocale().toString(s.sigma, 'g', 17);
    noise->setEditText(noiseChoice);
    for (QComboBox* box : {shifts, noise})
        box->setStyleSheet(QString());
}

void SettingsPanel::showRun(const Preview* preview) {
    if (!preview) {
        bars->setLevels({}, {});
        chosen->clear();
        return;
    }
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
