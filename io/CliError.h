#pragma once

#include "io/FileName.h"

#include <cstring>
#include <stdexcept>
#include <string>

// A failure that ends the program with a one-line message and an exit status: usage errors
// (status 2) and input or output errors (status 1). The message keeps no control character (see
// FileName::printable), whatever of an input it quotes.
class CliError : public std::runtime_error {
public:
    static constexpr int usage = 2;
    static constexpr int inputOutput = 1;

    CliError(int status, const std::string& message)
        : std::runtime_error(FileName::printable(message)), code(status) {}

    // "cannot read NAME: REASON" (status 1), the one form every reader gives.
    static CliError cannotRead(const std::string& name, const std::string& reason) {
        return CliError(inputOutput, "cannot read " + name + (reason.empty() ? "" : ": ") + reason);
    }
    // The same with the reason of an errno value.
    static CliError cannotRead(const std::string& name, int error) {
        return cannotRead(name, std::strerror(error));
    }

    int status() const { return code; }

private:
    int code;
};
