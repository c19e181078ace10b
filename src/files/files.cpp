#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace drivolan {
namespace {

// Symbolic links followed before giving up, as the system's own limit.
constexpr int kMaxLinks = 40;

bool writeAll(int descriptor, std::string_view data, int &error) {
    while (!data.empty()) {
        const ssize_t written = ::write(descriptor, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The folder part of a path ("dir/" for "dir/name", empty for "name").
std::string folderOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path that `path` names once its symbolic links are followed: a path
// that is no link, which may not exist (a link that points nowhere yet).
// Returns 0 or an errno.
int followLinks(const std::string &path, std::string &target) {
    target = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return 0;
        if (links == kMaxLinks)
            return ELOOP;
        // Some links (those of /proc) state no length of their own.
        std::string link(
            std::max<std::size_t>(static_cast<std::size_t>(status.st_size), PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) == link.size())
            return ENAMETOOLONG;
        link.resize(static_cast<std::size_t>(length));
        target = link.starts_with('/') ? link : folderOf(target) + link;
    }
}

// Writes to a FIFO or a character device in place. A FIFO whose reader has
// gone fails with EPIPE instead of ending the program by SIGPIPE.
std::string writeDirectly(const std::string &path, std::string_view data) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return SystemReason(errno);
    sigset_t pipe{};
    sigset_t previous{};
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending{};
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    int error = 0;
    writeAll(descriptor, data, error);
    if (error == EPIPE && !wasPending) {
        const timespec now{};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (::close(descriptor) != 0 && !error && errno != EINTR)
        error = errno;
    return error ? SystemReason(error) : std::string();
}

} // namespace

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

namespace {

std::string replaceWhole(const std::string &path, std::string_view data,
                         const std::function<void(const std::string &)> &beforeRename) {
    if (path.empty())
        return SystemReason(ENOENT);
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode))
            return SystemReason(EISDIR);
        if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))
            return writeDirectly(path, data);
        if (S_ISBLK(status.st_mode))
            return "it is a block device, which is never written";
        return "it is neither a regular file nor a FIFO nor a character device";
    }
    std::string target;
    if (const int error = followLinks(path, target))
        return SystemReason(error);
    struct stat old {};
    const bool replacing = ::lstat(target.c_str(), &old) == 0;
    if (exists && (!replacing || !S_ISREG(old.st_mode)))
        // A regular file whose link names no path of its own, such as
        // /proc/self/fd/1 on a file that was deleted: written in place.
        return writeDirectly(path, data);
    mode_t mode = 0;
    if (replacing) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const std::string folder = folderOf(target);
    const std::string name = target.substr(folder.size());
    // A name near the system's limit leaves no room for the temporary file's
    // suffix: such a file gets a short temporary name.
    std::string temporary =
        folder + (name.size() + 8 <= NAME_MAX ? "." + name : std::string(".drivolan")) + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return SystemReason(errno);
    int error = 0;
    if (::fchmod(descriptor, mode) != 0) {
        error = errno;
    } else {
        // Keeps the owner of a file replaced by another user (root); where
        // the system refuses, the file becomes the writer's, as any new file.
        if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(descriptor, old.st_uid, old.st_gid) == 0)
            ::fchmod(descriptor, mode); // chown drops the set-id bits
        if (writeAll(descriptor, data, error) && ::fsync(descriptor) != 0)
            error = errno;
    }
    if (::close(descriptor) != 0 && !error && errno != EINTR)
        error = errno;
    if (!error && beforeRename) {
        try {
            beforeRename(temporary);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
    }
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return SystemReason(error);
    }
    // The rename is on disk once its folder is. A file system that cannot
    // flush a folder (EINVAL) has nothing to flush.
    const int folderDescriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        if (::fsync(folderDescriptor) != 0 && errno != EINVAL && errno != EROFS)
            error = errno;
        ::close(folderDescriptor);
    }
    return error ? SystemReason(error) : std::string();
}

} // namespace

Problem ReplaceFile(const std::string &path, std::string_view data,
                    const std::function<void(const std::string &)> &beforeRename) {
    std::string reason = replaceWhole(path, data, beforeRename);
    if (reason.empty())
        return std::nullopt;
    return reason;
}

FileContent ReadFile(const std::string &path, std::size_t limit, bool regularOnly) {
    FileContent content;
    const int descriptor =
        ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    const auto failed = [&](int error) {
        content.error = error;
        content.problem = SystemReason(error);
    };
    if (descriptor < 0) {
        failed(errno);
        return content;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        failed(errno);
    } else if (S_ISDIR(status.st_mode)) {
        failed(EISDIR);
    } else if (regularOnly && !S_ISREG(status.st_mode)) {
        content.problem = "it is not a regular file";
    } else {
        if (S_ISREG(status.st_mode) && status.st_size > 0)
            content.text.reserve(std::min(limit, static_cast<std::size_t>(status.st_size)) + 1);
        char buffer[1 << 16];
        while (content.text.size() <= limit) {
            const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.text.size());
            const ssize_t got = ::read(descriptor, buffer, wanted);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                failed(errno);
                break;
            }
            if (got == 0)
                break;
            content.text.append(buffer, static_cast<std::size_t>(got));
        }
        if (content.text.size() > limit) {
            content.text.resize(limit);
            content.tooLarge = true;
        }
    }
    ::close(descriptor);
    return content;
}

int FileLock::acquire(const std::string &path, std::chrono::milliseconds wait) {
    release();
    // Read only: a lock needs no more, and a lock file left by another user
    // (root) can still be opened.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return errno;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(descriptor);
            return error;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    descriptor_ = descriptor;
    return 0;
}

void FileLock::release() {
    if (descriptor_ >= 0) {
        // Closing the descriptor gives the lock back.
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

std::string MoveAside(const std::string &path, std::string &problem) {
    for (int n = 1;; ++n) {
        const std::string aside = path + ".unreadable-" + std::to_string(n);
        struct stat status {};
        if (::lstat(aside.c_str(), &status) == 0)
            continue;
        if (errno != ENOENT || ::rename(path.c_str(), aside.c_str()) != 0) {
            problem = SystemReason(errno);
            return {};
        }
        return aside;
    }
}

} // namespace drivolan
