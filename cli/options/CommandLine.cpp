/*
 * Turns the command line into a checked CliOptions, or prints the help or version and returns
 * nothing. The path is declare, parse, convert, check: CLI11 stores the plot, file and shrinkage
 * values as plain text in TypedOptions, convert() turns them into numbers and names, and
 * checkFiles() tests the rules that span several options. DenoiseCommand and DataOptions take part
 * in the same steps with options of their own. Wrong usage leaves as a CliError of the usage kind.
 */
#include "cli/options/CommandLine.h"

#include "cli/options/DataOptions.h"
#include "cli/options/DenoiseCommand.h"
#include "cli/plot/PlotFile.h"
#include "io/CliError.h"
#include "io/FileName.h"
#include "platform/WholeText.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>
#include <string_view>

using namespace wshrink;

namespace {

// CLI::App gets this as its description, which the help shows apart from the footer.
constexpr const char* description =
    "wshrink-cli - denoise a one-dimensional signal by wavelet shrinkage\n\n"
    "Reads a sample file, hard-thresholds its detail bands in a periodic Symlet wavelet\n"
    "transform and writes the result in the saved-file format. It runs the same engine as the\n"
    "window: for the same file and parameters, wshrink-cli -n N -k K -l L -p P -o FILE writes\n"
    "the same bytes as the window's Open, Shrinkage and Save.\n";

// footerText() inserts this in front of the exit status section, so it has to end with a blank
// line. The default size is repeated in CliOptions::Size and in the help of --size, and the two
// endings in isPlotName(): change them together.
constexpr const char* plotHelp = R"(Plot:
  --plot draws the window's chart with no display needed: the source in dark blue, the result
  in red over it and the reference of -c in green on top, against the sample index, with a
  legend naming each curve after its file, the axis titles "sample" and "value", the title of
  --title, at the size of --size (1200x430 pixels by default). A name ending in .svg gives an
  SVG drawing, one ending in .png a PNG image. The picture is written only when the result
  could be written too.

)";

// footerText() searches this text for "Exit status:" and for "  generate-signal" with its two
// leading blanks. Both must stay in it, since insert() throws std::out_of_range for a position
// that was not found.
constexpr const char* footer = R"(Input:
  A sample file holds decimal numbers separated by blanks, tabs or line ends, with the full stop
  as decimal point and an optional sign and exponent (12, -0.5, .5, 3e-2). Carriage returns are
  dropped and a Ctrl-Z byte ends the data. With -n the series has exactly N samples (one if N is
  0 or less), as in the window: the first N numbers are read, samples without a number are 0.0
  and the rest of the file is ignored. Without -n the series holds every number of the file up
  to the first text that is no number. The reference of -c is read in the same way and must then
  hold as many numbers as the input.

Shrinkage:
  A periodic Symlet transform of order K (2 to 30; any other order uses 2) runs L levels deep,
  or as deep as the length allows. For each detail band 1 to L the standard deviation s1 of its
  coefficients is measured; the coefficients of magnitude below P*s1 form a robust set with its
  own deviation s2, and every coefficient of the band below P*s2 is set to zero. The inverse
  transform gives the result. L = 0 or below -1 changes nothing; L = -1 transforms to full depth
  and treats no band; an L beyond the depth treats the coarsest band again, with warnings.
  P = 0 or less leaves every band as it is.

Output:
  One number per line in the form 5.000000e-01 followed by a blank, with CR LF line ends. A file
  is written under a new name beside its target, flushed to the disk and only then put in its
  place, so that an interrupted run leaves the old file or the new one, never a half; through a
  symbolic link the file it names is replaced, keeping its permissions, owner and group. Where a
  replacement cannot keep the file what it was (its folder is not writable, it has other hard
  links, its owner cannot be kept, or it is no regular file) the file is written in place. Warnings
  of the engine go to standard error, a warning repeated many times in a row three times and then
  as a count. With -c two lines such as
    source: RMSE 9.054694e-02, SNR 10.20 dB
    result: RMSE 3.600895e-02, SNR 18.21 dB
  go to standard output, or to standard error when the result goes to standard output. RMSE is
  the root of the mean squared difference from the reference, SNR ten times the decimal
  logarithm of the reference's energy over the energy of that difference.

