#pragma once

namespace wshrink {

// Why a file cannot be read, as an errno value, or 0 when it can be opened for reading and is no
// directory. For callers of the text-mode reader, which reads a file it cannot open as an empty
// one, and that want to say why no data came. Opens without blocking, so a FIFO is no hang.
int readFailureOf(const char* path);

} // namespace wshrink
