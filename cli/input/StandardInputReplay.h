#pragma once

#include <string>

// Gives standard input back after its first bytes were taken to look at: it becomes a pipe that
// a thread of its own fills with those bytes and then with the rest of the original input, so
// that a reader of standard input sees it whole and still as a stream.
class StandardInputReplay {
public:
    // Throws CliError (status 1) when no pipe or thread can be had.
    static void start(std::string head);
};
