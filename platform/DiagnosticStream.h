#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace wshrink {

// The one channel for the engine's warnings and errors. By default lines go to standard output,
// buffered by the C stream, with every '\n' written as CR LF; a program that writes data to
// standard output points the channel at standard error instead.
//
// A caller that wants the lines itself installs a callback: for the whole process, or for the
// calling thread alone (which takes precedence, so that threads running the engine side by side
// each get their own lines). A callback receives the text as the engine wrote it, with '\n' line
// ends, and how many times it was written in a row; it is called on the thread that wrote it and
// must not throw.
class DiagnosticStream {
public:
    using Callback = std::function<void(std::string_view text, long long count)>;

    static void setTarget(std::FILE* target);
    static std::FILE* target();

    // An empty callback returns the channel to the stream target.
    static void setCallback(Callback callback);
    static void setThreadCallback(Callback callback);

    // Writes text, turning each '\n' into CR LF.
    static void write(std::string_view text);
    // Writes the same text count times; cheap for large counts.
    static void writeRepeated(std::string_view text, long long count);
};

} // namespace wshrink
