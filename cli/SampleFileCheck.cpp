#include "cli/SampleFileCheck.h"

#include "platform/TextModeReader.h"
#include "series/NumberScanner.h"

std::optional<std::string> SampleFileCheck::warningFor(const std::string& path,
                                                       const std::string& name) {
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
