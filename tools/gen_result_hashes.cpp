// Writes the table of result hashes in tests/transform/result_hashes.txt: for every Symlet order,
// both modes and several lengths, a hash of the bits of the full-depth forward transform and of
// its inverse, and of shrinkLayers' result. The table was made on x86-64; the engine must give the
// same bits on every machine and instruction set, so a test runs --check wherever it is built
// (under qemu-user for aarch64), once for each instruction set the processor has.
//
// Usage: gen_result_hashes              prints the table
//        gen_result_hashes --check FILE  exits 1, naming the first line that differs from FILE
//
// Inputs come from std::mt19937_64 through integer arithmetic only, so they are the same bits
// everywhere; the hash is 64-bit FNV-1a over the results' bytes in little-endian order.

#include "series/WSeries.h"
#include "shrinkage/shrinkLayers.h"
#include "transform/InstructionSet.h"
#include "transform/WSymlet.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

using namespace wshrink;

namespace {

constexpr int lengths[] = {97, 256, 1000, 4133};
constexpr int shrinkLengths[] = {1000, 4133};
constexpr int shrinkLayerCounts[] = {2, 5}; // within every case's depth: no warnings
constexpr double shrinkParameter = 2.5;

// Uniform in [-1, 1): the top 53 bits of each draw, scaled exactly.
void fillSignal(WSeries& s, int n, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    s.resize(n);
    for (int i = 0; i < n; ++i)
        s.data[i] = static_cast<double>(random() >> 11) * 0x1p-52 - 1.0;
}

std::string hashOf(const WSeries& s) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (int i = 0; i < s.length; ++i) {
        const auto bits = std::bit_cast<std::uint64_t>(s.data[i]);
        for (int b = 0; b < 64; b += 8) {
            hash ^= (bits >> b) & 0xffu;
            hash *= 0x100000001b3u;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string table() {
    std::ostringstream out;
    out << "# Result hashes of the engine (64-bit FNV-1a of the result's bits), made on x86-64 by\n"
           "# tools/gen_result_hashes.cpp: gen_result_hashes > tests/transform/result_hashes.txt\n";
    for (int order = 2; order <= 30; ++order)
        for (int packet : {0, 1})
            for (int n : lengths) {
                if (n < 2 * order)
                    continue;
                WSeries input;
                fillSignal(input, n, static_cast<std::uint64_t>(order * 100000 + n));
                WSymlet t(order, packet);
                t.forward(input, -1);
                out << "transform order:" << order << (packet ? " packet" : " plain") << " n:" << n
                    << " forward:" << hashOf(*t.work);
                WSeries back;
                t.inverse(back, -1);
                out << " inverse:" << hashOf(back) << '\n';
            }
    for (int order = 2; order <= 30; ++order)
        for (int n : shrinkLengths)
            for (int layers : shrinkLayerCounts) {
                WSeries source, result;
                fillSignal(source, n, static_cast<std::uint64_t>(order * 7 + n));
                shrinkLayers(source, order, layers, shrinkParameter, result);
                out << "shrinkLayers order:" << order << " n:" << n << " layers:" << layers
                    << " parameter:" << shrinkParameter << " result:" << hashOf(result) << '\n';
            }
    return out.str();
}

// The first line where got and wanted differ, or "" when they are the same.
std::string firstDifference(const std::string& got, const std::string& wanted) {
    std::istringstream a(got), b(wanted);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": got \"" + (moreA ? lineA : "") +
                   "\", table has \"" + (moreB ? lineB : "") + "\"";
    }
}

int check(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "gen_result_hashes: cannot read %s\n", path);
        return 2;
    }
    std::ostringstream wanted;
    wanted << in.rdbuf();
    int failures = 0;
    for (InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        InstructionSet::select(isa);
        const std::string difference = firstDifference(table(), wanted.str());
        std::printf("%s: %s\n", InstructionSet::name(isa),
                    difference.empty() ? "same as the table" : difference.c_str());
        failures += !difference.empty();
    }
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0)
        return check(argv[2]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: gen_result_hashes [--check FILE]\n");
        return 2;
    }
    std::fputs(table().c_str(), stdout);
    return 0;
}
