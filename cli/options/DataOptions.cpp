/*
 * Declares the command-line options for tables, sound files, batches and output precision, and
 * turns what was typed into CliOptions. The parser fills a DataOptions with raw texts and flags;
 * convert then checks them one after another and stores the converted values. Values are judged
 * here rather than by the parser, so a bad one ends in a CliError with the usage status. The
 * checks on several inputs come last and read the inputs, output, compare and plot fields, which
 * convert does not set itself, so the caller has to fill those first.
 */
#include "cli/options/DataOptions.h"

#include "cli/options/CommandLine.h"
#include "io/CellText.h"
#include "io/CliError.h"
#include "io/FileName.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>

using namespace wshrink;

namespace {

// As a raw literal it keeps the line breaks and indentation it has here. It restates rules that
// code enforces, such as the words --missing takes, so a change to such a rule needs a change here
// too.
constexpr const char* help = R"(
Tables:
  A .csv or .tsv file, or one whose first lines form a table (two or more lines of the same
  number of cells, split at commas, semicolons, tabs or blanks), is read as a table; so is every
  file with --format table or a table option. A first line with text is its header. Every
  column of numbers is denoised, except a time or index column first (named t, time, date,
  index, sample, ... or only growing), which is kept as it is; --column chooses the columns by
  name or number (from 1), the others are kept. A table split at semicolons, tabs or blanks
  whose numbers have a decimal comma (1,5) is read so, and so is a .csv split at semicolons;
  --decimal-comma says so for any table. The result keeps the table's lines, header,
  delimiter, decimal mark and kept cells, with LF line ends. A cell that is not a number, and
  an empty cell or NaN without --missing interpolate, is an error that names its line and
  column; so is a quoted cell that holds a line break, which is not read. A sample file whose
  numbers stop at such text is read up to it, as above, with a warning.

Sound files:
  WAV, FLAC and Ogg files (by name or contents) are read through libsndfile; every channel, or
  the one of --channel, is denoised and the result keeps the file's encoding and sample rate.
  Integer samples are rounded back to their depth; those beyond full scale are clipped, and
  their count reported.

Output formats:
  The result takes the format that -o names: .csv or .tsv a table (split at commas or tabs),
  .wav, .flac, .ogg or .oga a sound file (at the input's rate, in its encoding where that
  container takes it), .txt or no suffix text: a table in its own shape, else a sample file,
  which holds one channel. Other names, standard output and the files of a batch keep the
  input's format. A sample file or table has no sample rate and cannot become a sound file.
  -c and --plot take tables and sound files too: -c scores each denoised column or channel
  against the same one of the reference, --plot draws the one chosen by --column or --channel.

Several files:
  wshrink-cli [OPTIONS] FILE... -o DIR writes each result to DIR under its file's name, with -j
  files at once (one per core by default). A file that fails is reported and the others go on;
  the exit status is then 1. A terminal shows the progress on standard error.
)";

// Marked noreturn because callers go on as if the value were good: delimiterOf and convert use
// their map iterator right after a refusal, with no else branch.
[[noreturn]] void refuse(const std::string& message) {
    throw CliError(CliError::usage, message);
}

char delimiterOf(const std::string& text) {
    // A tab can be typed as the character itself, as a word, or as a backslash and a t, which is
    // what a shell passes on for a plainly quoted \t.
    static const std::map<std::string, char> names{{",", ','},
                                                   {";", ';'},
                                                   {"\t", '\t'},
                                                   {"\\t", '\t'},
                                                   {"tab", '\t'},
                                                   {" ", CellText::blanks},
                                                   {"blank", CellText::blanks},
                                                   {"space", CellText::blanks}};
    const auto found = names.find(text);
    if (found == names.end())
        refuse("--delimiter: '" + text + "' must be , ; tab or blank");
    return found->second;
}

int jobsOf(const std::string& text) {
    const int jobs = CommandLine::integerValue("--jobs", text);
    // Zero passes, since it is the text that data.jobs starts with when --jobs is not typed. Text
    // that is no integer has already been refused by integerValue.
    if (jobs < 0)
        refuse("--jobs: '" + text + "' is not a count of files at once");
    return jobs;
}

