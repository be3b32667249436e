// The reader against a model: the bytes are cut at the first Ctrl-Z and lose their CR bytes, then
// the number grammar is matched on the text and each number converted by strtod in the C locale.
// The first byte chooses the reader's chunk size (1 to 64), so that numbers, signs, exponents and
// CR bytes fall on every kind of chunk boundary. Values are compared bit for bit.

#include "platform/TextModeReader.h"
#include "series/NumberScanner.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

using namespace wshrink;

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

double toDouble(const std::string& token) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(token.c_str(), nullptr, cLocale);
}

std::vector<double> model(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c == 26)
            break;
        if (c != 13)
            text.push_back(c);
    }
    std::vector<double> values;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
    };
    for (;;) {
        skipBlanks();
        std::string token;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            token.push_back(text[i++]);
            skipBlanks();
        }
        std::size_t digits = 0;
        auto takeDigits = [&] {
            std::size_t n = 0;
            while (i < text.size() && isDigit(text[i])) {
                token.push_back(text[i++]);
                ++n;
            }
            return n;
        };
        digits += takeDigits();
        if (i < text.size() && text[i] == '.') {
            token.push_back(text[i++]);
            digits += takeDigits();
        }
        if (digits == 0)
            return values;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            token.push_back(text[i++]);
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                token.push_back(text[i++]);
            if (takeDigits() == 0)
                return values;
        }
        values.push_back(toDouble(token));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t chunkSize = 1 + data[0] % 64;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<double> expected = model(bytes);

    std::FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!stream && !bytes.empty())
        std::abort();
    std::vector<double> got;
    if (stream) {
        TextModeReader reader(stream, chunkSize);
        NumberScanner scanner(reader);
        for (double value; scanner.extract(value);)
            got.push_back(value);
        std::fclose(stream);
    }
    if (got.size() != expected.size())
        std::abort();
    for (std::size_t k = 0; k < got.size(); ++k)
        if (std::memcmp(&got[k], &expected[k], sizeof(double)) != 0)
            std::abort();
    return 0;
}
