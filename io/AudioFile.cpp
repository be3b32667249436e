/*
 * Decodes a sound file into one series of doubles per channel and encodes a set of result series
 * to a descriptor, both through libsndfile in blocks of interleaved frames. The constructor does
 * all the reading and keeps the sample rate, format word and bit depth, from which write() later
 * picks its encoding. A depth of 0 marks an encoding that is not integer PCM and sends samples
 * through the double buffers instead of the int ones. takeChannels() gives the series away, so
 * write() gets its samples as an argument.
 */
#include "io/AudioFile.h"

#include "io/CliError.h"
#include "io/MemoryBudget.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

using namespace wshrink;

namespace {

// Counted in frames, not samples: a stereo block fills 8192 buffer elements. The 64-bit type also
// keeps the products with a channel count from overflowing int.
constexpr sf_count_t blockFrames = 4096;

int bitsOf(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
        return 32;
    default:
        return 0;
    }
}

bool isFloatingPoint(int format) {
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
}

// Closes the file with the object; close() reports whether everything was written.
class SoundHandle {
public:
    explicit SoundHandle(SNDFILE* file) : file(file) {}
    ~SoundHandle() {
        if (file)
            sf_close(file);
    }
    SoundHandle(const SoundHandle&) = delete;
    SoundHandle& operator=(const SoundHandle&) = delete;

    SNDFILE* get() const { return file; }
    // The pointer is cleared whatever sf_close returns, so the destructor cannot close the same
    // file twice.
    bool close() { return sf_close(std::exchange(file, nullptr)) == 0; }

private:
    SNDFILE* file;
};

// Integer samples are read as 32-bit values (libsndfile shifts narrower ones up), which a double
// holds exactly.
constexpr double intScale = 2147483648.0;

// x at the given depth, rounded to nearest and limited to the depth's range; clipped counts.
std::int32_t toInteger(double x, int bits, long long& clipped) {
    // At 16 bits full is 32768: 0.5 becomes level 16384, and -1.0 is exactly the lowest level. 1.0
    // gives 32768, one above the top, so it is stored as 32767 and counted.
    const double full = std::ldexp(1.0, bits - 1);
    double level = std::nearbyint(x * full);
    if (level > full - 1 || level < -full) {
        ++clipped;
        level = level > 0 ? full - 1 : -full;
    }
    // sf_writef_int expects samples at the top of 32 bits, so level 16384 at 16 bits becomes 16384
    // * 65536 = 1073741824. Multiplying in 64 bits serves negative levels too.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(level) * (1ll << (32 - bits)));
}

double limited(double x, long long& clipped) {
    if (x > 1.0 || x < -1.0) {
        ++clipped;
        return x > 0 ? 1.0 : -1.0;
    }
    return x;
}

// The container that a name's suffix asks for; 0 for none.
int containerNamedBy(const std::string& target) {
    const std::size_t dot = target.rfind('.');
    // Folders need no separate check: "out.d/result" yields "d/result", which matches no
    // container.
    std::string suffix = dot == std::string::npos ? "" : target.substr(dot + 1);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (suffix == "wav")
        return SF_FORMAT_WAV;
    if (suffix == "flac")
        return SF_FORMAT_FLAC;
    return suffix == "ogg" || suffix == "oga" ? SF_FORMAT_OGG : 0;
}

// The file's format in the container target asks for.
int formatFor(int format, int bits, int channels, int samplerate, const std::string& target) {
    const int container = containerNamedBy(target);
    // The whole format word is kept here, its byte order flags included; a change of container
    // below keeps the subtype alone.
    if (!container || container == (format & SF_FORMAT_TYPEMASK))
        return format;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = samplerate;
    info.format = container | (format & SF_FORMAT_SUBMASK);
    // Whether a container takes a subtype can depend on channels and sample rate, hence the
    // filled-in info. A 16-bit WAV going to .flac passes; a floating-point one does not and, its
    // bits being 0, becomes 24-bit FLAC.
    if (sf_format_check(&info))
        return info.format;
    if (container == SF_FORMAT_FLAC)
        return container | (bits == 8    ? SF_FORMAT_PCM_S8
                            : bits == 16 ? SF_FORMAT_PCM_16
                                         : SF_FORMAT_PCM_24);
    return container | (container == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_FLOAT);
}

// libsndfile's reason for a failure; where it has none (it says "No Error." for a decoder that
// merely found no more data), `otherwise`.
std::string reasonOf(SNDFILE* file, const std::string& otherwise) {
    // A null file asks for the error of the last failed open, which has no handle to keep it.
    return sf_error(file) == SF_ERR_NO_ERROR ? otherwise : sf_strerror(file);
}

} // namespace

bool AudioFile::looksLikeAudio(std::string_view head) {
    return (head.starts_with("RIFF") && head.substr(8).starts_with("WAVE")) ||
           head.starts_with("RF64") || head.starts_with("fLaC") || head.starts_with("OggS");
}

