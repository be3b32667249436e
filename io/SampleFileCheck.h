#pragma once

#include <optional>
#include <string>

// Finds what the sample-file rules pass over in silence: text that is no number (NaN, a word, a
// decimal comma) after the numbers, where reading stops and everything after it is dropped.
class SampleFileCheck {
public:
    // A warning naming the file as name and the count of numbers before such text; nothing when
    // the numbers run to the end of the data, or there are none (the reader says so). Text made
    // of number bytes alone (a lone sign, "7e") is not looked for.
    static std::optional<std::string> warningFor(const std::string& path, const std::string& name);
};
