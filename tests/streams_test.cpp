// The streams and files under both programs: diagnostics escaped for the
// terminal, scripts read with bounded lines and read errors, files replaced
// whole or not at all, and the chart module checked before it is called.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

#include "cli/chart_module.h"
#include "cli/commands.h"
#include "cli_run.h"
#include "files/files.h"
#include "script/script.h"
#include "script/streams.h"

namespace drivolan {
namespace {

template <std::size_t N> std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

struct EscapeCase {
    const char *name;
    std::string in;
    std::string want;
};

class TerminalTextOf : public testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalTextOf, EscapesControlBytesAndBrokenUtf8) {
    EXPECT_EQ(TerminalText(GetParam().in), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TerminalTextOf,
    testing::Values(EscapeCase{"PlainAndLineBreaks", "line 2: 'x'\nnext\n", "line 2: 'x'\nnext\n"},
                    EscapeCase{"ControlBytes", bytes("a\0b\x1b[2J\t\r\x7f"),
                               "a\\x00b\\x1b[2J\\x09\\x0d\\x7f"},
                    EscapeCase{"WellFormedUtf8", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                               "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
                    EscapeCase{"LoneContinuationAndBadLead",
                               "\x80"
                               "a\xff\xfe",
                               "\\x80a\\xff\\xfe"},
                    EscapeCase{"Overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
                    EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    EscapeCase{"AboveTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
                    EscapeCase{"CutShort", "\xe2\x82", "\\xe2\\x82"}),
    [](const auto &info) { return info.param.name; });

// A stream that gives its text and then fails as a disk does.
class FailingInput : public std::streambuf {
public:
    explicit FailingInput(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { throw std::system_error(EIO, std::generic_category()); }

private:
    std::string text_;
};

TEST(ScriptReading, AReadErrorMidScriptIsAScriptError) {
    FailingInput input("dump\ndump\ndu");
    std::istream in(&input);
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay(in, out, err, '.'), 2);
    EXPECT_EQ(err.str(),
              "drivolan-cli replay: cannot read the script after line 2: Input/output error\n");
    const std::string dumps = out.str();
    EXPECT_EQ(std::count(dumps.begin(), dumps.end(), '\n'), 2);
}

TEST(ScriptReading, LinesAndTheirNumbers) {
    std::istringstream in(bytes("\xEF\xBB\xBF"
                                "a\r\n\n\xEF\xBB\xBF"
                                "b\nlast"));
    ScriptReader reader(in);
    std::vector<std::pair<std::string, std::uint64_t>> lines;
    for (std::string line; reader.next(line);)
        lines.emplace_back(line, reader.lineNumber());
    const std::vector<std::pair<std::string, std::uint64_t>> want{{"a\r", 1},
                                                                  {"", 2},
                                                                  {"\xEF\xBB\xBF"
                                                                   "b",
                                                                   3},
                                                                  {"last", 4}};
    EXPECT_EQ(lines, want);
}

TEST(ScriptReading, LineNumbersBeyond32Bits) {
    try {
        ParseLine("press Button", 3'000'000'000ULL);
        FAIL() << "an unknown verb was read";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.message(), "line 3000000000: unknown verb 'press'");
    }
}

class ReplacingAFile : public testing::Test {
protected:
    testing_support::TempFolder folder;
    std::string path = folder.file("picture.png");

    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    }
};

TEST_F(ReplacingAFile, WritesTheNewContentWithTheOldPermissions) {
    std::ofstream(path) << "old";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(ReplaceFile(path, "new content"), "");
    EXPECT_EQ(testing_support::ReadWholeFile(path), "new content");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(entries(), 1U);
}

TEST_F(ReplacingAFile, WritesThroughASymbolicLink) {
    const std::string target = folder.file("target.png");
    std::ofstream(target) << "old";
    std::filesystem::create_symlink(target, path);
    EXPECT_EQ(ReplaceFile(path, "new"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(testing_support::ReadWholeFile(target), "new");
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
    const std::string error = ReplaceFile(path, std::string(5000, 'x'));
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(testing_support::ReadWholeFile(path), "old");
    EXPECT_EQ(entries(), 1U);
}

// What is at the path and is no regular file is never renamed over: a FIFO,
// a character device and a descriptor's link (/dev/stdout) are written in
// place; a folder and a socket are refused and stay.
TEST_F(ReplacingAFile, WritesIntoAFifoOrADeviceAndNeverReplacesThem) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(ReplaceFile(path, "into the fifo"), "");
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 13);
    EXPECT_EQ(std::string(got), "into the fifo");
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(path));

    const std::string null = folder.file("null");
    std::filesystem::create_symlink("/dev/null", null);
    EXPECT_EQ(ReplaceFile(null, "gone"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(null));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

    // A pipe as a program's standard output is, through /dev/stdout.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_EQ(ReplaceFile("/proc/self/fd/" + std::to_string(ends[1]), "through"), "");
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
    EXPECT_NE(ReplaceFile(socketPath, "x"), "");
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
    EXPECT_EQ(ReplaceFile(path, "made"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(testing_support::ReadWholeFile(folder.file("target.png")), "made");
    std::filesystem::create_symlink("loop", folder.file("loop"));
    EXPECT_EQ(ReplaceFile(folder.file("loop"), "x"), "Too many levels of symbolic links");
}

TEST(ChartModule, FromAnotherBuildIsRefused) {
    std::string error;
    EXPECT_EQ(LoadChartModule(DRIVOLAN_OTHER_CHART_MODULE, error), nullptr);
    EXPECT_NE(error.find("comes from another build"), std::string::npos) << error;
    EXPECT_NE(error.find("its version is '0.0 from another build'"), std::string::npos) << error;
#ifdef DRIVOLAN_CHART_MODULE
    error.clear();
    EXPECT_NE(LoadChartModule(DRIVOLAN_CHART_MODULE_FILE, error), nullptr) << error;
#endif
}

} // namespace
} // namespace drivolan
