/*
 * Turns the argument vector into a CliOptions in three passes. A first pass registers the options
 * with CLI11 and ties them to plain strings, a second makes numbers and optional file names of
 * those strings, and a third checks the file names against each other and against what the build
 * supports. Numbers stay text until the second pass, so their parsing depends neither on the
 * locale nor on CLI11's own conversions. Refusals made here are thrown as CliError with the usage
 * status, while a request for help or the version prints its text and yields no options.
 */
#include "cli/CommandLine.h"

#include "cli/CliError.h"
#include "cli/DataOptions.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr const char* description =
    "wshrink-cli - denoise a one-dimensional signal by wavelet shrinkage\n\n"
    "Reads a sample file, hard-thresholds its detail bands in a periodic Symlet wavelet\n"
    "transform and writes the result in the saved-file format. It runs the same engine as the\n"
    "window: for the same file and parameters, wshrink-cli -n N -k K -l L -p P -o FILE writes\n"
    "the same bytes as the window's Open, Shrinkage and Save.\n";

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
  One number per line in the form 5.000000e-01 followed by a blank, with CR LF line ends. An
  existing file is replaced only once the whole result has been written. Warnings of the engine
  go to standard error. With -c two lines such as
    source: RMSE 9.054694e-02, SNR 10.20 dB
    result: RMSE 3.600895e-02, SNR 18.21 dB
  go to standard output, or to standard error when the result goes to standard output. RMSE is
  the root of the mean squared difference from the reference, SNR ten times the decimal
  logarithm of the reference's energy over the energy of that difference.

Plot:
  --plot draws the window's chart, 1200 x 430 pixels, with no display needed: the source in dark
  blue, the result in red over it and the reference of -c in green on top, against the sample
  index. A name ending in .svg gives an SVG drawing, one ending in .png a PNG image. The picture
  is written only when the result could be written too.

Exit status:
  0 success. 1 an input or output error: a missing or unreadable file, a file with no number,
  a reference of another length, an output that cannot be written. 2 a usage error: an unknown
  option, a value that is not a number, no INPUT. Every error is one line on standard error, and
  no output file is written.

Examples:
  wshrink-cli examples/doppler-noisy.txt -o doppler-denoised.txt
  wshrink-cli -l 3 examples/doppler-noisy.txt -c examples/doppler.txt -o out.txt
  wshrink-cli -l 3 examples/doppler-noisy.txt -c examples/doppler.txt --plot doppler.png
  generate-signal | wshrink-cli -n 512 - > result.txt
)";

// from_chars takes no plus sign, so one in front of a digit or point is dropped.
std::string_view withoutPlus(std::string_view text) {
    // The size test comes first because text[1] is read after it. "+5" becomes "5" and "+.5"
    // becomes ".5", but "+-5" keeps its plus and is then refused by from_chars.
    const bool plus =
        text.size() > 1 && text[0] == '+' && ((text[1] >= '0' && text[1] <= '9') || text[1] == '.');
    return plus ? text.substr(1) : text;
}

// Parses the whole text as a decimal value; false for anything else or out of range.
template <typename T, typename... Format>
bool parseWhole(std::string_view text, T& value, Format... format) {
    // The view shares the memory of text, so nothing is copied and the end pointer below belongs
    // to the same characters.
    const std::string_view digits = withoutPlus(text);
    const char* end = digits.data() + digits.size();
    // The trailing argument is the base for an integer and the chars_format for a floating-point
    // value, which lets one template serve both.
    const auto [stop, error] = std::from_chars(digits.data(), end, value, format...);
    // from_chars is content with a valid beginning, so stop must have reached the end: "12x" stops
    // at the x and fails. A value too large for T fails through the error code.
    return !digits.empty() && error == std::errc() && stop == end;
}

// The option's name serves only the message. "2.5" is refused because parsing stops at the point,
// while "-1" passes: no range is checked here, as negative layer counts have a meaning of their
// own.
int toInt(const char* option, const std::string& text) {
    int value = 0;
    if (!parseWhole(text, value, 10))
        throw CliError(CliError::usage,
                       std::string(option) + ": '" + text + "' is not a valid integer value");
    return value;
}

// Locale-independent on purpose: the decimal point is always the full stop.
double toDouble(const char* option, const std::string& text) {
    double value = 0.0;
    // from_chars also reads "inf" and "nan" as values, hence the separate test for a finite one.
    // "1e999" already fails in parseWhole as out of range.
    if (!parseWhole(text, value, std::chars_format::general) || !std::isfinite(value))
        throw CliError(CliError::usage, std::string(option) + ": '" + text +
                                            "' is not a valid number (the decimal point is a "
                                            "full stop)");
    return value;
}

