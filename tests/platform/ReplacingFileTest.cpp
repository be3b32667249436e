#include "platform/ReplacingFile.h"
#include "platform/CrLf.h"
#include "platform/TextModeWriter.h"
#include "support/OrdinaryUser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace wshrink;

namespace {

struct stat statusOf(const std::string& name) {
    struct stat status {};
    lstat(name.c_str(), &status);
    return status;
}

bool save(const std::string& name, const std::string& text) {
    TextModeWriter file(name.c_str(), TextModeWriter::Mode::Replace);
    if (file.isOpen()) {
        const std::string lines = withCrLf(text);
        lines.copy(file.room(lines.size()), lines.size());
        file.commit(lines.size());
    }
    return file.finish();
}

std::vector<std::string> namesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A new name, an existing file and the file behind a symbolic link are all replaced by a new
// file (a new inode) that takes the place only when whole; the link stays a link.
TEST(ReplacingFile, ReplacesByANewFileAlsoThroughALink) {
    TempDir dir;
    const std::string real = dir.write("real.txt", "old\n");
    ASSERT_EQ(symlink("real.txt", dir.file("link.txt").c_str()), 0);
    const ino_t before = statusOf(real).st_ino;
    ASSERT_TRUE(save(dir.file("link.txt"), "new\n"));
    EXPECT_TRUE(S_ISLNK(statusOf(dir.file("link.txt")).st_mode));
    EXPECT_EQ(TempDir::read(real), "new\r\n");
    EXPECT_NE(statusOf(real).st_ino, before);

    ASSERT_EQ(symlink("made.txt", dir.file("dangling.txt").c_str()), 0);
    ASSERT_TRUE(save(dir.file("dangling.txt"), "made\n"));
    EXPECT_EQ(TempDir::read(dir.file("made.txt")), "made\r\n");
    EXPECT_EQ(namesIn(dir),
              (std::vector<std::string>{"dangling.txt", "link.txt", "made.txt", "real.txt"}));
}

// Until commit() the target is what it was and the new contents have no name that shows; an
// abandoned replacement leaves nothing.
TEST(ReplacingFile, TheTargetChangesOnlyOnCommit) {
    TempDir dir;
    const std::string name = dir.write("out.txt", "old");
    {
        ReplacingFile file(name);
        ASSERT_TRUE(file.isOpen());
        ASSERT_EQ(::write(file.descriptor(), "new", 3), 3);
        ASSERT_TRUE(file.prepare());
        EXPECT_EQ(TempDir::read(name), "old");
    }
    EXPECT_EQ(TempDir::read(name), "old");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"out.txt"});
    for (const auto naming :
         {ReplacingFile::Naming::Unnamed, ReplacingFile::Naming::NamedWithSuffix}) {
        ReplacingFile file(name, naming);
        ASSERT_EQ(::write(file.descriptor(), "new", 3), 3);
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(TempDir::read(name), "new");
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"out.txt"});
    }
}

// A name that was free when the save began gets the new file on commit, and so does one that
// another program has taken in the meantime: it is replaced, never written into.
TEST(ReplacingFile, ANameTakenWhileSavingIsReplacedOnCommit) {
    TempDir dir;
    const std::string name = dir.file("out.txt");
    for (const bool taken : {false, true}) {
        std::filesystem::remove(name);
        ReplacingFile file(name);
        ASSERT_EQ(::write(file.descriptor(), "new", 3), 3);
        ASSERT_TRUE(file.prepare());
        EXPECT_FALSE(std::filesystem::exists(name));
        if (taken)
            dir.write("out.txt", "theirs");
        ASSERT_TRUE(file.commit()) << taken;
        EXPECT_EQ(TempDir::read(name), "new");
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"out.txt"});
    }
}

// The new file keeps the old one's mode and, where the process may set them, owner and group.
TEST(ReplacingFile, KeepsModeOwnerAndGroup) {
    TempDir dir;
    const std::string name = dir.write("out.txt", "old");
    ASSERT_EQ(chmod(name.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(name.c_str(), 4321, 4322), 0);
    }
    ASSERT_TRUE(save(name, "new"));
    const struct stat status = statusOf(name);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 4322u);
    }
}

// A file with other hard links is written in place, so that every name sees the new contents.
TEST(ReplacingFile, WritesAFileWithOtherLinksInPlace) {
    TempDir dir;
    const std::string name = dir.write("out.txt", "old");
    ASSERT_EQ(link(name.c_str(), dir.file("other.txt").c_str()), 0);
    ReplacingFile file(name);
    EXPECT_TRUE(file.inPlace());
    ASSERT_EQ(::write(file.descriptor(), "new", 3), 3);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(TempDir::read(dir.file("other.txt")), "new");
    EXPECT_EQ(statusOf(name).st_nlink, 2u);
}

