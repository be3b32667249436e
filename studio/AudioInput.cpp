#include "studio/AudioInput.h"

#include "io/FileName.h"
#include "io/InputFile.h"
#include "io/OutputFile.h"
#include "studio/SeriesCopy.h"

AudioInput::AudioInput(const std::string& path)
    : SignalInput(path),
      audio(std::make_unique<AudioFile>(InputFile(path, FileName::quoted(path)))) {
    for (const auto& channel : audio->takeChannels())
        channels.push_back(SeriesCopy::toVector(*channel));
}

std::vector<std::string> AudioInput::signalNames() const {
    std::vector<std::string> names;
    for (std::size_t c = 0; c < channels.size(); ++c)
        names.push_back("channel " + std::to_string(c + 1));
    return names;
}

std::vector<double> AudioInput::samples(int index) const {
    return channels.at(static_cast<std::size_t>(index));
}

void AudioInput::save(const std::string& target, int index, const std::vector<double>& result,
                      const Denoiser& denoiseOther) const {
    std::vector<std::unique_ptr<WSeries>> results;
    for (std::size_t c = 0; c < channels.size(); ++c)
        results.push_back(SeriesCopy::toSeries(
            static_cast<int>(c) == index ? result : denoiseOther(channels[c])));
    OutputFile::save(target, [&](int fd) { return audio->write(results, fd) >= 0; });
}
