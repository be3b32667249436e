#pragma once

#include <functional>
#include <optional>
#include <string>

// The one place where the new output formats reach the disk.
class OutputFile {
public:
    // fill writes the whole output to the descriptor it is given and returns false when a write
    // failed. Without a target that is standard output. With one, it is a new file beside the
    // target (permissions of the target, or the usual ones for a new file), renamed over the
    // target once filled and closed: a failure, or an exception from fill, leaves no new file
    // and an existing target as it was. Throws CliError (status 1) naming the target on failure.
    static void save(const std::optional<std::string>& target,
                     const std::function<bool(int fd)>& fill);
};
