#include "platform/TextModeWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t chunkSize = 1 << 20;
constexpr std::size_t maxPiece = 1 << 16;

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
    // Piece by piece: a piece that ends a line is written with CR LF in place of its '\n'.
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const bool endsLine = newline < maxPiece;
        const std::size_t piece = endsLine ? newline : std::min(text.size(), maxPiece);
        char* out = room(piece + 2);
        std::memcpy(out, text.data(), piece);
        if (endsLine) {
            out[piece] = '\r';
            out[piece + 1] = '\n';
        }
        commit(piece + (endsLine ? 2 : 0));
        text.remove_prefix(piece + (endsLine ? 1 : 0));
    }
}

char* TextModeWriter::room(std::size_t n) {
    if (buffer.empty())
        buffer.resize(chunkSize);
    if (filled + n > buffer.size())
        flushBuffer();
    return buffer.data() + filled;
}

void TextModeWriter::flushBuffer() {
    if (filled > 0 && std::fwrite(buffer.data(), 1, filled, file) != filled)
        failed = true;
    filled = 0;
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