// What the shell's `>` refuses is refused: a directory, a file the process may not write; and a
// file in a directory closed to writing is written in place. Run as an ordinary user.
TEST(ReplacingFile, RefusesWhatTheShellRefuses) {
    TempDir dir;
    OrdinaryUser::run(dir.file(""), [&] {
        mkdir(dir.file("folder").c_str(), 0755);
        ReplacingFile folder(dir.file("folder"));
        EXPECT_FALSE(folder.isOpen());
        EXPECT_EQ(folder.error(), EISDIR);
        const std::string readOnly = dir.write("read-only.txt", "old");
        chmod(readOnly.c_str(), 0400);
        EXPECT_FALSE(save(readOnly, "new"));
        EXPECT_EQ(TempDir::read(readOnly), "old");
        mkdir(dir.file("closed").c_str(), 0755);
        const std::string inClosed = dir.write("closed/out.txt", "old");
        chmod(dir.file("closed").c_str(), 0555);
        ReplacingFile closed(inClosed);
        EXPECT_TRUE(closed.inPlace());
        ASSERT_EQ(::write(closed.descriptor(), "new", 3), 3);
        EXPECT_TRUE(closed.commit());
        EXPECT_EQ(TempDir::read(inClosed), "new");
        chmod(dir.file("closed").c_str(), 0755);
    });
}

// In a sticky folder that everyone may write, a link is followed only where it is the saver's own
// or the folder owner's: another user's link, dangling or not, is refused and nothing is written
// or made, also for root. Needs root, to give links and the folder to a second user.
TEST(ReplacingFile, FollowsOnlyTrustedLinksInSharedFolders) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link to a second user needs root";
    TempDir dir;
    const std::string real = dir.write("real.txt", "old");
    const std::string shared = dir.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const auto plant = [&](const char* name, const char* to, uid_t owner) {
        const std::string link = dir.file(std::string("shared/") + name);
        EXPECT_EQ(symlink(to, link.c_str()), 0);
        EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
        return link;
    };
    const uid_t nobody = OrdinaryUser::uid();
    const std::string theirs = plant("theirs.txt", "../real.txt", nobody);
    const std::string dangling = plant("dangling.txt", "../made.txt", nobody);
    for (const std::string& link : {theirs, dangling}) {
        SCOPED_TRACE(link);
        ReplacingFile file(link);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.error(), EACCES);
        EXPECT_FALSE(save(link, "new"));
        EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode));
    }
    EXPECT_EQ(TempDir::read(real), "old");
    EXPECT_FALSE(std::filesystem::exists(dir.file("made.txt")));

    EXPECT_TRUE(save(plant("mine.txt", "../real.txt", 0), "mine"));
    EXPECT_EQ(TempDir::read(real), "mine");
    // The folder's owner may leave links in it for others to follow.
    ASSERT_EQ(chown(shared.c_str(), nobody, nobody), 0);
    EXPECT_TRUE(save(theirs, "owner's"));
    EXPECT_EQ(TempDir::read(real), "owner's");
}

// Hidden files of runs that were killed outright are removed by the next save into their folder
// that names one; those of a process still running, of another user or of other kinds stay.
TEST(ReplacingFile, RemovesLeftoversOfDeadRuns) {
    TempDir dir;
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string dead = ".wshrink-save-" + std::to_string(ended) + "-3.txt";
    const std::string alive = ".wshrink-save-" + std::to_string(getppid()) + "-0.txt";
    const std::string deadFolder = ".wshrink-save-" + std::to_string(ended) + "-4";
    dir.write(dead, "half");
    dir.write(alive, "in work");
    mkdir(dir.file(deadFolder).c_str(), 0755);
    std::vector<std::string> kept{".wshrink-save-" + std::to_string(getppid()) + "-0.txt",
                                  deadFolder, "out.txt"};
    if (geteuid() == 0) {
        const std::string othersName = ".wshrink-save-" + std::to_string(ended) + "-5.txt";
        ASSERT_EQ(chown(dir.write(othersName, "theirs").c_str(), OrdinaryUser::uid(), 0), 0);
        kept.push_back(othersName);
    }
    std::sort(kept.begin(), kept.end());
    ReplacingFile file(dir.file("out.txt"), ReplacingFile::Naming::NamedWithSuffix);
    ASSERT_EQ(::write(file.descriptor(), "new", 3), 3);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(namesIn(dir), kept);
}

// The reason of a failure reaches the writer's caller.
TEST(ReplacingFile, AFailureKeepsItsReason) {
    TempDir dir;
    TextModeWriter file(dir.file("missing/out.txt").c_str(), TextModeWriter::Mode::Replace);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.error(), ENOENT);
}

} // namespace
