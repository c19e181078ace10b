// The files that the programs keep and write (POSIX), at the bottom of every
// layer that touches a file: a file replaced whole or not at all, a file read
// whole up to a size, and an exclusive lock held across a read and a write.
// Names are the system's bytes throughout; every failure is reported with the
// system's reason.
#pragma once

#include "stores/message_error.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace drivolan {

// Replaces the file at `path` by `data`.
//
// A regular file (or a missing one) is replaced whole: `data` goes to a
// temporary file ".NAME.XXXXXX" in the same folder, which is flushed to disk
// and renamed over the file, and then the folder is flushed, so that a crash or
// a failed write leaves the old file or the new one whole, never a part. A
// symbolic link is followed to its target, which is replaced (or created); the
// link stays. The new file keeps the permissions of the old one (and its owner
// where the system allows); a new file gets 0666 less the umask.
//
// A target that is no regular file is never renamed over: a FIFO and a
// character device (a terminal, /dev/null, /dev/stdout on a pipe) are written
// directly, as a shell's redirection writes them; a folder, a block device
// and a socket are refused.
//
// `beforeRename`, when given, runs with the temporary file's name after it is
// flushed and before the rename; an exception from it removes the temporary
// file and leaves the target as it was (for tests). Returns the reason of a
// failure, or nothing.
Problem ReplaceFile(const std::string &path, std::string_view data,
                    const std::function<void(const std::string &)> &beforeRename = {});

// A whole file read by ReadFile.
struct FileContent {
    std::string text;
    // The reason why it could not be read, or empty.
    std::string problem;
    // The errno of that reason, or 0 (also for a file of the wrong kind).
    int error = 0;
    // The file holds more than the limit; `text` holds the first bytes only.
    bool tooLarge = false;
};

// Reads the file at `path`, up to `limit` bytes. A FIFO or a character
// device is read to its end or to the limit (so /dev/zero ends at the limit);
// with `regularOnly`, anything but a regular file is refused without being
// read (a FIFO without a writer would wait for ever). A folder is refused
// with the system's reason, "Is a directory".
FileContent ReadFile(const std::string &path, std::size_t limit, bool regularOnly = false);

// An exclusive lock on a lock file (flock): held by one FileLock of one
// process at a time, whichever process or thread holds the others, and given
// back when its holder ends, even by a crash.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock() { release(); }

    // Creates the lock file if needed and takes the lock, waiting up to
    // `wait` while another holds it. Returns 0, or the errno of the failure:
    // EWOULDBLOCK when the wait ran out.
    int acquire(const std::string &path, std::chrono::milliseconds wait);
    bool held() const { return descriptor_ >= 0; }
    void release();

private:
    int descriptor_ = -1;
};

// Renames the file at `path` to the first free name "PATH.unreadable-N"
// (N from 1), so that a file the program cannot read is kept for its owner
// while a new one takes its place. The caller holds the lock that every
// writer of the file takes, so the free name stays free. Returns the new
// name, or an empty one with the reason of the failure in `problem`.
std::string MoveAside(const std::string &path, std::string &problem);

// The system's reason for an errno value.
std::string SystemReason(int error);

} // namespace drivolan
