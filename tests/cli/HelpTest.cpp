#include "cli/plot/PlotFile.h"
#include "tests/cli/CliFixture.h"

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

} // namespace
