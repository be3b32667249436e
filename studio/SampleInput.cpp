/*
 * Loads the whole sample file into memory when constructed, or takes over samples already there;
 * samples() then answers without the file.
 */
#include "studio/SampleInput.h"

#include "io/FileName.h"
#include "io/InputFile.h"
#include "io/SignalFile.h"
#include "studio/SeriesCopy.h"

#include <utility>

using namespace wshrink;

SampleInput::SampleInput(const std::string& path) : SignalInput(path) {
    const InputFile file(path, FileName::quoted(path));
    values = SeriesCopy::toVector(
        *SignalFile::read(file, std::nullopt, SeriesCopy::bytesPerSample).series);
}

SampleInput::SampleInput(const std::string& path, std::vector<double> values)
    : SignalInput(path), values(std::move(values)) {}
