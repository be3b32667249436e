#include "io/SampleFileCheck.h"

#include "platform/TextModeReader.h"
#include "series/NumberScanner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Sixteen bytes at a time in GNU vector types (SSE2 or NEON): a byte at a time, the scan took
// longer than reading the numbers.
typedef unsigned char Bytes __attribute__((vector_size(16)));

// 0xff for each byte that no number or blank has, 0 for the others.
Bytes otherBytes(Bytes c) {
    const auto ok = (c - '0' <= 9) | (c - '\t' <= '\r' - '\t') | (c == '+') | (c == '-') |
                    (c == '.') | (c == 'e') | (c == 'E') | (c == ' ');
    return ~reinterpret_cast<const Bytes&>(ok);
}

// Whole vectors in the loop, which the compiler keeps in registers; the last bytes go through the
// same test once, padded with blanks.
bool anyOtherByte(const char* data, std::size_t n) {
    Bytes other{};
    std::size_t i = 0;
    for (; i + sizeof(Bytes) <= n; i += sizeof(Bytes)) {
        Bytes c;
        std::memcpy(&c, data + i, sizeof c);
        other |= otherBytes(c);
    }
    Bytes tail;
    std::memset(&tail, ' ', sizeof tail);
    std::memcpy(&tail, data + i, n - i);
    other |= otherBytes(tail);
    bool found = false;
    for (std::size_t k = 0; k < sizeof(Bytes); ++k)
        found |= other[k] != 0;
    return found;
}

// Whether the data (up to a Ctrl-Z) holds a byte that no number or blank has: a quick look that
// spares parsing the file twice in the usual case. It passes over the rare text made of number
// bytes alone that still stops the reading (a lone sign or point, an exponent without digits).
bool holdsOtherBytes(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char block[1 << 16];
    bool found = false;
    for (std::size_t n; !found && (n = std::fread(block, 1, sizeof block, file)) > 0;) {
        const void* end = std::memchr(block, 26, n); // Ctrl-Z ends the data
        const std::size_t data =
            end ? static_cast<std::size_t>(static_cast<const char*>(end) - block) : n;
        found = anyOtherByte(block, data);
        if (end)
            break;
    }
    std::fclose(file);
    return found;
}

} // namespace

std::optional<std::string> SampleFileCheck::warningFor(const std::string& path,
                                                       const std::string& name) {
    if (!holdsOtherBytes(path.c_str()))
        return std::nullopt;
    TextModeReader file(path.c_str());
    NumberScanner scanner(file);
    long long numbers = 0;
    double value;
    while (scanner.extract(value))
        ++numbers;
    // The scanner stops on the byte it cannot take, or at the end of the data.
    if (numbers == 0 || file.peek() < 0)
        return std::nullopt;
    return "warning: " + name + " holds text that is no number after its first " +
           std::to_string(numbers) +
           " numbers, which alone were read (--format table reads every line and names what is "
           "wrong)";
}

std::optional<std::string> SampleFileCheck::lineEndWarningFor(const std::string& path,
                                                              const std::string& name) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    char block[1 << 16];
    bool afterCarriageReturn = false, lone = false;
    for (std::size_t n; !lone && (n = std::fread(block, 1, sizeof block, file)) > 0;) {
        const void* stop = std::memchr(block, 26, n); // Ctrl-Z ends the data
        const char* end = stop ? static_cast<const char*>(stop) : block + n;
        // A CR that ended the last block is lone unless this one starts with its LF.
        lone = afterCarriageReturn && end > block && *block != '\n';
        afterCarriageReturn = false;
        for (const char* c = block; !lone && (c = static_cast<const char*>(std::memchr(
                                                  c, '\r', static_cast<std::size_t>(end - c))));
             ++c) {
            afterCarriageReturn = c + 1 == end;
            lone = !afterCarriageReturn && c[1] != '\n' && c[1] != '\r';
        }
        if (stop)
            break;
    }
    std::fclose(file);
    if (!lone)
        return std::nullopt;
    return "warning: " + name +
           " ends lines with a carriage return alone, which sample files drop: the numbers on "
           "both sides of one were read as one (--format table reads it as a line end)";
}
