#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Set-up of a child process: the largest file it may write (0: no limit), descriptors to take as
// its standard input (-1: the given text), standard output (-1: captured, closedOutput: none) and
// standard error (-1: captured), and variables to set in its environment.
struct ProcessSetup {
    static constexpr int closedOutput = -2;
    rlim_t fileSize = 0;
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
    std::vector<std::pair<std::string, std::string>> environment{};
};

// Runs a program in a directory with the given standard input and collects its exit status and
// what it wrote to standard output and standard error.
class CliProcess {
public:
    struct Outcome {
        int status = -1;
        std::string out;
        std::string err;
        long maxResidentKilobytes = 0;
    };

    static Outcome run(const std::string& program, const std::vector<std::string>& args,
                       const std::string& directory, const std::string& input = "",
                       const ProcessSetup& setup = {}) {
        return wait(start(program, args, directory, input, setup));
    }

    // start() and wait() apart, for a test that acts on the running child.
    static pid_t start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& directory, const std::string& input = "",
                       const ProcessSetup& setup = {}) {
        const std::string inName = stem() + ".in", outName = stem() + ".out",
                          errName = stem() + ".err";
        std::ofstream(inName, std::ios::binary) << input;
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            if (setup.standardInput >= 0)
                dup2(setup.standardInput, STDIN_FILENO);
            else
                redirect(inName, STDIN_FILENO, O_RDONLY);
            if (setup.standardOutput >= 0)
                dup2(setup.standardOutput, STDOUT_FILENO);
            else if (setup.standardOutput == ProcessSetup::closedOutput)
                close(STDOUT_FILENO);
            else
                redirect(outName, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
            if (setup.standardError >= 0)
                dup2(setup.standardError, STDERR_FILENO);
            else
                redirect(errName, STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
            if (setup.fileSize > 0) {
                // The limit must fail the write, not kill the process.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{setup.fileSize, setup.fileSize};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            for (const auto& [name, value] : setup.environment)
                setenv(name.c_str(), value.c_str(), 1);
            if (chdir(directory.c_str()) != 0)
                _exit(126);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        return child;
    }

    static Outcome wait(pid_t child) {
        int wstatus = 0;
        rusage usage{};
        wait4(child, &wstatus, 0, &usage);
        const std::string inName = stem() + ".in", outName = stem() + ".out",
                          errName = stem() + ".err";
        Outcome outcome{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus),
                        slurp(outName), slurp(errName), usage.ru_maxrss};
        for (const std::string& name : {inName, outName, errName})
            std::remove(name.c_str());
        return outcome;
    }

private:
    static std::string stem() {
        const std::filesystem::path work = std::filesystem::temp_directory_path();
        return (work / ("wshrink-cli-test-" + std::to_string(getpid()))).string();
    }

    static void redirect(const std::string& name, int target, int flags) {
        const int fd = open(name.c_str(), flags, 0644);
        if (fd < 0 || dup2(fd, target) < 0)
            _exit(125);
        close(fd);
    }

    static std::string slurp(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};
