#pragma once

#include "cli/MemoryBudget.h"
#include "series/WSeries.h"

#include <memory>
#include <string>
#include <vector>

// The samples of several channels while a file is read, row by row, in blocks, so that nothing is
// copied as they grow and a series of exactly the right length can be made at the end.
class SampleStore {
public:
    // `what` names the file in the error of a store that outgrows the budget.
    SampleStore(std::size_t channels, const MemoryBudget& budget, std::string what);

    // Starts a row; throws CliError (status 1) when its samples would not fit in memory or a
    // series could not count them.
    void addRow();
    // Sets channel c of the current row.
    void set(std::size_t c, double value) { blocks[c].back()[fill - 1] = value; }
    double& at(std::size_t c, long long row) {
        return blocks[c][static_cast<std::size_t>(row / blockSize)][row % blockSize];
    }
    long long rows() const { return count; }

    // The samples of channel c as a series; its blocks are released.
    std::unique_ptr<WSeries> take(std::size_t c);

private:
    static constexpr long long blockSize = 1 << 16;

    std::vector<std::vector<std::unique_ptr<double[]>>> blocks; // per channel
    const MemoryBudget& budget;
    std::string what;
    long long count = 0;
    long long fill = blockSize; // samples in the last block
};
