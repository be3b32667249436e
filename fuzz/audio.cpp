// Sound files of any bytes through the sound-file reader: reading either refuses the file with a
// CliError or gives one series per channel, all of the file's length, integer encodings within
// full scale; written back in the file's format, the result reads again with as many channels.
// libsndfile's virtual I/O looks at the bytes first, so that a header claiming more samples than
// the fuzzer's memory takes is passed over: the reader would claim that memory (as it may on a
// machine that has it) before finding the data cut short, which libFuzzer counts as a fault.

#include "fuzz/MemoryFile.h"
#include "io/AudioFile.h"
#include "io/CliError.h"
#include "io/InputFile.h"

#include <sndfile.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace wshrink;

namespace {

constexpr sf_count_t mostSamples = sf_count_t{1} << 22;

// libsndfile's view of bytes in memory, for its virtual I/O.
struct Bytes {
    const std::uint8_t* data;
    sf_count_t size;
    sf_count_t at = 0;
};

sf_count_t length(void* user) {
    return static_cast<Bytes*>(user)->size;
}
sf_count_t seek(sf_count_t offset, int whence, void* user) {
    Bytes& bytes = *static_cast<Bytes*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? bytes.at : bytes.size;
    bytes.at = std::clamp<sf_count_t>(base + offset, 0, bytes.size);
    return bytes.at;
}
sf_count_t readBytes(void* out, sf_count_t count, void* user) {
    Bytes& bytes = *static_cast<Bytes*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, bytes.size - bytes.at);
    std::memcpy(out, bytes.data + bytes.at, static_cast<std::size_t>(n));
    bytes.at += n;
    return n;
}
sf_count_t writeNothing(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t tell(void* user) {
    return static_cast<Bytes*>(user)->at;
}

// The samples the header claims, or 0 when libsndfile does not take the bytes for a sound file.
sf_count_t claimedSamples(const std::uint8_t* data, std::size_t size) {
    SF_VIRTUAL_IO io{length, seek, readBytes, writeNothing, tell};
    Bytes bytes{data, static_cast<sf_count_t>(size)};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &bytes);
    if (!file)
        return 0;
    sf_close(file);
    return info.frames > mostSamples ? mostSamples + 1 : info.frames * info.channels;
}

bool isInteger(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
        return true;
    default:
        return false;
    }
}

int formatOf(const std::uint8_t* data, std::size_t size) {
    SF_VIRTUAL_IO io{length, seek, readBytes, writeNothing, tell};
    Bytes bytes{data, static_cast<sf_count_t>(size)};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &bytes);
    if (file)
        sf_close(file);
    return info.format;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (claimedSamples(data, size) > mostSamples)
        return 0;
    const MemoryFile input(data, size);
    try {
        const InputFile file(input.path(), "sound");
        AudioFile audio(file);
        const std::vector<std::unique_ptr<WSeries>> channels = audio.takeChannels();
        if (channels.empty())
            std::abort();
        const bool integer = isInteger(formatOf(data, size));
        for (const auto& channel : channels) {
            if (channel->length != channels.front()->length || channel->length < 1)
                std::abort();
            if (integer && !std::all_of(channel->data, channel->data + channel->length,
                                        [](double x) { return x >= -1.0 && x < 1.0; }))
                std::abort();
        }
        const MemoryFile output;
        if (audio.write(channels, output.descriptor()) < 0)
            return 0; // a format libsndfile reads but cannot write
        const InputFile written(output.path(), "written");
        AudioFile again(written);
        if (again.takeChannels().size() != channels.size())
            std::abort();
    } catch (const CliError&) {
        // A refusal, with its message: what bad sound files get.
    }
    return 0;
}
