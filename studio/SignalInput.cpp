/*
 * Chooses the kind of input for a file and writes a denoised signal back in a fitting kind. open()
 * decides from the name and the head of the file. save() settles the kind and delimiter first,
 * lets withResult() put the result among the input's other signals, and then writes through
 * OutputFile::save. writeTable() and writeAudio() here are the general versions, for inputs that
 * bring none of their own.
 */
#include "studio/SignalInput.h"

#include "io/AudioFile.h"
#include "io/BufferedOutput.h"
#include "io/CellText.h"
#include "io/FileFormat.h"
#include "io/FileHead.h"
#include "io/FileName.h"
#include "io/InputFile.h"
#include "io/OutputFile.h"
#include "io/Precision.h"
#include "io/SignalFile.h"
#include "io/TableFile.h"
#include "studio/AudioInput.h"
#include "studio/SampleInput.h"
#include "studio/SeriesCopy.h"
#include "studio/TableInput.h"

#include <QFileInfo>

#include <stdexcept>

using namespace wshrink;

namespace {

// As many lines as a table's shape needs to show.
constexpr std::size_t headLines = 100;

} // namespace

// The format as wshrink-cli tells it without format options: a table by its name, a sound file by
// its name or first bytes, a table by its lines, else a sample file.
std::unique_ptr<SignalInput> SignalInput::open(const std::string& path) {
    const std::optional<FileFormat::Named> named = FileFormat::namedBy(path);
    const FileHead head = FileHead::ofFile(InputFile(path, FileName::quoted(path)));
    if (named == FileFormat::Named::table)
        return std::make_unique<TableInput>(path, head.lines(headLines),
                                            FileFormat::delimiterNamedBy(path));
    // A name that marks plain text does not settle the kind: such a file still goes through the
    // tests of its bytes and lines.
    if (named == FileFormat::Named::audio || AudioFile::looksLikeAudio(head.bytes()))
        return std::make_unique<AudioInput>(path);
    if (TableLayout::detect(head.lines(headLines), {}))
        return std::make_unique<TableInput>(path, head.lines(headLines), CellText::whole);
    return std::make_unique<SampleInput>(path);
}

std::string SignalInput::fileName() const {
    return QFileInfo(QString::fromStdString(filePath)).fileName().toStdString();
}

// Gives one series per signal in the order of signalNames(). With three signals and index 1, the
// first and third are copied unchanged and the second is result. An index outside the range would
// leave result out without an error.
std::vector<std::unique_ptr<WSeries>>
SignalInput::withResult(int index, const std::vector<double>& result) const {
    std::vector<std::unique_ptr<WSeries>> all;
    const int count = static_cast<int>(signalNames().size());
    for (int k = 0; k < count; ++k)
        all.push_back(SeriesCopy::toSeries(k == index ? result : samples(k)));
    return all;
}

void SignalInput::writeTable(int, const std::vector<std::unique_ptr<WSeries>>& results,
                             char delimiter, BufferedOutput& out) const {
    // A single column is written without names.
    const std::vector<std::string> names =
        results.size() > 1 ? signalNames() : std::vector<std::string>();
    TableFile::writeColumns(names, results, Precision::shortest(), delimiter, out);
}

long long SignalInput::writeAudio(const std::vector<std::unique_ptr<WSeries>>&, int,
                                  const std::string&) const {
    // Not reached through save(), which picks the audio kind only when the input itself is audio.
    throw std::logic_error("only a sound file writes a sound file");
}

std::string SignalInput::save(const std::string& target, int index,
                              const std::vector<double>& result) const {
    const Kind own = kind();
    const std::optional<FileFormat::Named> named = FileFormat::namedBy(target);
    // Thrown before OutputFile::save is called, so a refused target is not touched.
    if (named == FileFormat::Named::audio && own != Kind::audio)
        throw std::runtime_error(FileName::quoted(target) + " names a sound file, and " +
                                 FileName::quoted(fileName()) + " is a " +
                                 (own == Kind::table ? "table" : "sample file") +
                                 ", which has no sample rate: save it as a .txt or .csv file");
    // A target name that tells nothing keeps the input's own kind. A text name turns a sound file
    // into samples but leaves a table a table, so its other columns are kept.
    Kind written = own;
    if (named == FileFormat::Named::table)
        written = Kind::table;
    else if (named == FileFormat::Named::text)
        written = own == Kind::table ? Kind::table : Kind::samples;
    const std::vector<std::unique_ptr<WSeries>> results = withResult(index, result);
    // A table keeps its own delimiter unless the target's name asks for another kind.
    const char asked = FileFormat::delimiterNamedBy(target);
    // 0 stands for no change of delimiter. It is also passed when both names ask for the same one.
    const char delimiter = asked == FileFormat::delimiterNamedBy(path()) ? 0 : asked;
    long long clipped = 0;
    OutputFile::save(target, [&](int fd) {
        switch (written) {
        // Only the signal at index is written; the others have no place in a sample file.
        case Kind::samples:
            return SignalFile::write(*results.at(static_cast<std::size_t>(index)), std::nullopt,
                                     fd);
        case Kind::table: {
            BufferedOutput out(fd);
            writeTable(index, results, delimiter, out);
            return out.finish();
        }
        case Kind::audio:
            break;
        }
        clipped = writeAudio(results, fd, target);
        // A negative count means the write failed; otherwise it is the number of clipped samples,
        // reported in the text returned below.
        return clipped >= 0;
    });
    return clipped > 0 ? std::to_string(clipped) + " samples clipped to full scale" : "";
}
