#pragma once

#include "io/TableLayout.h"
#include "studio/SignalInput.h"

// A table file: a signal per numeric column, saved as wshrink-cli saves a table processed with
// --column N (the other cells copied unchanged, results in the shortest exact form).
class TableInput : public SignalInput {
public:
    // head: the file's first lines; suggested: the delimiter its name suggests (0 for none).
    TableInput(const std::string& path, const std::vector<std::string>& head, char suggested);

    std::vector<std::string> signalNames() const override;
    // The first column that is not a time or index column named so.
    int preferredSignal() const override;
    std::vector<double> samples(int index) const override;
    std::vector<std::string> cliArguments(int index) const override;

protected:
    Kind kind() const override { return Kind::table; }
    std::vector<std::unique_ptr<wshrink::WSeries>>
    withResult(int index, const std::vector<double>& result) const override;
    void writeTable(int index, const std::vector<std::unique_ptr<wshrink::WSeries>>& results,
                    char delimiter, BufferedOutput& out) const override;

private:
    // The column number from 1 as the option --column takes it.
    std::string columnOption(int index) const;

    TableLayout layout;
    std::vector<std::size_t> numericColumns;
};
