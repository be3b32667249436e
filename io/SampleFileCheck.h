#pragma once

#include <optional>
#include <string>

// Finds what the sample-file rules pass over in silence: text that is no number (NaN, a word, a
// decimal comma) after the numbers, where reading stops and everything after it is dropped, and
// lines ended by CR alone, which the reader joins.
class SampleFileCheck {
public:
    // A warning naming the file as name and the count of numbers before such text; nothing when
    // the numbers run to the end of the data, or there are none (the reader says so). Text made
    // of number bytes alone (a lone sign, "7e") is not looked for.
    static std::optional<std::string> warningFor(const std::string& path, const std::string& name);

    // A warning naming the file as name when it holds a CR alone (not before a LF) in its data:
    // sample files drop every CR, so that the numbers on both sides of one run together (1.5 CR
    // 2.5 reads as 1.52); nothing otherwise, or when the file cannot be read.
    static std::optional<std::string> lineEndWarningFor(const std::string& path,
                                                        const std::string& name);
};
