/*
 * Collects rows in blocks of fixed size, with one list of blocks per channel, all growing
 * together. addRow() opens a row, set() then fills its channels, and take() turns one channel at a
 * time into a series at the end.
 */
#include "cli/SampleStore.h"

#include "cli/CliError.h"

#include <algorithm>
#include <climits>

SampleStore::SampleStore(std::size_t channels, const MemoryBudget& budget, std::string what)
    : blocks(channels), budget(budget), what(std::move(what)) {}

void SampleStore::addRow() {
    // fill starts out at blockSize, so the very first row already allocates a block.
    if (fill == blockSize) {
        if (count + blockSize > INT_MAX)
            throw CliError(CliError::inputOutput, what +
                                                      " holds more rows than a series can count (" +
                                                      std::to_string(INT_MAX) + ")");
        const long long channels = static_cast<long long>(blocks.size());
        budget.require((count + blockSize) * channels, count + blockSize, what);
        for (auto& channel : blocks)
            channel.push_back(std::make_unique_for_overwrite<double[]>(blockSize));
        fill = 0;
    }
    ++fill;
    ++count;
}

std::unique_ptr<WSeries> SampleStore::take(std::size_t c) {
    auto series = std::make_unique<WSeries>(static_cast<int>(count));
    long long row = 0;
    for (auto& block : blocks[c]) {
        // The last block may be only part full: 70000 rows copy 65536 samples, then 4464.
        const long long n = std::min(blockSize, count - row);
        std::copy(block.get(), block.get() + n, series->data + row);
        // Released one by one, so that the part already copied is not held twice.
        block.reset();
        row += n;
    }
    blocks[c].clear();
    return series;
}
