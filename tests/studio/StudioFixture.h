#pragma once

#include "series/WSeries.h"
#include "studio/DenoiserModel.h"
#include "studio/SignalInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The default settings with a change made to them.
inline DenoiseSettings settingsWith(void (*change)(DenoiseSettings&)) {
    DenoiseSettings s;
    change(s);
    return s;
}

// Noisy signals written as files of each format the window reads, in a directory of their own.
class StudioFixture : public testing::Test {
public:
    static std::vector<double> noisy(int n, double phase = 0.0) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i)
            v.push_back(0.5 * std::sin(i * 0.05 + phase) +
                        0.08 * std::sin(i * 2.7 + 1.0 + phase) * std::cos(i * 1.3));
        return v;
    }

    static std::string sampleText(const std::vector<double>& v) {
        std::string out;
        char line[40];
        for (double x : v) {
            std::snprintf(line, sizeof line, "%.9g\n", x);
            out += line;
        }
        return out;
    }

protected:
    // t, a and b: a time column and two signals.
    std::string table(const std::string& name, char delimiter, int n) {
        const std::vector<double> a = noisy(n), b = noisy(n, 1.0);
        std::string out = std::string("t") + delimiter + "a" + delimiter + "b\n";
        char line[80];
        for (int i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, "%d%c%.9g%c%.9g\n", i, delimiter, a[i], delimiter,
                          b[i]);
            out += line;
        }
        return dir.write(name, out);
    }

    // A 16-bit WAV file at 8000 samples per second, channel c the noisy signal of phase c, halved.
    std::string sound(const std::string& name, int channels, int frames) {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const std::string path = dir.file(name);
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<double> interleaved;
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                interleaved.push_back(0.5 * noisy(frames, c)[static_cast<std::size_t>(f)]);
        sf_writef_double(file, interleaved.data(), frames);
        sf_close(file);
        return path;
    }

    std::string samplesFile(const std::string& name, int n) {
        return dir.write(name, sampleText(noisy(n)));
    }

    // Opens signal index of the file and waits for the first preview.
    void open(const std::string& path, int index = 0) {
        model.open(SignalInput::open(path), index);
        model.waitForPreview();
    }

    TempDir dir;
    DenoiserModel model;
};
