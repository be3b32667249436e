#pragma once

#include "support/TestSupport.h"
#include "tests/cli/CliProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// A named run of wshrink-cli that must fail, for tables of cases. Every case names the output
// out.txt, which must not appear.
struct FailingRun {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* message; // one line: "wshrink-cli: " followed by this text and more
};

// A temporary working directory for wshrink-cli, which the program runs in.
class CliFixture : public testing::Test {
protected:
    CliProcess::Outcome cli(const std::vector<std::string>& args, const std::string& input = "",
                            const ProcessSetup& setup = {}) const {
        return CliProcess::run(WSHRINK_CLI, args, dir.file(""), input, setup);
    }

    pid_t start(const std::vector<std::string>& args, const ProcessSetup& setup = {}) const {
        return CliProcess::start(WSHRINK_CLI, args, dir.file(""), "", setup);
    }

    // The names in the working directory, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("")))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string write(const std::string& name, const std::string& bytes) const {
        return dir.write(name, bytes);
    }
    std::string read(const std::string& name) const { return TempDir::read(dir.file(name)); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

    // A run that must fail: the status, one line on standard error starting "wshrink-cli: "
    // and message, nothing on standard output and no out.txt.
    void expectFailure(const std::vector<std::string>& args, int status,
                       const std::string& message) const {
        const CliProcess::Outcome outcome = cli(args);
        EXPECT_EQ(outcome.status, status);
        EXPECT_EQ(outcome.err.rfind("wshrink-cli: " + message, 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(exists("out.txt"));
    }

    void expectFailures(std::span<const FailingRun> runs) const {
        for (const FailingRun& run : runs) {
            SCOPED_TRACE(run.what);
            expectFailure(run.args, run.status, run.message);
        }
    }

    TempDir dir;
};
