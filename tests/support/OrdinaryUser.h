#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Checks of what an ordinary user may not do, which root would pass by its privileges alone: run
// as root, they run in a child process that has become the user nobody, who is given the test's
// folder first; run as anyone else, they run as they are.
class OrdinaryUser {
public:
    // nobody's user and group, or -1 where the system has no such user.
    static uid_t uid() {
        const passwd* entry = getpwnam("nobody");
        return entry ? entry->pw_uid : static_cast<uid_t>(-1);
    }
    static gid_t gid() {
        const passwd* entry = getpwnam("nobody");
        return entry ? entry->pw_gid : static_cast<gid_t>(-1);
    }

    // Drops root's privileges for good in this process (a child's); false where that failed.
    static bool become() {
        return setgroups(0, nullptr) == 0 && setgid(gid()) == 0 && setuid(uid()) == 0;
    }

    // Runs body as an ordinary user, its failures reported as the test's.
    static void run(const std::string& folder, const std::function<void()>& body) {
        if (geteuid() != 0) {
            body();
            return;
        }
        ASSERT_NE(uid(), static_cast<uid_t>(-1)) << "no user nobody to run as";
        ASSERT_EQ(chown(folder.c_str(), uid(), gid()), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!become())
                _exit(125);
            body();
            std::fflush(nullptr);
            _exit(testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the checks run as nobody failed (status " << status << ")";
    }
};