AudioFile::AudioFile(const InputFile& input) : name(input.name()) {
    SF_INFO info{};
    input.rewind();
    // libsndfile takes the descriptor's current position as the start of the sound file, hence the
    // rewind. SF_FALSE leaves the descriptor open when the handle is closed, so it stays with its
    // owner.
    SoundHandle file(sf_open_fd(input.descriptor(), SFM_READ, &info, SF_FALSE));
    if (!file.get())
        throw CliError::cannotRead(name, reasonOf(nullptr, "it is damaged"));
    // libsndfile gives the largest count for a length it cannot tell, as of an Ogg cut short.
    if (info.frames == SF_COUNT_MAX)
        throw CliError::cannotRead(name, "its length cannot be told (it is cut short or damaged)");
    // Must precede the narrowing to int below. An unknown length would also be caught here, so it
    // is tested first to get its own message.
    if (info.frames > INT_MAX)
        throw CliError(CliError::inputOutput, name + " holds more samples per channel "
                                                     "than a series can count");
    if (info.frames < 1 || info.channels < 1)
        throw CliError(CliError::inputOutput, name + " holds no samples");
    const int frames = static_cast<int>(info.frames);
    // Claimed before any series is allocated, and held in a member so that the claim outlasts the
    // constructor.
    claim.emplace(MemoryBudget::require(frames, info.channels, name));
    samplerate = info.samplerate;
    format = info.format;
    bits = bitsOf(format);
    for (int c = 0; c < info.channels; ++c)
        channels.push_back(std::make_unique<WSeries>(frames));

    std::vector<int> integers(static_cast<std::size_t>(blockFrames * info.channels));
    std::vector<double> reals(integers.size());
    for (int at = 0; at < frames;) {
        const sf_count_t want = std::min<sf_count_t>(blockFrames, frames - at);
        const sf_count_t got = bits ? sf_readf_int(file.get(), integers.data(), want)
                                    : sf_readf_double(file.get(), reals.data(), want);
        // The header promised more frames than the decoder delivers. Stopping here also keeps the
        // loop from spinning on a read that makes no progress.
        if (got <= 0)
            throw CliError::cannotRead(
                name,
                reasonOf(file.get(), "it ends after " + std::to_string(at) + " of its " +
                                         std::to_string(frames) + " frames (it is cut short)"));
        for (sf_count_t f = 0; f < got; ++f)
            for (int c = 0; c < info.channels; ++c) {
                // Samples are interleaved: channel 1 of frame 2 in a stereo block is at 2 * 2 + 1
                // = 5.
                const std::size_t i = static_cast<std::size_t>(f * info.channels + c);
                // A 16-bit sample of 16384 arrives as 1073741824 and becomes 0.5, the reverse of
                // toInteger().
                channels[c]->data[at + f] = bits ? integers[i] / intScale : reals[i];
            }
        at += static_cast<int>(got);
    }
}

std::vector<std::unique_ptr<WSeries>> AudioFile::takeChannels() {
    // Leaves channels empty, while the format, the rate and the memory claim stay for write().
    return std::move(channels);
}

long long AudioFile::write(const std::vector<std::unique_ptr<WSeries>>& results, int fd,
                           const std::string& target) const {
    SF_INFO info{};
    info.samplerate = samplerate;
    info.channels = static_cast<int>(results.size());
    info.format = formatFor(format, bits, info.channels, samplerate, target);
    // The depth of the output, which can differ from the input's bits: 32-bit PCM sent to FLAC is
    // rounded and clipped at 24.
    const int depth = bitsOf(info.format);
    SoundHandle file(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE));
    if (!file.get())
        return -1;
    // Results must not be empty, and each series must be at least as long as the first, whose
    // length sets the frame count.
    const int frames = results.front()->length;
    std::vector<int> integers(static_cast<std::size_t>(blockFrames * info.channels));
    std::vector<double> reals(integers.size());
    long long clipped = 0;
    for (int at = 0; at < frames;) {
        const int n = static_cast<int>(std::min<sf_count_t>(blockFrames, frames - at));
        for (int f = 0; f < n; ++f)
            for (int c = 0; c < info.channels; ++c) {
                const double x = results[c]->data[at + f];
                const std::size_t i = static_cast<std::size_t>(f * info.channels + c);
                if (depth)
                    integers[i] = toInteger(x, depth, clipped);
                else
                    reals[i] = isFloatingPoint(info.format) ? x : limited(x, clipped);
            }
        const sf_count_t put = depth ? sf_writef_int(file.get(), integers.data(), n)
                                     : sf_writef_double(file.get(), reals.data(), n);
        if (put != n)
            return -1;
        at += n;
    }
    // Closing flushes what the encoder still holds and completes the header, so success is known
    // only now.
    return file.close() ? clipped : -1;
}
