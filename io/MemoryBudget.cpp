/*
 * Keeps one process-wide sum of the bytes claimed by the files at work and checks each new file
 * against it. require() works out the need, compares it and adds it to the sum; the Claim it
 * returns takes the same amount off when destroyed.
 */
#include "io/MemoryBudget.h"

#include "io/CliError.h"
#include "platform/AvailableMemory.h"

#include <atomic>
#include <mutex>

using namespace wshrink;

namespace {

std::mutex claiming;
double claimed = 0.0; // bytes, under `claiming`
std::atomic<double> workingBytes = MemoryBudget::shrinkageWorkingBytes;

} // namespace

void MemoryBudget::setWorkingBytesPerSample(double bytes) {
    workingBytes = bytes;
}

// A moved-from claim holds 0 bytes and takes nothing off.
MemoryBudget::Claim::~Claim() {
    const std::lock_guard lock(claiming);
    claimed -= bytes;
}

MemoryBudget::Claim MemoryBudget::require(long long rows, long long channels,
                                          const std::string& what) {
    const long long samples = rows * channels;
    // One channel's working bytes are spread over all channels: 2 channels with the default 24
    // bytes give (16 + 24) / 2 = 20 bytes per sample, so 1000 rows need 2000 * 20 = 40000 bytes.
    const double bytesPerSample =
        (static_cast<double>(sizeof(double) * channels) + workingBytes) / channels;
    const double needed = static_cast<double>(samples) * bytesPerSample;
    // Held from the check to the addition, or two threads could both pass against the same sum.
    const std::lock_guard lock(claiming);
    if (claimed == 0.0) {
        if (const auto shortfall = AvailableMemory::shortfall(samples, bytesPerSample))
            throw CliError(CliError::inputOutput, what + ": " + *shortfall);
    } else if (const auto available = AvailableMemory::bytes();
               available && needed + claimed > *available) {
        throw CliError(CliError::inputOutput,
                       what + ": not enough memory for " + std::to_string(samples) +
                           " samples beside the files at work (needs " +
                           AvailableMemory::gigabytes(needed) + ", " +
                           AvailableMemory::gigabytes(*available) + " available, " +
                           AvailableMemory::gigabytes(claimed) +
                           " claimed by them); fewer files at once (-j) may let it fit");
    }
    claimed += needed;
    return Claim(needed);
}
