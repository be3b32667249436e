// Reads every column of a table file with the command-line tool's reader and writes the samples,
// column after column, as raw doubles, so that a peer's values can be compared bit for bit.
// Prints the seconds the reading took and the peak resident memory of the process.
// Usage: wshrink_table_read TABLE RAW-OUT
#include "io/CliError.h"
#include "io/FileHead.h"
#include "io/InputFile.h"
#include "io/TableFile.h"
#include "io/TableLayout.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace wshrink;

// The peak resident memory of this program alone: getrusage's maximum would also count what the
// parent held when it forked this process.
long long peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kib = 0;
    while (status >> key)
        if (key == "VmHWM:" && status >> kib)
            return kib * 1024;
    return -1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wshrink_table_read TABLE RAW-OUT\n");
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        const std::string path = argv[1];
        const InputFile file(path, path);
        const TableLayout layout = TableLayout::assume(FileHead::ofFile(file).lines(100), {}, ',');
        TableFile::Choice every;
        for (std::size_t c = 1; c <= layout.columns(); ++c)
            every.columns.push_back(std::to_string(c));
        TableFile table(file, layout, every);
        const auto channels = table.takeChannels();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long peak = peakResidentBytes();
        std::FILE* out = std::fopen(argv[2], "wb");
        long long samples = 0;
        for (const auto& channel : channels) {
            std::fwrite(channel->data, sizeof(double), static_cast<std::size_t>(channel->length),
                        out);
            samples += channel->length;
        }
        std::fclose(out);
        std::printf("{\"seconds\": %.6f, \"samples\": %lld, \"peak_rss_bytes\": %lld}\n", seconds,
                    samples, peak);
        return 0;
    } catch (const CliError& error) {
        std::fprintf(stderr, "wshrink_table_read: %s\n", error.what());
        return 1;
    }
}
