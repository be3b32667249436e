#pragma once

#include <optional>
#include <string>

// The kinds of file that the readers and writers know, and what a file's name says of its kind.
class FileFormat {
public:
    enum class Kind { samples, table, audio };

    // By the name's suffix, in any case: .csv and .tsv a table; .wav, .flac, .ogg and .oga a
    // sound file; .txt or none a text file (a sample file, or a table written as text); nothing
    // for any other suffix.
    enum class Named { text, table, audio };
    static std::optional<Named> namedBy(const std::string& path);
    // The delimiter a table's name asks for: ',' for .csv, '\t' for .tsv, 0 for any other name.
    static char delimiterNamedBy(const std::string& path);
};
