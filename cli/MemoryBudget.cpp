/*
 * Spreads one channel's working copies over all channels: with 8-byte doubles, one channel costs
 * 32 bytes per sample, three cost 16.
 */
#include "cli/MemoryBudget.h"

#include "cli/CliError.h"
#include "platform/AvailableMemory.h"

void MemoryBudget::require(long long rows, long long channels, const std::string& what) {
    const double bytesPerSample =
        static_cast<double>(sizeof(double) * (channels + workingCopies)) / channels;
    if (const auto shortfall = AvailableMemory::shortfall(rows * channels, bytesPerSample))
        throw CliError(CliError::inputOutput, what + ": " + *shortfall);
}
