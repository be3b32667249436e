#include "studio/SampleInput.h"

#include "io/ResultFile.h"
#include "io/SignalFile.h"
#include "studio/SeriesCopy.h"

SampleInput::SampleInput(const std::string& path) : SignalInput(path) {
    values =
        SeriesCopy::toVector(*SignalFile::read(path, std::nullopt, SeriesCopy::bytesPerSample));
}

void SampleInput::save(const std::string& target, int, const std::vector<double>& result,
                       const Denoiser&) const {
    ResultFile file(target);
    file.write(*SeriesCopy::toSeries(result));
    file.commit();
}
