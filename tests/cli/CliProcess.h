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

// Set-up of a child process: the largest file it may write (0: no limit), and descriptors to take
// as its standard input (-1: the given text), standard output and standard error (-1: captured).
struct ProcessSetup {
    rlim_t fileSize = 0;
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
};

// Runs a program in a directory with the given standard input and collects its exit status and
// what it wrote to standard output and standard error.
class CliProcess {
public:
    struct Outcome {
        int status = -1;
        std::string out;
        std::string err;
    };

    static Outcome run(const std::string& program, const std::vector<std::string>& args,
                       const std::string& directory, const std::string& input = "",
                       const ProcessSetup& setup = {}) {
        const std::filesystem::path work = std::filesystem::temp_directory_path();
        const std::string stem = (work / ("wshrink-cli-test-" + std::to_string(getpid()))).string();
        const std::string inName = stem + ".in", outName = stem + ".out", errName = stem + ".err";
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
            if (chdir(directory.c_str()) != 0)
                _exit(126);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        int wstatus = 0;
        waitpid(child, &wstatus, 0);
        Outcome outcome{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus),
                        slurp(outName), slurp(errName)};
        for (const std::string& name : {inName, outName, errName})
            std::remove(name.c_str());
        return outcome;
    }

private:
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
