/*
 * Turns a failed flush or an earlier write error into a CliError.
 */
#include "cli/output/StandardOutput.h"

#include "io/CliError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

void StandardOutput::check() {
    const int earlier = errno;
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    // A flush with nothing left to write may set no errno; the earlier one then serves.
    const int reason = errno ? errno : earlier ? earlier : EIO;
    throw CliError(CliError::inputOutput,
                   std::string("cannot write to standard output: ") + std::strerror(reason));
}
