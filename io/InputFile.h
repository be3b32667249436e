#pragma once

#include <string>

// An input opened once: its readers read through this descriptor, a regular file from its start
// every time, so that what was looked at is what is read and a file of a batch costs one open.
class InputFile {
public:
    // Opens path for reading. Throws CliError (status 1) naming `name` when it cannot be opened or
    // is a directory.
    InputFile(const std::string& path, std::string name);
    // Reads from fd, which it closes with itself when `owned`.
    InputFile(int fd, std::string name, bool owned);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile& operator=(InputFile&&) = delete;

    int descriptor() const { return fd; }
    // How messages give the input: quoted, or "standard input".
    const std::string& name() const { return displayName; }
    // A regular file, which can be read again from its start; a pipe or device cannot.
    bool seekable() const { return regular; }
    // Moves to the start of a seekable file. Throws CliError (status 1) when that fails.
    void rewind() const;

private:
    int fd;
    std::string displayName;
    bool owned;
    bool regular = false;
};
