#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace wshrink;

// ReadASCII and DumpASCII of ten million numbers in the form DumpASCII writes ("%e \n" lines with
// CR LF), in MB/s of the file. The file to read is written once and kept for the peers' readers.
namespace {

long long fileSize(const std::string& name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    return error ? 0 : static_cast<long long>(size);
}

const std::string& numbersFile() {
    static const std::string name = [] {
        const std::string file = bench::scratchFile("wshrink-bench-numbers.txt");
        if (fileSize(file) == 0) {
            WSeries s(bench::textCount);
            bench::fillNoisy(s, 3);
            s.DumpASCII(file.c_str(), 0);
        }
        return file;
    }();
    return name;
}

void readAscii(benchmark::State& state) {
    const std::string& file = numbersFile();
    WSeries s(bench::textCount);
    for (auto _ : state) {
        s.ReadASCII(file.c_str());
        benchmark::DoNotOptimize(s.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * fileSize(file));
}

void dumpAscii(benchmark::State& state) {
    const std::string file = bench::scratchFile("wshrink-bench-dump.txt");
    WSeries s(bench::textCount);
    bench::fillNoisy(s, 3);
    for (auto _ : state)
        s.DumpASCII(file.c_str(), 0);
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * fileSize(file));
    std::filesystem::remove(file);
}

BENCHMARK(readAscii)->Name("ReadASCII/numbers:10000000")->Unit(benchmark::kMillisecond);
BENCHMARK(dumpAscii)->Name("DumpASCII/numbers:10000000")->Unit(benchmark::kMillisecond);

} // namespace
