#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

// Sound files for the tests, written and read through libsndfile at 8 kHz.

struct Sound {
    SF_INFO info{};
    std::vector<double> frames; // interleaved, full scale 1.0
};

inline void writeSound(const std::string& path, int format, int channels,
                       const std::vector<double>& frames) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Full scale as the integer encodings have it, so that -1.0 .. 1 - 2^-15 are exact levels.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_writef_double(file, frames.data(), static_cast<sf_count_t>(frames.size()) / channels);
    sf_close(file);
}

inline Sound readSound(const std::string& path) {
    Sound sound;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    if (!file)
        return sound;
    sound.frames.resize(static_cast<std::size_t>(sound.info.frames * sound.info.channels));
    sf_readf_double(file, sound.frames.data(), sound.info.frames);
    sf_close(file);
    return sound;
}

// A tone with noise on 16-bit levels, so that every encoding holds it exactly.
inline std::vector<double> tone(std::size_t samples) {
    std::vector<double> x(samples);
    for (std::size_t i = 0; i < samples; ++i)
        x[i] = std::round(12000 * std::sin(0.05 * i) + 3000 * std::sin(1.7 * i * i)) / 32768;
    return x;
}
