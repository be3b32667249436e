// Times the blind denoiser on one signal for bench/quality: the engine alone, without the
// command line's reading and writing, so that it compares with peers timed inside Python.
//
// Usage: wshrink_quality_timing FILE REPEATS [NAME VALUE]...
//   FILE holds the samples as raw little-endian doubles; NAME is one of rule, thresholding,
//   boundary, shifts (a number or all), wavelet, levels, noise (auto, mad, level-mad), or threads
//   (the workspace's, 1 unless told). Prints the fastest of REPEATS runs in seconds.

#include "denoise/Denoise.h"
#include "denoise/DenoiseWorkspace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace wshrink;

namespace {

std::vector<double> readSamples(const char* name) {
    std::ifstream in(name, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<double> samples(bytes.size() / sizeof(double));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(samples.size() * sizeof(double)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

void setOption(DenoiseOptions& options, const std::string& name, const std::string& value) {
    if (name == "rule")
        options.rule = parseDenoiseRule(value);
    else if (name == "thresholding")
        options.thresholding = parseDenoiseThresholding(value);
    else if (name == "boundary")
        options.boundary = parseDenoiseBoundary(value);
    else if (name == "shifts")
        options.shifts = value == "all" ? DenoiseOptions::allShifts : std::stoi(value);
    else if (name == "wavelet")
        options.wavelet = value;
    else if (name == "levels")
        options.levels = std::stoi(value);
    else if (name == "noise")
        options.noise = value == "auto"  ? DenoiseNoise::automatic
                        : value == "mad" ? DenoiseNoise::mad
                                         : DenoiseNoise::levelMad;
    else
        throw std::invalid_argument("unknown option " + name);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: wshrink_quality_timing FILE REPEATS [NAME VALUE]...\n");
        return 2;
    }
    try {
        const std::vector<double> samples = readSamples(argv[1]);
        DenoiseOptions options;
        int threads = 1;
        for (int i = 3; i + 1 < argc; i += 2) {
            if (std::string(argv[i]) == "threads")
                threads = std::stoi(argv[i + 1]);
            else
                setOption(options, argv[i], argv[i + 1]);
        }
        DenoiseWorkspace workspace(threads);
        double fastest = 1e300;
        for (int r = 0; r < std::stoi(argv[2]); ++r) {
            const auto start = std::chrono::steady_clock::now();
            const DenoiseResult result = denoise(samples, options, workspace);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            fastest = std::min(fastest, took.count());
            if (result.samples.size() != samples.size())
                return 1;
        }
        std::printf("%.6f\n", fastest);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wshrink_quality_timing: %s\n", error.what());
        return 1;
    }
    return 0;
}
