#pragma once

#include "series/WSeries.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A file opened in the denoiser window, in any format wshrink-cli reads: a sample file (one
// signal), a table (a signal per numeric column) or a sound file (a signal per channel). The
// window denoises one of its signals; saving writes the result, byte for byte as wshrink-cli
// writes it for the same options.
class BufferedOutput;

class SignalInput {
public:
    virtual ~SignalInput() = default;

    // Opens path and reads what the format needs to list its signals. Throws std::runtime_error
    // saying why for a file that cannot be read or is no signal of any format.
    static std::unique_ptr<SignalInput> open(const std::string& path);

    const std::string& path() const { return filePath; }
    // The file's name without its folders, for the title bar and the legend.
    std::string fileName() const;

    // The names of the signals: "samples" for a sample file, the numeric columns' names (or
    // numbers from 1) of a table, "channel N" of a sound file.
    virtual std::vector<std::string> signalNames() const = 0;
    // Whether the file is a sound file, which alone can be saved as one.
    bool isSound() const { return kind() == Kind::audio; }
    // The sample rate of a sound file, in samples per second per channel; none for the others.
    virtual std::optional<int> sampleRate() const { return std::nullopt; }
    // The signal offered first when the file holds several.
    virtual int preferredSignal() const { return 0; }
    // The samples of signal `index`.
    virtual std::vector<double> samples(int index) const = 0;
    // The arguments that make wshrink-cli process signal `index` as the window does, beside the
    // denoiser's own (empty when it processes the file's only signal, or all of them).
    virtual std::vector<std::string> cliArguments(int index) const = 0;
    // Writes the file to target with `result` in place of signal `index` and the other signals as
    // they are, in the format that target's name asks for, as wshrink-cli's -o does: .csv or .tsv
    // a table, .wav, .flac, .ogg or .oga a sound file, .txt or no suffix a table in its own shape
    // or else a sample file; any other name the input's format. An existing target is replaced
    // whole or left as it was. Returns a warning ("N samples clipped to full scale") or nothing.
    // Throws std::runtime_error saying why when the format cannot hold the result (a sample file
    // or table has no sample rate for a sound file) or the file cannot be written.
    std::string save(const std::string& target, int index, const std::vector<double>& result) const;

protected:
    explicit SignalInput(std::string path) : filePath(std::move(path)) {}

    enum class Kind { samples, table, audio };
    virtual Kind kind() const = 0;
    // Every signal of the file as it is, with result in place of signal index; of a table only
    // the column processed.
    virtual std::vector<std::unique_ptr<wshrink::WSeries>>
    withResult(int index, const std::vector<double>& result) const;
    // Writes the results, signal index denoised, as a table joined by delimiter (0: the file's
    // own, or ','); the default writes a column per signal, headed by its name where the file has
    // several.
    virtual void writeTable(int index,
                            const std::vector<std::unique_ptr<wshrink::WSeries>>& results,
                            char delimiter, BufferedOutput& out) const;
    // Writes the results as a sound file in the container target names; returns the samples
    // clipped, or -1 on failure. Only a sound file has the sample rate for one.
    virtual long long writeAudio(const std::vector<std::unique_ptr<wshrink::WSeries>>& results,
                                 int fd, const std::string& target) const;

private:
    std::string filePath;
};
