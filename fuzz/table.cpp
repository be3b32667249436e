// Tables of any bytes: reading either refuses the file with a CliError or gives the samples of
// its columns; written back unchanged with the shortest precision, the table reads again with the
// same layout, and where no missing value was filled the samples come out the same to the bit
// (a filled gap can change which columns are processed: a first column that grows but for a gap
// is kept as a time column once filled). The first byte chooses the delimiter, the header and
// whether missing values are filled; the rest is the file.

#include "fuzz/MemoryFile.h"
#include "io/BufferedOutput.h"
#include "io/CellText.h"
#include "io/CliError.h"
#include "io/FileHead.h"
#include "io/InputFile.h"
#include "io/Precision.h"
#include "io/TableFile.h"
#include "io/TableLayout.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace wshrink;

namespace {

std::vector<std::unique_ptr<WSeries>> channelsOf(const std::string& path, const TableLayout& layout,
                                                 const TableFile::Choice& choice) {
    const InputFile file(path, "table");
    TableFile table(file, layout, choice);
    return table.takeChannels();
}

bool sameSamples(const std::vector<std::unique_ptr<WSeries>>& a,
                 const std::vector<std::unique_ptr<WSeries>>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k]->length != b[k]->length ||
            std::memcmp(a[k]->data, b[k]->data, sizeof(double) * a[k]->length) != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    constexpr std::optional<char> delimiters[] = {std::nullopt, ',', ';', '\t', CellText::blanks};
    constexpr std::optional<bool> headers[] = {std::nullopt, true, false};
    const TableLayout::Request request{delimiters[data[0] % 5], headers[data[0] / 5 % 3]};
    const TableFile::Choice choice{{}, data[0] / 15 % 2 == 1};
    const MemoryFile input(data + 1, size - 1);
    try {
        const InputFile file(input.path(), "table");
        const TableLayout layout =
            TableLayout::assume(FileHead::ofFile(file).lines(100), request, 0);
        TableFile table(file, layout, choice);
        const std::vector<std::unique_ptr<WSeries>> samples = table.takeChannels();
        const MemoryFile output;
        BufferedOutput out(output.descriptor());
        table.write(samples, Precision::shortest(), 0, out);
        if (!out.finish())
            std::abort();
        const std::vector<std::unique_ptr<WSeries>> again =
            channelsOf(output.path(), layout, choice);
        if (!choice.interpolate && !sameSamples(again, samples))
            std::abort();
    } catch (const CliError&) {
        // A refusal, with its message: what bad tables get.
    }
    return 0;
}