Exit status:
  0 success. 1 an input or output error: a missing or unreadable file, a file with no number or
  with a number beyond the range of a double, a reference of another length, too little memory,
  an output that cannot be written. 2 a usage error: an unknown option, a value that is not a
  number, no INPUT, the same file for --output and --plot. Every error is one line on standard
  error, and no output file is written.

Examples:
  wshrink-cli examples/doppler-noisy.txt -o doppler-denoised.txt
  wshrink-cli -l 3 examples/doppler-noisy.txt -c examples/doppler.txt -o out.txt
  generate-signal | wshrink-cli -n 512 - > result.txt
)";

// from_chars takes no plus sign, so one in front of a digit or point is dropped.
std::string_view withoutPlus(std::string_view text) {
    // The sign goes only where a number can follow: +5 gives 5 and +.5 gives .5, while +-5 keeps
    // its plus and is then refused. The size test comes first because text[1] is read after it.
    const bool plus =
        text.size() > 1 && text[0] == '+' && ((text[1] >= '0' && text[1] <= '9') || text[1] == '.');
    return plus ? text.substr(1) : text;
}

// A decimal value of the whole text, a plus sign allowed; false for anything else or out of range.
template <typename T, typename... Format>
bool parseInto(std::string_view text, T& value, Format... format) {
    // The extra arguments are handed on to parseWhole(): a base for integers, a chars_format for
    // doubles. On failure value keeps what it held.
    const std::optional<T> parsed = ::parseWhole<T>(withoutPlus(text), format...);
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

// option serves only to name the culprit in the message. Text such as 3.5 or 12x is refused as a
// whole, never cut to its leading digits.
int toInt(const char* option, const std::string& text) {
    int value = 0;
    if (!parseInto(text, value, 10))
        throw CliError(CliError::usage,
                       std::string(option) + ": '" + text + "' is not a valid integer value");
    return value;
}

// Locale-independent on purpose: the decimal point is always the full stop.
double toDouble(const char* option, const std::string& text) {
    double value = 0.0;
    // from_chars accepts inf and nan as numbers, so the isfinite test is what keeps them out of
    // the parameters.
    if (!parseInto(text, value, std::chars_format::general) || !std::isfinite(value))
        throw CliError(CliError::usage, std::string(option) + ": '" + text +
                                            "' is not a valid number (the decimal point is a "
                                            "full stop)");
    return value;
}

// Compares the last four characters in lower case, so chart.PNG passes. The length test keeps
// size() - 4 from wrapping round for shorter names, and the cast to unsigned char is needed
// because tolower is undefined for negative values.
bool isPlotName(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string suffix = name.substr(name.size() - 4);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".png" || suffix == ".svg";
}

// An option left out and one given an empty text both leave name empty; count() tells them apart.
// The first gives no name, the second, as in -o "", is an error.
std::optional<std::string> givenName(const CLI::Option* option, const std::string& name) {
    if (!option->count())
        return std::nullopt;
    if (name.empty())
        throw CliError(CliError::usage, option->get_name() + ": the file name is empty");
    return name;
}

// The options as typed, before conversion; a null option pointer's text was not given.
struct TypedOptions {
    std::vector<std::string> inputs;
    std::string samples, order = "8", layers = "1", parameter = "4.0", output, compare, plot, title,
                         size;
    // declare() sets these and the CLI::App owns what they point to. They may be read only after
    // declare() and while that app lives.
    const CLI::Option *samplesGiven, *outputGiven, *compareGiven, *plotGiven, *titleGiven,
        *sizeGiven;
    bool quiet = false;
};

// Goes in as a whole line of the examples, hence the two leading blanks and the line end.
constexpr const char* plotExample =
    "  wshrink-cli -l 3 examples/doppler-noisy.txt -c examples/doppler.txt --plot doppler.png\n";

std::string footerText() {
    std::string text = footer;
    if (PlotFile::available()) {
        // Each insert searches the text anew, so the shift caused by the first does not misplace
        // the second.
        text.insert(text.find("Exit status:"), plotHelp);
        text.insert(text.find("  generate-signal"), plotExample);
    }
    return text;
}

// The app keeps references to the fields of typed and writes to them during parse(), so typed must
// stay in place until then.
void declare(CLI::App& app, TypedOptions& typed) {
    app.set_version_flag("--version", std::string("wshrink-cli ") + WSHRINK_VERSION,
                         "Print the version and exit");
    app.get_formatter()->column_width(26);
    // required() is what lets convert() take the first element without testing for an empty list.
    app.add_option("INPUT", typed.inputs,
                   "The file to denoise (- for standard input); with several, -o names a "
                   "directory, which one may go into as well")
        ->required()
        ->type_name("");
    // There is no default text for this one: convert() asks the option's count and leaves samples
    // unset without -n.
    typed.samplesGiven = app.add_option("-n,--samples", typed.samples,
                                        "Number of samples (default: every number the file holds)")
                             ->type_name("N");
    // The defaults named in these help texts are plain words. The values themselves are set in
    // TypedOptions, so a change belongs in both places.
    app.add_option("-k,--order", typed.order, "Symlet order, 2 to 30 (default 8)")->type_name("K");
    app.add_option("-l,--layers", typed.layers, "Number of layers (default 1)")->type_name("L");
    app.add_option("-p,--param", typed.parameter,
                   "Shrinkage parameter (default 4.0; the decimal point is a full stop)")
        ->type_name("P");
    typed.outputGiven = app.add_option("-o,--output", typed.output,
                                       "Where the result goes (default, or -: standard output)")
                            ->type_name("FILE");
    typed.compareGiven =
        app.add_option("-c,--compare", typed.compare,
                       "Reference signal: print RMSE and SNR (dB) of source and result")
            ->type_name("FILE");
    app.add_flag("-q,--quiet", typed.quiet,
                 "No progress line and no warnings on standard error, errors alone");
    // A build without the chart takes the plot options only to refuse them with a reason.
    const std::string plotGroup = PlotFile::available() ? "Options" : "";
    // CLI11 leaves options with an empty group name out of the help but still parses them, so they
    // reach the check in checkFiles().
    typed.plotGiven = app.add_option("--plot", typed.plot,
                                     "Draw source, result and reference to a .png or .svg file")
                          ->type_name("FILE")
                          ->group(plotGroup);
    typed.titleGiven = app.add_option("--title", typed.title, "The title of the plot")
                           ->type_name("TEXT")
                           ->group(plotGroup);
    typed.sizeGiven =
        app.add_option("--size", typed.size, "The plot's size in pixels (default 1200x430)")
            ->type_name("WxH")
            ->group(plotGroup);
}

// WIDTHxHEIGHT, each side a whole number of pixels within what a picture can reasonably hold.
CliOptions::Size toSize(const std::string& text) {
    // Both limits are allowed values. The message below spells them out and has to follow any
    // change.
    constexpr int smallest = 16, largest = 8192;
    const auto cross = text.find('x');
    CliOptions::Size size;
    // 1200x430 splits at index 4 into 1200 and 430. The npos test must come first: npos + 1 wraps
    // to 0, so a lone 500 would otherwise be read as 500x500. A second x, as in 10x20x30, fails
    // because the height must be a number to its end.
    const bool parsed = cross != std::string::npos &&
                        parseInto(std::string_view(text).substr(0, cross), size.width, 10) &&
                        parseInto(std::string_view(text).substr(cross + 1), size.height, 10);
    if (!parsed || size.width < smallest || size.width > largest || size.height < smallest ||
        size.height > largest)
        throw CliError(CliError::usage, "--size: '" + text + "' is not WIDTHxHEIGHT with each " +
                                            "side 16 to 8192 pixels");
    return size;
}

// Converts the values in a fixed order, and the first bad one ends the run with its own message.
// Ranges of order and layers are not tested here, and the denoiser and data options are filled in
// by their own convert() afterwards.
CliOptions convert(const TypedOptions& typed) {
    CliOptions options;
    options.inputs = typed.inputs;
    options.input = typed.inputs.front();
    if (typed.samplesGiven->count())
        options.samples = toInt("--samples", typed.samples);
    options.order = toInt("--order", typed.order);
    options.layers = toInt("--layers", typed.layers);
    options.parameter = toDouble("--param", typed.parameter);
    options.output = givenName(typed.outputGiven, typed.output);
    // A dash and a missing -o both become an empty output, so later code has one form of standard
    // output to handle. For --compare the dash is kept, as it means standard input there.
    if (options.output == "-")
        options.output.reset();
    options.compare = givenName(typed.compareGiven, typed.compare);
    options.plot = givenName(typed.plotGiven, typed.plot);
    options.plotTitle = typed.title;
    // Without --size the 1200x430 of CliOptions::Size stays.
    if (typed.sizeGiven->count())
        options.plotSize = toSize(typed.size);
    return options;
}

// Needs typed as well as options, because a title or size that was given can no longer be told
// from the defaults in options alone.
void checkFiles(const CliOptions& options, const TypedOptions& typed) {
    // Standard input can be consumed only once, so two readers cannot both have the whole of it.
    if (options.input == "-" && options.compare == "-")
        throw CliError(CliError::usage, "standard input (-) can serve as INPUT or as --compare, "
                                        "not both");
    // Comes before the other plot checks, so that in a build without the chart any plot option
    // gets this reason and not a complaint about its name or a missing --plot.
    if ((options.plot || typed.titleGiven->count() || typed.sizeGiven->count()) &&
        !PlotFile::available())
        throw CliError(
            CliError::usage,
            "--plot: this wshrink-cli was built without the chart (WSHRINK_BUILD_PLOT=OFF)");
    // Both files are put in place separately, so with one shared name the later would replace the
    // earlier.
    if (options.plot && options.output && FileName::same(*options.plot, *options.output))
        throw CliError(CliError::usage,
                       "--plot and --output name the same file " + FileName::quoted(*options.plot));
    // The ending decides the picture format, so a name without a known one is refused before any
    // file is read.
    if (options.plot && !isPlotName(*options.plot))
        throw CliError(CliError::usage, "--plot: '" + *options.plot + "' must end in .png or .svg");
    if (!options.plot && (typed.titleGiven->count() || typed.sizeGiven->count()))
        throw CliError(CliError::usage, "--title and --size describe the plot: give --plot FILE");
}

} // namespace

