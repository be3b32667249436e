#pragma once

#include <functional>
#include <optional>
#include <string>

// Where the results of tables, sound files and batches reach the disk: through ReplacingFile, the
// old file or the new one and never a half.
class OutputFile {
public:
    // fill writes the whole output to the descriptor it is given and returns false when a write
    // failed (errno then telling why). Without a target that is standard output. An exception
    // from fill, or a failure, leaves an existing target as it was and no new file. Throws
    // CliError (status 1) naming the target and the reason on failure.
    static void save(const std::optional<std::string>& target,
                     const std::function<bool(int fd)>& fill);
};
