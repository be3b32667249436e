#pragma once

#include <stdexcept>
#include <string>

namespace wshrink {

// An option of the denoiser that it cannot take (a name it does not know, a value out of its
// range, two options that exclude each other), as distinct from samples it cannot take: a front
// end reports the first as a usage error (wshrink-cli's status 2; Python's ValueError, as every
// std::invalid_argument). The message begins with the option's name.
class DenoiseOptionError : public std::invalid_argument {
public:
    explicit DenoiseOptionError(const std::string& message) : std::invalid_argument(message) {}
};

} // namespace wshrink