bool isDirectory(const std::string& path) {
    struct stat status;
    // stat follows symbolic links, so a link to a directory counts as one; a path that does not
    // exist makes stat fail and gives false.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether a single INPUT goes into the directory that -o names, as several would.
bool oneIntoDirectory(const CliOptions& options) {
    // The order matters: options.output is tested before the last term dereferences it, and the
    // file system is asked only when everything else fits.
    return options.inputs.size() == 1 && options.inputs[0] != "-" && options.output &&
           !options.compare && !options.plot && isDirectory(*options.output);
}

void checkSeveral(CliOptions& options) {
    options.intoDirectory = options.inputs.size() > 1 || oneIntoDirectory(options);
    // The flag above is set for any number of inputs, but the refusals below concern two or more:
    // a lone input may be standard input, and may be compared or plotted.
    if (options.inputs.size() < 2)
        return;
    // A missing -o and one that is no directory share this refusal; only the latter adds the path
    // to the message.
    if (!options.output || !isDirectory(*options.output))
        refuse("several INPUTs need -o DIR, an existing directory" +
               (options.output ? ": " + FileName::quoted(*options.output) + " is none"
                               : std::string()));
    if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 0)
        refuse("standard input (-) cannot be one of several INPUTs");
    if (options.compare || options.plot)
        refuse("--compare and --plot take one INPUT");
}

} // namespace

const char* DataOptions::footer() {
    return help;
}

void DataOptions::declare(CLI::App& app, DataOptions& data) {
    const char* group = "Tables, sound files, several files";
    // Each value is bound as text to a field of data, so data must stay in place until parsing is
    // over.
    const auto option = [&](const char* name, std::string& text, const char* help,
                            const char* type) {
        return app.add_option(name, text, help)->type_name(type)->group(group);
    };
    option("--format", data.format, "auto (default), samples, table or audio", "F");
    // The option's pointer is kept so that convert can tell a typed empty value from an option
    // left out; the text is empty in both cases. It points into app, which must therefore outlive
    // convert.
    data.delimiterGiven =
        option("--delimiter", data.delimiter, "Table delimiter: , ; tab or blank", "D");
    app.add_flag("--header", data.header, "The table's first line is a header")->group(group);
    app.add_flag("--no-header", data.noHeader, "The table has no header")->group(group);
    app.add_flag("--decimal-comma", data.decimalComma,
                 "The table's numbers have a decimal comma (1,5)")
        ->group(group);
    // The comma splits one argument into entries: --column 1,3 stores "1" and "3".
    app.add_option("--column", data.columns, "Table columns to denoise, by name or number")
        ->delimiter(',')
        ->type_name("C")
        ->group(group);
    data.channelGiven = option("--channel", data.channel,
                               "Sound file channel to denoise, from 1 (default: every one)", "N");
    option("--missing", data.missing,
           "error (default) or interpolate: empty cells and NaN in a table", "M");
    data.precisionGiven = option("--precision", data.precision,
                                 "Digits of the result, 1 to 17, or full (shortest exact); LF "
                                 "line ends",
                                 "N");
    option("-j,--jobs", data.jobs, "Files at once with several INPUTs (default: cores)", "N");
}

void DataOptions::convert(const DataOptions& data, CliOptions& options) {
    using Kind = FileFormat::Kind;
    // The word auto maps to an empty optional, so it leaves options.format without a kind, while
    // an unknown word is not found at all and is refused.
    static const std::map<std::string, std::optional<Kind>> formats{{"auto", std::nullopt},
                                                                    {"samples", Kind::samples},
                                                                    {"table", Kind::table},
                                                                    {"audio", Kind::audio}};
    const auto format = formats.find(data.format);
    if (format == formats.end())
        refuse("--format: '" + data.format + "' must be auto, samples, table or audio");
    options.format = format->second;
    if (data.missing != "error" && data.missing != "interpolate")
        refuse("--missing: '" + data.missing + "' must be error or interpolate");
    if (data.header && data.noHeader)
        refuse("--header and --no-header exclude each other");
    if (data.delimiterGiven->count())
        options.delimiter = delimiterOf(data.delimiter);
    // Looks at the stored delimiter, so it has to follow the assignment above. With
    // --decimal-comma, --delimiter ';' passes and --delimiter ',' does not.
    if (data.decimalComma && options.delimiter == ',')
        refuse("--decimal-comma and --delimiter ',' exclude each other: 1,5 would be two cells");
    options.decimalComma = data.decimalComma;
    // Three outcomes: --header stores true, --no-header stores false because data.header is then
    // unset, and with neither flag options.header stays as it was.
    if (data.header || data.noHeader)
        options.header = data.header;
    options.columns = data.columns;
    options.interpolate = data.missing == "interpolate";
    // Precision::parse reports a bad text by an empty result instead of throwing, hence the test
    // after it.
    if (data.precisionGiven->count()) {
        options.precision = Precision::parse(data.precision);
        if (!options.precision)
            refuse("--precision: '" + data.precision +
                   "' must be full or a count of digits from 1 to 17");
    }
    if (data.channelGiven->count()) {
        // Channels count from 1, so 0 is refused along with negative numbers.
        options.channel = CommandLine::integerValue("--channel", data.channel);
        if (*options.channel < 1)
            refuse("--channel: '" + data.channel + "' is not a channel number (from 1)");
    }
    options.jobs = jobsOf(data.jobs);
    checkSeveral(options);
}
