#pragma once

#include "io/AudioFile.h"
#include "studio/SignalInput.h"

#include <memory>

// A sound file: a signal per channel; the one denoised is saved as wshrink-cli's --channel N
// saves it, beside the others as they are, at the file's rate and in its encoding where the
// container takes it.
class AudioInput : public SignalInput {
public:
    explicit AudioInput(const std::string& path);

    std::vector<std::string> signalNames() const override;
    std::optional<int> sampleRate() const override { return rate; }
    std::vector<double> samples(int index) const override;
    // --channel N for a file of several channels.
    std::vector<std::string> cliArguments(int index) const override;

protected:
    Kind kind() const override { return Kind::audio; }
    long long writeAudio(const std::vector<std::unique_ptr<wshrink::WSeries>>& results, int fd,
                         const std::string& target) const override;

private:
    std::unique_ptr<AudioFile> audio;
    std::vector<std::vector<double>> channels;
    int rate = 0;
};
