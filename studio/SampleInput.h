#pragma once

#include "studio/SignalInput.h"

// A sample file: every number up to the first text that is no number.
class SampleInput : public SignalInput {
public:
    explicit SampleInput(const std::string& path);
    // Samples already in memory, taken as the sample file at path would give them.
    SampleInput(const std::string& path, std::vector<double> values);

    std::vector<std::string> signalNames() const override { return {"samples"}; }
    std::vector<double> samples(int) const override { return values; }
    std::vector<std::string> cliArguments(int) const override { return {}; }

protected:
    Kind kind() const override { return Kind::samples; }

private:
    std::vector<double> values;
};
