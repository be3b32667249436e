#include "cli/SampleFileCheck.h"

#include "platform/TextModeReader.h"
#include "series/NumberScanner.h"

#include <cstdio>

namespace {

bool numberByte(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' ||
           c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether the data (up to a Ctrl-Z) holds a byte that no number or blank has: a quick look that
// spares parsing the file twice in the usual case. It passes over the rare text made of number
// bytes alone that still stops the reading (a lone sign or point, an exponent without digits).
bool holdsOtherBytes(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char block[1 << 16];
    enum { undecided, none, found } verdict = undecided;
    while (verdict == undecided) {
        const std::size_t n = std::fread(block, 1, sizeof block, file);
        if (n == 0)
            verdict = none;
        for (std::size_t i = 0; i < n && verdict == undecided; ++i)
            if (block[i] == 26) // Ctrl-Z ends the data
                verdict = none;
            else if (!numberByte(static_cast<unsigned char>(block[i])))
                verdict = found;
    }
    std::fclose(file);
    return verdict == found;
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
