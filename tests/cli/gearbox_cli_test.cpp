// drivolan-cli gearbox and chart over gearboxes of any families, from the
// outside, on a data folder of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

namespace drivolan {
namespace {

// The outcome of one run; status stays -1 when the command did not end by exiting.
struct CliResult {
    int status = -1;
    std::string out, err;
};

// GoogleTest builds a new fixture object for each test, so each test starts with its own folder.
// Within one test the calls of cli() share that folder: what one command saves, the next one
// finds. This is how the tests below chain add, list, export and remove.
class GearboxCli : public testing::Test {
protected:
    // Runs drivolan-cli; XDG_DATA_HOME points into the test's folder, so that
    // nothing reaches the user's own data folder.
    CliResult cli(const std::string &arguments) {
        // Each call overwrites the same two capture files, so the calls of one test must run one
        // after another; the texts are read into the result before the next call.
        const std::string base = (folder.path() / "run").string();
        // The arguments go to the shell as they are, so a test quotes names itself and may use
        // shell syntax such as $(printf ...). LC_ALL=C keeps system messages like "No such file or
        // directory" in English for the comparisons, and /dev/null gives the program an empty
        // standard input.
        const std::string command = "LC_ALL=C XDG_DATA_HOME='" + (folder.path() / "xdg").string() +
                                    "' " + DRIVOLAN_CLI + " " + arguments + " </dev/null >" + base +
                                    ".out 2>" + base + ".err";
        // system() returns a wait status, not the exit status. A program ended by a signal shows
        // up as -1 or as the shell's 128 plus the signal number, so a crash cannot pass for the 0
        // or 2 that the tests expect.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempFolder::read(base + ".out"),
                TempFolder::read(base + ".err")};
    }
    // Starts with a blank so that it can be appended to any command. Another name gives a second,
    // separate store in the same folder, as the import below needs.
    std::string dir(const char *name = "data") {
        return " --data-dir '" + (folder.path() / name).string() + "'";
    }
    TempFolder folder;
};

// Follows own gearboxes through their whole life: two are added in different ways, listed,
// charted, exported, imported into a second data folder, and one is removed. The steps depend on
// each other, so a failed status stops the test.
TEST_F(GearboxCli, AddListChartExportImportRemove) {
    CliResult run = cli("gearbox add \"my JB3 4.21\" --from \"JB3 010\" --final 4.21" + dir());
    ASSERT_EQ(run.status, 0) << run.err;
    // --gear replaces one gear after --ratios has set them all: the 0.97 given for the fourth
    // becomes 31/32, as the list below shows. Fractions are kept as typed and not turned into
    // decimals.
    run = cli("gearbox add typed --ratios 3.8 41/21 1.3 0.97 --final 59/14 --gear 4=31/32" + dir());
    ASSERT_EQ(run.status, 0) << run.err;
    run = cli("gearbox list" + dir());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("my JB3 4.21: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", final drive 4.21 (from JB3 010)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("typed: 3.8 41/21 1.3 31/32, final drive 59/14\n"), std::string::npos)
        << run.out;

    // Indexes of two families and an own gearbox on one chart, no entry named.
    run = cli("chart \"JB1 023\" \"JC5 002\" \"my JB3 4.21\" --format json" + dir());
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json chart = nlohmann::json::parse(run.out);
    // The rows follow the order of the names on the command line, with catalogue indexes and own
    // gearboxes mixed.
    ASSERT_EQ(chart["rows"].size(), 3U);
    EXPECT_EQ(chart["rows"][0]["index"], "JB1 023");
    EXPECT_EQ(chart["rows"][1]["index"], "JC5 002");
    EXPECT_EQ(chart["rows"][2]["index"], "my JB3 4.21");
    // The old form with an entry keeps its meaning.
    run = cli("chart x53 \"JB1 023\"");
    ASSERT_EQ(run.status, 0) << run.err;
    // The line break in the pattern pins the index to the start of a CSV line.
    EXPECT_NE(run.out.find("\r\nJB1 023,speed,1,A,3000,"), std::string::npos);

    // Without a file name the export goes to standard output.
    run = cli("gearbox export" + dir());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string exported = (folder.path() / "shared.json").string();
    // This result is not stored in run, whose out still holds the printed export that the next
    // line compares with the file.
    ASSERT_EQ(cli("gearbox export '" + exported + "'" + dir()).status, 0);
    EXPECT_EQ(TempFolder::read(exported), run.out);
    run = cli("gearbox import '" + exported + "'" + dir("other"));
    ASSERT_EQ(run.status, 0) << run.err;
    // Equal lists show that names, fractions and the "from" note survive the way through the file.
    EXPECT_EQ(cli("gearbox list" + dir("other")).out, cli("gearbox list" + dir()).out);
    // Importing again would give two gearboxes of one name: nothing is added.
    run = cli("gearbox import '" + exported + "'" + dir("other"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("already"), std::string::npos) << run.err;

    ASSERT_EQ(cli("gearbox remove typed" + dir()).status, 0);
    EXPECT_EQ(cli("gearbox list" + dir()).out.find("typed"), std::string::npos);
    // Without --data-dir the file is in $XDG_DATA_HOME/drivolan.
    ASSERT_EQ(cli("gearbox add x --from \"JB0 000\"").status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "xdg" / "drivolan" / "gearboxes.json"));
}

// One refused command. `arguments` leaves out --data-dir, which the test appends, and `says` is a
// part of the message expected on standard error.
struct Refusal {
    const char *name;
    std::string arguments;
    std::string says;
};

// GearboxCli already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GearboxCliErrors : public GearboxCli, public testing::WithParamInterface<Refusal> {};

// The gearbox "mine" is added first, so that the TakenName case has something to collide with and
// there is a file to compare. A refused command must leave that file byte for byte as it was.
TEST_P(GearboxCliErrors, ExitWithUsageStatus) {
    ASSERT_EQ(cli("gearbox add mine --from \"JB3 010\"" + dir()).status, 0);
    const std::string before = TempFolder::read(folder.path() / "data" / "gearboxes.json");
    const CliResult run = cli(GetParam().arguments + dir());
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_EQ(TempFolder::read(folder.path() / "data" / "gearboxes.json"), before);
}

// In NameNotUtf8 the shell's printf turns octal 351 into the single byte 0xE9, which is not valid
// UTF-8 before a "g"; the message shows it escaped. IndexInAnotherSpelling is refused because
// jb0-000 counts as JB0 000. /dev/zero never ends, so the import has to stop at its limit instead
// of reading to the end. ChartTooMany passes nine names, one more than allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, GearboxCliErrors,
    testing::Values(
        Refusal{"NoRatios", "gearbox add other", "give --from INDEX"},
        Refusal{"UnknownIndex", "gearbox add other --from \"JB3 999\"", "no index 'JB3 999'"},
        Refusal{"TakenName", "gearbox add mine --from \"JB0 000\"", "already"},
        Refusal{"IndexAsName", "gearbox add \"JB0 000\" --from \"JB0 000\"",
                "index of the catalogue"},
        Refusal{"BadRatio", "gearbox add other --ratios 3.5 x --final 4", "'x' is not a ratio"},
        Refusal{"NoFinal", "gearbox add other --ratios 3.5 2", "needs --final"},
        Refusal{"BadGear", "gearbox add other --from \"JB0 000\" --gear 7=1", "N from 1 to 6"},
        Refusal{"RemoveUnknown", "gearbox remove other", "no gearbox of your own named"},
        Refusal{"ImportMissing", "gearbox import /nonexistent/file.json",
                "cannot read '/nonexistent/file.json': No such file or directory"},
        Refusal{"ImportFolder", "gearbox import /", "cannot read '/': Is a directory"},
        Refusal{"ImportEndless", "gearbox import /dev/zero",
                "cannot read '/dev/zero': it is larger than 64 MiB"},
        Refusal{"NameNotUtf8", "gearbox add \"$(printf 'M\\351gane')\" --from \"JB0 000\"",
                "gearbox \"M\\xe9gane\": the name \"M\\xe9gane\" is not UTF-8 text"},
        Refusal{"IndexInAnotherSpelling", "gearbox add jb0-000 --from \"JB0 000\"",
                "index of the catalogue"},
        Refusal{"RatioOutOfRange", "gearbox add other --ratios 3.5 1e20 --final 4",
                "second gear ratio \"1e20\" is not between 0.1 and 20"},
        Refusal{"ChartUnknown", "chart \"JB0 000\" nothing", "'nothing' is neither"},
        Refusal{"ChartTooMany", "chart a b c d e f g h i", "at most 8"},
        Refusal{"NoSubcommand", "gearbox", "subcommand"}),
    [](const testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST_F(GearboxCli, UnreadableFileIsNeverWritten) {
    const auto file = folder.path() / "data" / "gearboxes.json";
    // No command has run yet, so the data folder does not exist.
    std::filesystem::create_directories(file.parent_path());
    // The file is valid JSON of the right format; only its version is unknown, where version 1 is
    // the one that the list test below imports.
    const std::string broken = R"({"format": "drivolan gearboxes", "version": 9, "gearboxes": []})";
    TempFolder::write(file, broken);
    // Commands that only read the store and commands that would rewrite it must give the same
    // message. The chart is among them because it looks up "mine" in the store.
    for (const char *command : {"gearbox list", "gearbox add a --from \"JB0 000\"",
                                "gearbox remove a", "chart \"JB0 000\" mine"}) {
        const CliResult run = cli(command + dir());
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_NE(run.err.find(file.string() + ": format version 9 is not known"),
                  std::string::npos)
            << command << ": " << run.err;
    }
    EXPECT_EQ(TempFolder::read(file), broken);
}

// A file that aborted every command: numbers beyond a double, nesting
// deep enough to overflow the stack.
TEST_F(GearboxCli, HostileFileIsAMessage) {
    const auto file = folder.path() / "data" / "gearboxes.json";
    std::filesystem::create_directories(file.parent_path());
    for (const std::string &version : {std::string("1e400"), std::string(50000, '[')}) {
        // The version is inserted as raw text, since no JSON writer would produce either form.
        const std::string hostile =
            R"({"format": "drivolan gearboxes", "version": )" + version + R"(, "gearboxes": []})";
        TempFolder::write(file, hostile);
        for (const char *command : {"gearbox list", "gearbox add a --from \"JB0 000\""}) {
            const CliResult run = cli(command + dir());
            EXPECT_EQ(run.status, 2) << command << ": " << run.err;
            EXPECT_NE(run.err.find(file.string() + ": not valid JSON: "), std::string::npos)
                << run.err;
        }
        // Checked inside the loop, because the next round overwrites the file.
        EXPECT_EQ(TempFolder::read(file), hostile);
    }
}

// Twenty adds at once, each in its own process: every one is kept.
TEST_F(GearboxCli, ParallelAddsAreAllKept) {
    // Each add is a background subshell that prints a line only if it fails. cli() would not do
    // here: it waits for its command, and all calls share the same capture files.
    std::string script;
    for (int i = 0; i < 20; ++i)
        script += "(" + std::string(DRIVOLAN_CLI) + " gearbox add g" + std::to_string(i) +
                  " --from 'JB0 000'" + dir() + " >/dev/null || echo failed " + std::to_string(i) +
                  ") & ";
    const std::string failures = (folder.path() / "failures").string();
    // A plain `wait` returns 0 whatever the background commands returned, so this status shows
    // only that the shell ran. Failures are seen in the collected file, which also receives the
    // program's own messages and must be empty.
    ASSERT_EQ(std::system(("{ " + script + "wait; } >" + failures + " 2>&1").c_str()), 0);
    EXPECT_EQ(TempFolder::read(failures), "");
    const CliResult run = cli("gearbox list" + dir());
    ASSERT_EQ(run.status, 0) << run.err;
    // The colon and blank after the number keep g1 from matching g11. Together with the count of
    // 20 lines, this shows that each name is there exactly once.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(run.out.find("g" + std::to_string(i) + ": "), std::string::npos) << i;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 20);
}

// Names as the file holds them reach the terminal escaped: a title sequence,
// a line break.
TEST_F(GearboxCli, ListEscapesControlBytes) {
    const std::string shared = (folder.path() / "shared.json").string();
    // The raw strings leave the escapes to the JSON parser, so the stored names hold a real ESC,
    // BEL and line feed.
    TempFolder::write(shared, R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
                              R"({"name": "\u001b]0;owned\u0007x", "ratios": [3], "final": 4},)"
                              R"({"name": "two\nlines", "ratios": [3], "final": 4}]})");
    ASSERT_EQ(cli("gearbox import '" + shared + "'" + dir()).status, 0);
    const CliResult run = cli("gearbox list" + dir());
    ASSERT_EQ(run.status, 0) << run.err;
    // The doubled backslashes expect the visible characters \x1b, not the byte. With the line feed
    // escaped too, each gearbox keeps to one line.
    EXPECT_EQ(run.out, "\\x1b]0;owned\\x07x: 3, final drive 4\n"
                       "two\\x0alines: 3, final drive 4\n");
}

// Saving never renames a regular file over a FIFO: the reader gets the text.
TEST_F(GearboxCli, ExportToAFifoWritesIntoIt) {
    ASSERT_EQ(cli("gearbox add mine --from \"JB0 000\"" + dir()).status, 0);
    const std::string fifo = (folder.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end, open before the writer comes.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The export finds a reader already there, so opening the FIFO does not block. The program has
    // ended when cli() returns, but its text waits in the pipe because the reading end is still
    // open.
    const CliResult run = cli("gearbox export '" + fifo + "'" + dir());
    EXPECT_EQ(run.status, 0) << run.err;
    std::string got(4096, '\0');
    const ssize_t size = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A read of nothing or a failed read gives an empty string, which the next check reports.
    got.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    EXPECT_NE(got.find("\"name\": \"mine\""), std::string::npos) << got;
    struct stat status {};
    // lstat looks at the name itself: had the export been renamed over it, a regular file would
    // stand here.
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace
} // namespace drivolan
