/*
 * Checks what the program says about itself: the help, the version line and the bash completion.
 * The help text is the reference for the completion. helpLines() turns it into a map from option
 * to help line, and the last test compares the map's keys with the words that the completion
 * offers in a real bash. It then reads the completion script as text and looks up its fixed values
 * in the same map.
 */
#include "cli/plot/PlotFile.h"
#include "tests/cli/CliFixture.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace wshrink;

namespace {

class HelpTest : public CliFixture {};

TEST_F(HelpTest, HelpNamesEveryOptionAndWhatTheProgramDoes) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const CliProcess::Outcome outcome = cli({flag});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        for (const char* text :
             {"Usage: wshrink-cli [OPTIONS] INPUT", "-n,--samples N", "-k,--order K",
              "-l,--layers L", "-p,--param P", "-o,--output FILE", "-c,--compare FILE", "--version",
              "Input:", "Shrinkage:", "Output:", "Exit status:", "Examples:"})
            EXPECT_NE(outcome.out.find(text), std::string::npos) << text;
        // A build without the chart offers no plot.
        for (const char* text : {"--plot FILE", "--title TEXT", "--size WxH", "Plot:"})
            EXPECT_EQ(outcome.out.find(text) != std::string::npos, PlotFile::available()) << text;
    }
}

TEST_F(HelpTest, VersionIsTheProjectVersion) {
    const CliProcess::Outcome outcome = cli({"--version"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "wshrink-cli " WSHRINK_VERSION "\n");
    EXPECT_EQ(outcome.err, "");
}

// The option lines of --help: "  -n,--samples N   Number of samples ..." gives -n and --samples.
std::map<std::string, std::string> helpLines(const std::string& help) {
    std::map<std::string, std::string> lines;
    // Groups 1 and 2 take a short option and the long one that may follow it; group 3 takes a long
    // option that stands alone.
    const std::regex line(R"(^  (-[a-z]),?(--[a-z-]+)?.*$|^  (--[a-z-]+) .*$)");
    std::istringstream text(help);
    // A line also needs two adjacent spaces after its indent, the gap before a description;
    // searching from 3 passes over the indent itself. Both names of an option map to the same
    // whole line.
    for (std::string l; std::getline(text, l);)
        if (std::smatch m; std::regex_match(l, m, line) && l.find("  ", 3) != std::string::npos)
            for (const int group : {1, 2, 3})
                if (m[group].matched)
                    lines[m[group]] = l;
    return lines;
}

// The completion reads the options from --help itself; the values it offers for the options of
// a fixed set are each in that option's help line.
TEST_F(HelpTest, TheBashCompletionOffersEveryOptionAndTheValuesTheHelpNames) {
    const std::string help = cli({"--help"}).out;
    const std::map<std::string, std::string> options = helpLines(help);
    // An empty or badly parsed help would let the loop over the options pass with nothing checked.
    ASSERT_GT(options.size(), 30u);
    // Sets by hand what bash sets when Tab is pressed after a lone "-", then prints the offers one
    // per line.
    const std::string script =
        "source '" WSHRINK_COMPLETION "'; COMP_WORDS=('" WSHRINK_CLI
        "' -); COMP_CWORD=1; _wshrink_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const CliProcess::Outcome offered = CliProcess::run("/bin/bash", {"-c", script}, dir.file(""));
    std::set<std::string> words;
    std::istringstream lines(offered.out);
    for (std::string word; std::getline(lines, word);)
        words.insert(word);
    for (const auto& [option, line] : options)
        EXPECT_TRUE(words.count(option)) << option;

    std::ifstream file(WSHRINK_COMPLETION);
    const std::string completion((std::istreambuf_iterator<char>(file)), {});
    const std::regex fixed(R"re((--[a-z-]+)\) COMPREPLY=\(\$\(compgen -W "([^"]*)")re");
    int sets = 0;
    for (std::sregex_iterator m(completion.begin(), completion.end(), fixed), end; m != end; ++m) {
        ++sets;
        const std::string option = (*m)[1];
        ASSERT_TRUE(options.count(option)) << option;
        std::istringstream values((*m)[2].str());
        for (std::string value; values >> value;) {
            // Values may stand in single quotes inside the word list; the help is searched for
            // them without the quotes.
            value.erase(std::remove(value.begin(), value.end(), '\''), value.end());
            EXPECT_NE(options.at(option).find(value), std::string::npos) << option << " " << value;
        }
    }
    // Guards the pattern: if the script were worded differently and nothing matched, the loop
    // would check nothing.
    EXPECT_GE(sets, 8);
}

} // namespace
