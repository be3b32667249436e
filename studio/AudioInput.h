#pragma once

#include "io/AudioFile.h"
#include "studio/SignalInput.h"

#include <memory>

// A sound file: a signal per channel, saved as wshrink-cli saves it, every channel denoised in
// the same container, encoding and rate.
class AudioInput : public SignalInput {
public:
    explicit AudioInput(const std::string& path);

    std::vector<std::string> signalNames() const override;
    std::vector<double> samples(int index) const override;
    std::vector<std::string> cliArguments(int) const override { return {}; }
    void save(const std::string& target, int index, const std::vector<double>& result,
              const Denoiser& denoiseOther) const override;

private:
    std::unique_ptr<AudioFile> audio;
    std::vector<std::vector<double>> channels;
};
