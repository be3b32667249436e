#include "platform/TextModeWriter.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t chunkSize = 1 << 20;

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

TextModeWriter::TextModeWriter(const char* fileName, Mode mode) : targetName(fileName) {
    if (mode == Mode::Replace && openReplacement(fileName))
        return;
    file = std::fopen(fileName, mode == Mode::Append ? "ab" : "wb");
}

TextModeWriter::~TextModeWriter() {
    abandon();
}

bool TextModeWriter::openReplacement(const char* fileName) {
    struct stat target;
    if (lstat(fileName, &target) != 0 || !S_ISREG(target.st_mode))
        return false;
    std::string name = directoryOf(targetName) + ".wshrink-save-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    if (fchmod(fd, target.st_mode & 07777) != 0 || !(file = fdopen(fd, "wb"))) {
        close(fd);
        unlink(name.c_str());
        return false;
    }
    replacementName = name;
    return true;
}

void TextModeWriter::write(std::string_view text) {
    if (!file)
        return;
    for (char c : text) {
        if (buffer.size() + 2 > chunkSize)
            flushBuffer();
        if (c == '\n')
            buffer.push_back('\r');
        buffer.push_back(c);
    }
}

void TextModeWriter::flushBuffer() {
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
        failed = true;
    buffer.clear();
}

bool TextModeWriter::finish() {
    if (!file)
        return false;
    flushBuffer();
    if (std::fclose(file) != 0)
        failed = true;
    file = nullptr;
    if (!replacementName.empty()) {
        if (!failed && std::rename(replacementName.c_str(), targetName.c_str()) != 0)
            failed = true;
        if (failed)
            unlink(replacementName.c_str());
        replacementName.clear();
    }
    return !failed;
}

void TextModeWriter::abandon() {
    if (!file)
        return;
    std::fclose(file);
    file = nullptr;
    if (!replacementName.empty())
        unlink(replacementName.c_str());
}
