/*
 * Presents the numeric columns of a table as signals. The constructor derives the layout from the
 * first lines and records which columns are numeric; a signal index is a position in that record,
 * not a column number. The cells are not held in memory: samples() and writeTable() each read the
 * file again with the stored layout, so the file must still be there, in the same shape, when the
 * result is saved.
 */
#include "studio/TableInput.h"

#include "io/BufferedOutput.h"
#include "io/FileName.h"
#include "io/InputFile.h"
#include "io/Precision.h"
#include "io/TableFile.h"
#include "studio/SeriesCopy.h"

#include <stdexcept>

using namespace wshrink;

TableInput::TableInput(const std::string& path, const std::vector<std::string>& head,
                       char suggested)
    : SignalInput(path), layout(TableLayout::assume(head, {}, suggested)) {
    for (std::size_t c = 0; c < layout.columns(); ++c)
        if (layout.numeric[c])
            numericColumns.push_back(c);
    if (numericColumns.empty())
        throw std::runtime_error(FileName::quoted(path) + " has no column of numbers");
}

std::vector<std::string> TableInput::signalNames() const {
    std::vector<std::string> names;
    // If columns 0 and 2 are the numeric ones, signal 1 is column 2, and without a heading it is
    // called "column 3".
    for (std::size_t c : numericColumns)
        names.push_back(c < layout.names.size() && !layout.names[c].empty()
                            ? layout.names[c]
                            : "column " + std::to_string(c + 1));
    return names;
}

int TableInput::preferredSignal() const {
    // A leading time column is passed over only when another numeric column is left to offer.
    const bool timeFirst =
        numericColumns.size() > 1 && numericColumns[0] == 0 && layout.namesTimeColumn();
    return timeFirst ? 1 : 0;
}

std::string TableInput::columnOption(int index) const {
    // at() throws std::out_of_range for an index that is no signal.
    return std::to_string(numericColumns.at(static_cast<std::size_t>(index)) + 1);
}

std::vector<double> TableInput::samples(int index) const {
    const InputFile file(path(), FileName::quoted(path()));
    TableFile table(file, layout, {{columnOption(index)}, false});
    return SeriesCopy::toVector(*table.takeChannels().at(0));
}

std::vector<std::string> TableInput::cliArguments(int index) const {
    return {"--column", columnOption(index)};
}

std::vector<std::unique_ptr<WSeries>>
TableInput::withResult(int, const std::vector<double>& result) const {
    // One series only, whatever the index, because writeTable() opens the table with just that one
    // column selected.
    std::vector<std::unique_ptr<WSeries>> processed;
    processed.push_back(SeriesCopy::toSeries(result));
    return processed;
}

// The table is read again for its other cells, which it copies as they stand.
void TableInput::writeTable(int index, const std::vector<std::unique_ptr<WSeries>>& results,
                            char delimiter, BufferedOutput& out) const {
    const InputFile file(path(), FileName::quoted(path()));
    const TableFile table(file, layout, {{columnOption(index)}, false});
    table.write(results, Precision::shortest(), delimiter, out);
}