// Looks at the last four characters without regard to case, so "a.PNG" passes and "a.jpeg" does
// not. The length test keeps size() - 4 from wrapping around for shorter names.
bool isPlotName(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string suffix = name.substr(name.size() - 4);
    // tolower is undefined for negative values other than EOF, and a plain char of a non-ASCII
    // name may be negative, so each one goes through unsigned char.
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".png" || suffix == ".svg";
}

// Tells an option left out from one given with an empty text: the first yields nothing, and the
// second is an error instead of passing for the default.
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
    // The defaults are text as well and go through the same conversion as typed values. The other
    // strings start empty and count only if their option was given.
    std::string samples, order = "8", layers = "1", parameter = "4.0", output, compare, plot;
    // Set by declare, so convert may run only after it. They point at options the CLI::App owns,
    // which must therefore still exist when convert asks for their count().
    const CLI::Option *samplesGiven, *outputGiven, *compareGiven, *plotGiven;
    DataOptions data;
};

// CLI11 keeps references to the members of typed and writes to them during parsing, so typed must
// stay in place until app.parse has returned.
void declare(CLI::App& app, TypedOptions& typed) {
    app.footer(footer);
    app.set_version_flag("--version", std::string("wshrink-cli ") + WSHRINK_VERSION,
                         "Print the version and exit");
    app.get_formatter()->column_width(26);
    // Binding a vector lets the positional argument take several files. Being required, it leaves
    // at least one entry after a successful parse, which convert relies on when it takes the
    // front.
    app.add_option("INPUT", typed.inputs,
                   "The file to denoise (- for standard input); with several, -o names a "
                   "directory")
        ->required()
        ->type_name("");
    // The option is remembered because the number of samples has no default text: only its count()
    // tells whether -n was given. Order, layers and parameter need no such pointer.
    typed.samplesGiven = app.add_option("-n,--samples", typed.samples,
                                        "Number of samples (default: every number the file holds)")
                             ->type_name("N");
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
    typed.plotGiven = app.add_option("--plot", typed.plot,
                                     "Draw source, result and reference to a .png or .svg file")
                          ->type_name("FILE");
    DataOptions::declare(app, typed.data);
}

CliOptions convert(const TypedOptions& typed) {
    CliOptions options;
    options.inputs = typed.inputs;
    options.input = typed.inputs.front();
    // Without -n the text is empty and toInt would refuse it, so samples stays unset, which means
    // every number the file holds.
    if (typed.samplesGiven->count())
        options.samples = toInt("--samples", typed.samples);
    options.order = toInt("--order", typed.order);
    options.layers = toInt("--layers", typed.layers);
    options.parameter = toDouble("--param", typed.parameter);
    options.output = givenName(typed.outputGiven, typed.output);
    // "-o -" thus ends up the same as no -o at all, and later code has one case for standard
    // output. The compare name keeps its "-", which stands for standard input there.
    if (options.output == "-")
        options.output.reset();
    options.compare = givenName(typed.compareGiven, typed.compare);
    options.plot = givenName(typed.plotGiven, typed.plot);
    DataOptions::convert(typed.data, options);
    return options;
}

void checkFiles(const CliOptions& options) {
    if (options.input == "-" && options.compare == "-")
        throw CliError(CliError::usage, "standard input (-) can serve as INPUT or as --compare, "
                                        "not both");
    // Comes before the test of the build, so a name with a wrong suffix gets the same message
    // whether or not the chart is built in.
    if (options.plot && !isPlotName(*options.plot))
        throw CliError(CliError::usage, "--plot: '" + *options.plot + "' must end in .png or .svg");
#ifndef WSHRINK_WITH_PLOT
    if (options.plot)
        throw CliError(
            CliError::usage,
            "--plot: this wshrink-cli was built without the chart (WSHRINK_BUILD_UI=OFF)");
#endif
}

} // namespace

std::optional<CliOptions> CommandLine::parse(int argc, const char* const* argv, std::FILE* out) {
    CLI::App app(description, "wshrink-cli");
    TypedOptions typed;
    declare(app, typed);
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
    // Runs while app is still in scope, since typed points into it.
    const CliOptions options = convert(typed);
    checkFiles(options);
    return options;
}
