#include "cli/plot/PlotFile.h"

#include "cli/plot/PlotRequest.h"
#include "io/CliError.h"
#include "io/FileName.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

using namespace wshrink;

namespace {

CliError plotError(const std::string& target, int error) {
    return CliError(CliError::inputOutput, "cannot write the plot to " + FileName::quoted(target) +
                                               ": " + std::strerror(error));
}

// The SVG writer tells the format by the name's suffix, so an SVG is drawn under a hidden name
// that keeps it; other pictures go into an unnamed file.
ReplacingFile::Naming namingFor(const std::string& target) {
    const std::string name = FileName::withoutFolders(target);
    const auto dot = name.rfind('.');
    std::string suffix = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == "svg" ? ReplacingFile::Naming::NamedWithSuffix
                           : ReplacingFile::Naming::Unnamed;
}

// The legend names a file without its folders, which would crowd the picture.
std::string nameOf(const std::string& file) {
    return file == "-" ? "standard input" : FileName::withoutFolders(file);
}

// The folder of the running program, found through /proc.
std::string programFolder() {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
        return ".";
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/'));
}

// The plot module, loaded once: beside the program in the build tree, else where it is
// installed, at the same place relative to the program. Null, with the loader's reason, when
// neither loads.
DrawPlot* drawPlot(std::string& reason) {
    static std::once_flag loaded;
    static DrawPlot* entry = nullptr;
    static std::string failure;
    std::call_once(loaded, [] {
        const std::string folder = programFolder();
        for (const std::string& candidate :
             {folder + "/" + plotModuleName,
              folder + "/" + WSHRINK_PLOT_MODULE_FOLDER + "/" + plotModuleName}) {
            if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                entry = reinterpret_cast<DrawPlot*>(dlsym(module, plotEntry));
                if (entry)
                    return;
            }
            failure = dlerror();
        }
    });
    reason = failure;
    return entry;
}

} // namespace

bool PlotFile::available() {
    return true;
}

PlotFile::PlotFile(const CliOptions& options, const WSeries& source, const WSeries& result,
                   const WSeries* reference)
    : target(*options.plot), file(std::make_unique<ReplacingFile>(target, namingFor(target))) {
    if (!file->isOpen())
        throw plotError(target, file->error());
    std::string reason;
    DrawPlot* draw = drawPlot(reason);
    if (!draw)
        throw CliError(CliError::inputOutput,
                       "cannot write the plot to " + FileName::quoted(target) +
                           ": the plot module cannot be loaded (" + reason + ")");
    const std::string path = file->writePath();
    const std::string names[3] = {
        "source: " + nameOf(options.input),
        "result: " + (options.output ? nameOf(*options.output) : std::string("standard output")),
        "reference: " + nameOf(options.compare.value_or(""))};
    const PlotRequest request{source.data,
                              source.length,
                              result.data,
                              result.length,
                              reference ? reference->data : nullptr,
                              reference ? reference->length : 0,
                              path.c_str(),
                              options.plotSize.width,
                              options.plotSize.height,
                              options.plotTitle.c_str(),
                              {names[0].c_str(), names[1].c_str(), names[2].c_str()}};
    if (!draw(&request))
        throw CliError(CliError::inputOutput, "cannot write the plot to " +
                                                  FileName::quoted(target) +
                                                  ": the picture could not be drawn");
    if (!file->prepare())
        throw plotError(target, file->error());
}

PlotFile::~PlotFile() = default;

void PlotFile::commit() {
    if (!file->commit())
        throw plotError(target, file->error());
}
