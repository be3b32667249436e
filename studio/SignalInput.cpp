#include "studio/SignalInput.h"

#include "io/AudioFile.h"
#include "io/CellText.h"
#include "io/FileHead.h"
#include "io/FileName.h"
#include "io/InputFile.h"
#include "studio/AudioInput.h"
#include "studio/SampleInput.h"
#include "studio/TableInput.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace {

// As many lines as a table's shape needs to show.
constexpr std::size_t headLines = 100;

std::string lowerSuffix(const std::string& path) {
    std::string suffix = QFileInfo(QString::fromStdString(path)).suffix().toStdString();
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix;
}

} // namespace

// The format as wshrink-cli tells it without format options: a table by its name, a sound file by
// its name or first bytes, a table by its lines, else a sample file.
std::unique_ptr<SignalInput> SignalInput::open(const std::string& path) {
    const std::string suffix = lowerSuffix(path);
    const FileHead head = FileHead::ofFile(InputFile(path, FileName::quoted(path)));
    if (suffix == "csv" || suffix == "tsv")
        return std::make_unique<TableInput>(path, head.lines(headLines),
                                            suffix == "csv" ? ',' : '\t');
    const bool audioName =
        suffix == "wav" || suffix == "flac" || suffix == "ogg" || suffix == "oga";
    if (audioName || AudioFile::looksLikeAudio(head.bytes()))
        return std::make_unique<AudioInput>(path);
    if (TableLayout::detect(head.lines(headLines), {}))
        return std::make_unique<TableInput>(path, head.lines(headLines), CellText::whole);
    return std::make_unique<SampleInput>(path);
}

std::string SignalInput::fileName() const {
    return QFileInfo(QString::fromStdString(filePath)).fileName().toStdString();
}
