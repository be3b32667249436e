/*
 * Reads a sound file into one vector of doubles per channel as it is constructed, and answers the
 * later queries from those vectors. The open AudioFile is kept as well, since saving goes back
 * through it.
 */
#include "studio/AudioInput.h"

#include "io/FileName.h"
#include "io/InputFile.h"
#include "studio/SeriesCopy.h"

#include <sndfile.h>

using namespace wshrink;

AudioInput::AudioInput(const std::string& path)
    : SignalInput(path),
      audio(std::make_unique<AudioFile>(InputFile(path, FileName::quoted(path)))) {
    for (const auto& channel : audio->takeChannels())
        channels.push_back(SeriesCopy::toVector(*channel));
    // The reader keeps the rate to itself; the header tells it again.
    SF_INFO info{};
    // If this second open fails, rate keeps its initial 0 and construction still succeeds.
    if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) {
        rate = info.samplerate;
        sf_close(file);
    }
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

std::vector<std::string> AudioInput::cliArguments(int index) const {
    // Indices count from 0 and the option from 1, so index 1 gives "--channel 2".
    if (channels.size() < 2)
        return {};
    return {"--channel", std::to_string(index + 1)};
}

long long AudioInput::writeAudio(const std::vector<std::unique_ptr<WSeries>>& results, int fd,
                                 const std::string& target) const {
    return audio->write(results, fd, target);
}
