#pragma once

#include <cstdio>
#include <string_view>

// The one channel for the engine's warnings and errors. Lines are buffered by the C stream they go
// to and every '\n' is written as CR LF. Standard output by default; a program that writes data to
// standard output points it at standard error instead.
class DiagnosticStream {
public:
    static void setTarget(std::FILE* target);
    static std::FILE* target();

    // A receiver of the calling thread's lines in place of the stream: the text as given ('\n'
    // line ends) and how many times it was written. For a caller that reports them its own way;
    // nullptr goes back to the stream. Other threads are not affected.
    using Sink = void (*)(void* context, std::string_view text, long long count);
    static void setThreadSink(Sink sink, void* context);

    // Writes text, turning each '\n' into CR LF.
    static void write(std::string_view text);
    // Writes the same text count times; cheap for large counts.
    static void writeRepeated(std::string_view text, long long count);
};
