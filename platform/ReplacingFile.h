#pragma once

#include <string>

namespace wshrink {

// A save that leaves the old file or the new one, never a half: the new contents are written
// beside the target and take its place only once whole and flushed to the disk.
//
// Opening follows a symbolic link to the file it names (the link stays a link) and refuses what
// the shell's `>` refuses: a directory (EISDIR) or an existing file the process may not write
// (EACCES, EROFS). A link in a sticky folder that everyone may write (such as /tmp) is followed
// only where it belongs to this process's user or to the folder's owner, as the kernel's
// protected_symlinks rule has it: another user's link there fails with EACCES, dangling or not,
// and nothing is written or created. The new contents go into an unnamed file (O_TMPFILE) in the
// target's directory where the file system has them, and into a hidden named one otherwise, which
// is removed again on SIGINT, SIGTERM, SIGHUP and SIGPIPE where those have their default action;
// such files that a run killed outright left behind (of this user, named by a process that no
// longer exists) are removed by the next save that names one in the same folder. The new file gets
// the mode of the file it replaces (0666 less the umask for a new name) and its owner and group.
//
// Where a replacement cannot keep the target what it was (its directory is not writable, it has
// other hard links, its owner or group cannot be set by this process, it is no regular file such
// as a device or a pipe) the target itself is truncated and written, as an editor does.
//
// Saving is two steps, so that two files can be made ready before either takes its place:
// prepare() flushes the contents to the disk and names the new file (an unnamed one for a name
// that was free is linked to that name by commit() in one step); commit() moves it into place and
// flushes the directory. Destroying the object before commit() abandons the new contents and
// removes the new file. Every failure keeps the reason (an errno value) in error().
class ReplacingFile {
public:
    enum class Naming {
        Unnamed,        // an unnamed file where the system has them
        NamedWithSuffix // a hidden name ending in the target's suffix, for writers that need one
    };

    explicit ReplacingFile(const std::string& name, Naming naming = Naming::Unnamed);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return fd >= 0; }
    // The open file, for writing; valid until commit() or destruction.
    int descriptor() const { return fd; }
    // A name under which the new contents can be opened afresh, for writers that take a name.
    std::string writePath() const;
    // True when the target is written in place (see above).
    bool inPlace() const { return writesInPlace; }

    bool prepare();
    bool commit();

    // For a caller that flushes many files at once (a batch): prepare() then only starts writing
    // the contents out to the disk, and commit() leaves the directory unflushed. The caller must
    // call finishWriteOut() after prepare(), then flush the file system (its journal and the disk
    // cache, as an fsync of another file does), and only then commit(), so that a name never
    // appears before its contents are durable. The writer goes on while the disk writes.
    void deferFlushes() { deferred = true; }
    // Waits until the contents are written out to the disk (not yet flushed from its cache).
    bool finishWriteOut();
    int error() const { return errorNumber; }

private:
    bool open(Naming naming);
    bool openInPlace();
    bool openBeside(Naming naming, bool exists, unsigned mode, unsigned owner, unsigned group);
    bool openNamed(bool withSuffix);
    // Links the unnamed file to a hidden name beside the target.
    bool nameHidden();
    // sync_file_range with the given flags.
    bool writeOut(unsigned how);
    bool fail(int number);

    std::string target; // the file to replace, symbolic links resolved
    std::string hidden; // the new file's name beside the target, once it has one
    int fd = -1;
    bool writesInPlace = false;
    bool prepared = false;
    bool deferred = false;
    bool fresh = false; // the target did not exist when opened
    int errorNumber = 0;
};

} // namespace wshrink