// An empty result means that the help or the version went to out and nothing is left to run;
// main() then ends with status 0.
std::optional<CliOptions> CommandLine::parse(int argc, const char* const* argv, std::FILE* out) {
    CLI::App app(description, "wshrink-cli");
    TypedOptions typed;
    declare(app, typed);
    // The three groups of options share one app and must all be declared before parse(), which
    // refuses options it does not know.
    DenoiseCommand::Typed denoising;
    DenoiseCommand::declare(app, denoising);
    DataOptions data;
    DataOptions::declare(app, data);
    app.footer(footerText() + DenoiseCommand::footer() + DataOptions::footer());
    try {
        // CLI11 reports help and version requests as exceptions too. Both types derive from
        // ParseError, so their handlers must stand before the general one, or --help would end as
        // a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), out);
        return std::nullopt;
    } catch (const CLI::CallForVersion& version) {
        std::fprintf(out, "%s\n", version.what());
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw CliError(CliError::usage, std::string(error.what()) + " (see wshrink-cli --help)");
    }
    // This creates the options object; the two conversions after it add their part to the same
    // object, so it has to come first.
    CliOptions options = convert(typed);
    DenoiseCommand::convert(app, denoising, options);
    DataOptions::convert(data, options);
    options.quiet = typed.quiet;
    // convert() above does not set verbose, so this test waits until the other conversions have
    // run.
    if (options.quiet && options.verbose)
        throw CliError(CliError::usage, "--quiet and --verbose exclude each other");
    // Last, so that the checks see the options after all conversions.
    checkFiles(options, typed);
    return options;
}

// Gives code outside this file the same integer rules and the same message as the options
// converted here.
int CommandLine::integerValue(const char* option, const std::string& text) {
    return toInt(option, text);
}

// The counterpart for decimal values, with the same refusal of inf, nan and a decimal comma.
double CommandLine::numberValue(const char* option, const std::string& text) {
    return toDouble(option, text);
}
