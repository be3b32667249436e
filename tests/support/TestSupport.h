/*
 * Gives tests two scoped resources, a capture of the diagnostic stream and a scratch directory.
 * Each is acquired in the constructor and given up in the destructor, and copying is deleted so
 * that no two objects release the same one.
 */
#pragma once

#include "platform/DiagnosticStream.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Points the diagnostic stream at a temporary file for the lifetime of the object.
class CapturedDiagnostics {
public:
    CapturedDiagnostics() : file(std::tmpfile()) { wshrink::DiagnosticStream::setTarget(file); }
    ~CapturedDiagnostics() {
        // Done before the close, so that the stream is not left pointing at a closed FILE.
        wshrink::DiagnosticStream::setTarget(nullptr);
        std::fclose(file);
    }
    CapturedDiagnostics(const CapturedDiagnostics&) = delete;
    CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

    // Everything written so far.
    std::string text() {
        std::fflush(file);
        std::string out;
        std::rewind(file);
        // Reading up to end of file leaves the position at the end, so later diagnostics append
        // and the next call returns the whole text again.
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            out.push_back(static_cast<char>(c));
        return out;
    }

private:
    std::FILE* file;
};

// A fresh directory that is removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wshrink-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so it needs a writable string.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string full = file(name);
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }

    // Takes a full path, as write() returns it, not a name within the directory.
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path;
};
