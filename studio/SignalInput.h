#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A file opened in the denoiser window, in any format wshrink-cli reads: a sample file (one
// signal), a table (a signal per numeric column) or a sound file (a signal per channel). The
// window denoises one of its signals; saving writes the file again in its own format with the
// result, byte for byte as wshrink-cli writes it for the same options.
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
    // The signal offered first when the file holds several.
    virtual int preferredSignal() const { return 0; }
    // The samples of signal `index`.
    virtual std::vector<double> samples(int index) const = 0;
    // The arguments that make wshrink-cli process signal `index` as the window does, beside the
    // denoiser's own (empty when it processes the file's only signal, or all of them).
    virtual std::vector<std::string> cliArguments(int index) const = 0;
    // Writes the file to target in its format with `result` in place of signal `index`; the
    // other signals of a sound file go through `denoiseOther` too, as wshrink-cli denoises every
    // channel. An existing target is replaced whole or left as it was. Throws std::runtime_error
    // saying why on failure.
    using Denoiser = std::function<std::vector<double>(const std::vector<double>&)>;
    virtual void save(const std::string& target, int index, const std::vector<double>& result,
                      const Denoiser& denoiseOther) const = 0;

protected:
    explicit SignalInput(std::string path) : filePath(std::move(path)) {}

private:
    std::string filePath;
};
