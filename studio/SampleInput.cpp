#include "studio/SampleInput.h"

#include "io/FileName.h"
#include "io/InputFile.h"
#include "io/OutputFile.h"
#include "io/SignalFile.h"
#include "studio/SeriesCopy.h"

SampleInput::SampleInput(const std::string& path) : SignalInput(path) {
    const InputFile file(path, FileName::quoted(path));
    values = SeriesCopy::toVector(
        *SignalFile::read(file, std::nullopt, SeriesCopy::bytesPerSample).series);
}

void SampleInput::save(const std::string& target, int, const std::vector<double>& result,
                       const Denoiser&) const {
    const auto series = SeriesCopy::toSeries(result);
    OutputFile::save(target, [&](int fd) { return SignalFile::write(*series, std::nullopt, fd); });
}
