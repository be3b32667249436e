#pragma once

#include "io/InputFile.h"
#include "io/MemoryBudget.h"
#include "series/WSeries.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A sound file (WAV, FLAC, Ogg Vorbis: whatever libsndfile reads) as one series per channel,
// with full scale at 1.0, and written again in the same container, encoding and sample rate.
//
// Integer encodings (8, 16, 24, 32 bits) are read exactly and written back rounded to nearest
// at the same depth; a result beyond full scale is clipped and counted. Lossy encodings are
// clipped to [-1, 1] and counted in the same way; floating-point encodings keep every value.
class AudioFile {
public:
    // Whether a file with these first bytes is a WAV, FLAC or Ogg file.
    static bool looksLikeAudio(std::string_view head);

    // Reads every channel of file from its start; throws CliError (status 1) naming the file for
    // one that libsndfile cannot read, that holds no samples or whose samples would not fit in
    // memory.
    explicit AudioFile(const InputFile& file);

    // The channels, in file order; callable once.
    std::vector<std::unique_ptr<wshrink::WSeries>> takeChannels();

    // Writes the results (one per channel) to fd at the file's sample rate, in the file's format,
    // or in the container that target's name asks for (.wav, .flac, .ogg or .oga) with the file's
    // encoding where that container takes it, else 16 or 24 bits (FLAC), Vorbis (Ogg) or 32-bit
    // floating point (WAV). Returns the number of samples clipped, or -1 when the write failed.
    long long write(const std::vector<std::unique_ptr<wshrink::WSeries>>& results, int fd,
                    const std::string& target = "") const;

private:
    std::string name;
    int samplerate;
    int format;
    int bits; // of an integer encoding; 0 for the others
    std::vector<std::unique_ptr<wshrink::WSeries>> channels;
    std::optional<MemoryBudget::Claim> claim; // for the channels and their results
};
