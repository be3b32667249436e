#pragma once

#include <cstdio>
#include <string>

// A new empty file in the temporary directory, removed with the object. It stands in for standard
// input and output, which the engine could only reach by name through /dev/stdin and /dev/stdout:
// opened anew, those start at an offset of their own instead of where the descriptor stands.
class TemporaryFile {
public:
    // Throws CliError (status 1) when no file can be created.
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const char* path() const { return name.c_str(); }

    // Replace the file's contents with everything that source holds, or copy them to target;
    // false when a read or a write failed.
    bool fillFrom(std::FILE* source) const;
    bool copyTo(std::FILE* target) const;

private:
    std::string name;
};
