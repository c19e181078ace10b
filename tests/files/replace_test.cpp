// Files replaced whole or not at all: the old permissions kept, links followed,
// what is no regular file never renamed over, a failure reported with its
// reason and the old file left as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "files/files.h"
#include "temp_folder.h"

namespace drivolan {
namespace {

class ReplacingAFile : public testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.file("picture.png");

    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    }
};

TEST_F(ReplacingAFile, WritesTheNewContentWithTheOldPermissions) {
    std::ofstream(path) << "old";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(ReplaceFile(path, "new content"), std::nullopt);
    EXPECT_EQ(TempFolder::read(path), "new content");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(entries(), 1U);
}

TEST_F(ReplacingAFile, WritesThroughASymbolicLink) {
    const std::string target = folder.file("target.png");
    std::ofstream(target) << "old";
    std::filesystem::create_symlink(target, path);
    EXPECT_EQ(ReplaceFile(path, "new"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(TempFolder::read(target), "new");
}

TEST_F(ReplacingAFile, FailsWithTheReasonAndKeepsTheOldFile) {
    std::ofstream(path) << "old";
    EXPECT_EQ(ReplaceFile(folder.file("no/such/folder.png"), "new"), "No such file or directory");

    // Writes beyond the file size limit fail with EFBIG once SIGXFSZ is ignored.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const Problem error = ReplaceFile(path, std::string(5000, 'x'));
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(TempFolder::read(path), "old");
    EXPECT_EQ(entries(), 1U);
}

// What is at the path and is no regular file is never renamed over: a FIFO,
// a character device and a descriptor's link (/dev/stdout) are written in
// place; a folder and a socket are refused and stay.
TEST_F(ReplacingAFile, WritesIntoAFifoOrADeviceAndNeverReplacesThem) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(ReplaceFile(path, "into the fifo"), std::nullopt);
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 13);
    EXPECT_EQ(std::string(got), "into the fifo");
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(path));

    const std::string null = folder.file("null");
    std::filesystem::create_symlink("/dev/null", null);
    EXPECT_EQ(ReplaceFile(null, "gone"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(null));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

    // A pipe as a program's standard output is, through /dev/stdout.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_EQ(ReplaceFile("/proc/self/fd/" + std::to_string(ends[1]), "through"), std::nullopt);
    ::close(ends[1]);
    EXPECT_EQ(::read(ends[0], got, sizeof got), 7);
    ::close(ends[0]);
    EXPECT_EQ(entries(), 2U);
}

TEST_F(ReplacingAFile, RefusesAFolderAndASocket) {
    std::filesystem::create_directory(path);
    EXPECT_EQ(ReplaceFile(path, "x"), "Is a directory");
    const std::string socketPath = folder.file("socket");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    EXPECT_NE(ReplaceFile(socketPath, "x"), std::nullopt);
    ::close(listener);
    EXPECT_TRUE(std::filesystem::is_socket(socketPath));
    EXPECT_EQ(entries(), 2U);
}

// A chain of links, relative ones included, is followed to a file that does
// not exist yet: the file is made there and the links stay.
TEST_F(ReplacingAFile, FollowsLinksToAFileStillToBeMade) {
    std::filesystem::create_directory(folder.path() / "sub");
    std::filesystem::create_symlink("sub/second", path);
    std::filesystem::create_symlink("../target.png", folder.path() / "sub" / "second");
    EXPECT_EQ(ReplaceFile(path, "made"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(TempFolder::read(folder.file("target.png")), "made");
    std::filesystem::create_symlink("loop", folder.file("loop"));
    EXPECT_EQ(ReplaceFile(folder.file("loop"), "x"), "Too many levels of symbolic links");
}

} // namespace
} // namespace drivolan
