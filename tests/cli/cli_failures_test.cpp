// drivolan-cli where things go wrong: output that cannot be written, scripts
// that cannot be read, bytes that must not reach the terminal, usage slips and
// pictures that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "script/script.h"

namespace {

using drivolan::testing_support::cli;
using drivolan::testing_support::CliRun;
using drivolan::testing_support::ReadWholeFile;
using drivolan::testing_support::TempFolder;

// The bytes of a literal, NUL bytes included.
template <std::size_t N> std::string bytes(const char (&text)[N]) {
    // N counts the NUL that ends the literal, so N - 1 keeps just the written bytes. A string made
    // from the pointer alone would stop at the first NUL: of "30\0" "00", where N is 6, it would
    // keep 2 bytes instead of 5.
    return std::string(text, N - 1);
}

struct WriteCase {
    const char *name;
    std::string arguments;
    std::string script;
    std::string output; // the redirection of standard output
    std::string reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteCase; without it a failing case is shown as a dump of the struct's bytes.
void PrintTo(const WriteCase &c, std::ostream *out) {
    *out << c.name;
}

class OutputThatCannotBeWritten : public testing::TestWithParam<WriteCase> {};

TEST_P(OutputThatCannotBeWritten, IsReportedWithStatus1) {
    const WriteCase &c = GetParam();
    // A short output may fail only at the final flush, so a program that ignored the result of
    // that flush would end with status 0 here.
    const CliRun run = cli(c.arguments, c.script, c.output);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "drivolan-cli: cannot write the output: " + c.reason + "\n");
}

// /dev/full refuses writes with ENOSPC, and ">&-" closes descriptor 1, so that writing to it gives
// EBADF; the reasons are the texts of these two errors. The gearbox export has a data folder that
// does not exist, yet the failed write is what must be reported.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutputThatCannotBeWritten,
    testing::Values(
        WriteCase{"ListToAFullDisk", "list", "", ">/dev/full", "No space left on device"},
        WriteCase{"CsvToAFullDisk", "show JB1 --format csv", "", ">/dev/full",
                  "No space left on device"},
        WriteCase{"HelpToAFullDisk", "--help", "", ">/dev/full", "No space left on device"},
        WriteCase{"ReplayToAClosedOutput", "replay", "dump\ndump\n", ">&-", "Bad file descriptor"},
        WriteCase{"ChartToAClosedOutput", "chart JB0 \"JB0 000\"", "", ">&-",
                  "Bad file descriptor"},
        WriteCase{"FindToAFullDisk", "find JB1", "", ">/dev/full", "No space left on device"},
        WriteCase{"GearboxExportToAFullDisk", "gearbox export --data-dir /nonexistent", "",
                  ">/dev/full", "No space left on device"}),
    [](const auto &info) { return info.param.name; });

TEST(ReplayScript, ThatCannotBeReadIsAnErrorWithTheReason) {
    const TempFolder folder;
    // On Linux a folder can be opened for reading and only the read fails, while a missing file
    // fails at the opening; the first and last cases cover both moments.
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"replay " + folder.path().string(), "cannot read the script: Is a directory"},
        {"replay \"\"", "the script's file name is empty"},
        {"replay " + folder.file("missing"), "No such file or directory"},
    };
    for (const auto &c : cases) {
        // A valid script waits on standard input each time: falling back to it would print a dump
        // and break the check for empty output.
        const CliRun run = cli(c.arguments, "dump\n");
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(ReplayScript, LineLengthIsBounded) {
    // The words around the digits, type rpm and two quotes with their blanks, take 11 bytes, so
    // this line is exactly as long as allowed, its newline not counted: 65525 nines for a limit of
    // 65536.
    const std::string longest(drivolan::kMaxLineBytes - 11, '9');
    const CliRun atTheLimit = cli("replay", "type rpm \"" + longest + "\"\ndump\n");
    ASSERT_EQ(atTheLimit.status, 0) << atTheLimit.err;
    // The search starts before the final newline and finds the one that ends the line before. For
    // "a\nb\n" it starts at 2, finds 1 and cuts from 2. With a single line rfind gives npos, and
    // npos + 1 is 0, the whole output.
    const std::string last =
        atTheLimit.out.substr(atTheLimit.out.rfind('\n', atTheLimit.out.size() - 2) + 1);
    EXPECT_EQ(nlohmann::json::parse(last)["rpm"], longest);

    const CliRun over = cli("replay", "dump\ntype rpm \"" + longest + "9\"\ndump\n");
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.err, "drivolan-cli replay: line 2: the line is longer than 65536 bytes\n");
    // One newline means one dump: the line before the long one had already run and printed, and
    // the line after it did not run.
    EXPECT_EQ(std::count(over.out.begin(), over.out.end(), '\n'), 1);
}

TEST(ReplayScript, ByteOrderMarkAndStandardInput) {
    const TempFolder folder;
    // The literal is split because a hex escape takes in all hex digits that follow, and the d of
    // dump is one. The stream is a temporary, so the file is closed before the program reads it.
    std::ofstream(folder.file("script"), std::ios::binary) << "\xEF\xBB\xBF"
                                                              "dump\n";
    // Both elements must be std::string for the list's type to be deduced, hence the explicit
    // conversion of the second.
    for (const std::string &arguments :
         {"replay " + folder.file("script"), std::string("replay -")}) {
        const CliRun run = cli(arguments, "\xEF\xBB\xBF"
                                          "dump\n");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["focus"], "PageControl1");
    }
}

// Diagnostics show the bytes of a script escaped and whole; the JSON of an
// error line keeps the text exactly.
TEST(Messages, CarryTheWholeTextWithControlBytesEscaped) {
    const CliRun verb = cli("replay", bytes("du\0mp\x1b[31m\xff\xc3\xa9\n"));
    EXPECT_EQ(verb.status, 2);
    // NUL, ESC and the lone 0xff become \x00, \x1b and \xff, while 0xc3 0xa9, a valid UTF-8
    // character, passes through unchanged.
    EXPECT_EQ(verb.err,
              "drivolan-cli replay: line 1: unknown verb 'du\\x00mp\\x1b[31m\\xff\xc3\xa9'\n");

    // Without the split, \0 and the zeros after it would be read as one octal escape, and the two
    // digits would be lost. A refused value does not fail the replay: the status stays 0 and the
    // error is in the JSON.
    const CliRun number = cli("replay", bytes("type rpm \"30\0"
                                              "00\"\n"));
    ASSERT_EQ(number.status, 0) << number.err;
    EXPECT_EQ(nlohmann::json::parse(number.out)["error"],
              bytes("'30\0"
                    "00' is not a valid floating point value."));

    // The shell's printf turns \033 into a real ESC byte, so the program gets the two bytes "1"
    // and ESC as its argument.
    const CliRun shown = cli("show X53 --rpm \"$(printf '1\\033')\"");
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.err, "'1\\x1b' is not a valid floating point value.\n");
}

struct UsageCase {
    const char *name;
    std::string arguments;
    std::string message;
};

void PrintTo(const UsageCase &c, std::ostream *out) {
    *out << c.name;
}

class UsageSlip : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageSlip, EndsWithStatus2AndSaysWhy) {
    const CliRun run = cli(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// The messages are searched for as parts, so more commands may follow find in the real list. In
// "bogus list" the first word alone decides, although a known command comes after it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageSlip,
    testing::Values(
        UsageCase{
            "UnknownCommand", "bogus",
            "unknown command 'bogus'; the commands are: list, show, chart, gearbox, replay, find"},
        UsageCase{"UnknownCommandBeforeAKnownOne", "bogus list", "unknown command 'bogus'"},
        UsageCase{"TyreWithTwoSeparators", "show X53 --tyre-a 205/55/R15",
                  "--tyre-a: a tyre size is written W/P/R"},
        UsageCase{"ChartTyreWithTwoSeparators", "chart JB0 \"JB0 000\" --tyre-b 205/55R/15",
                  "--tyre-b: a tyre size is written W/P/R"},
        UsageCase{"OutputWithoutPng", "chart JB0 \"JB0 000\" --output chart.png",
                  "--output goes with --format png"}),
    [](const auto &info) { return info.param.name; });

// Options that do not apply, and data folders that cannot hold the user's
// gearboxes: each is refused with status 2 and its reason, and nothing is
// made in the folder the program runs in.
// A small engine in a small car, for perform and rank.
const std::string kSmallCar = " --power 55@5500 --peak-torque 140@3000 --mass 1000 --cda 0.65";

struct RefusedOption {
    const char *name;
    std::string arguments;
    std::string message;
    // Empty unless a case sets it. The words end in a semicolon, so they act on the same shell
    // that then starts the program.
    std::string prefix{}; // shell words before the program
};

void PrintTo(const RefusedOption &c, std::ostream *out) {
    *out << c.name;
}

class RefusedOptions : public testing::TestWithParam<RefusedOption> {};

TEST_P(RefusedOptions, EndWithStatus2AndTouchNothing) {
    const RefusedOption &c = GetParam();
    const TempFolder here;
    // The prefix runs first, then the change into the empty folder; "&&" keeps the program from
    // running elsewhere if that change fails.
    const CliRun run = cli(c.arguments, "", "", c.prefix + " cd '" + here.path().string() + "' &&");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The braces stand for the end iterator, so this counts the folder's entries. It matters most
    // for HOME=. in the table: taking that as a home would make the data folder right here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(here.path()), {}), 0);
}

// /dev/null exists but is no folder, so using it as one gives ENOTDIR. A bad --data-dir is refused
// even by rank, which otherwise can do without your gearboxes; the name mine needs them, since it
// is not in the catalogue.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedOptions,
    testing::Values(
        RefusedOption{"ChartFullLinesAsCsv", "chart JB0 \"JB0 000\" --full-lines",
                      "drivolan-cli chart: --full-lines goes with --format png"},
        RefusedOption{"ChartFullLinesAsJson", "chart \"JB0 000\" --full-lines --format json",
                      "drivolan-cli chart: --full-lines goes with --format png"},
        RefusedOption{"DataFolderThatIsAFile", "gearbox list --data-dir /dev/null",
                      "drivolan-cli gearbox list: cannot keep your gearboxes in /dev/null: "
                      "Not a directory"},
        RefusedOption{"ChartWithADataFolderThatIsAFile",
                      "chart \"JB0 000\" mine --data-dir /dev/null",
                      "cannot keep your gearboxes in /dev/null: Not a directory"},
        RefusedOption{"NoHome", "gearbox list",
                      "drivolan-cli gearbox list: there is no folder for your gearboxes: neither "
                      "HOME nor XDG_DATA_HOME is set to an absolute path; give --data-dir DIR",
                      "unset HOME XDG_DATA_HOME;"},
        RefusedOption{"RelativeHome", "gearbox add x --from \"JB0 000\"",
                      "there is no folder for your gearboxes", "unset XDG_DATA_HOME; HOME=.;"},
        RefusedOption{"PerformWithoutHome", "perform mine" + kSmallCar,
                      "'mine' is not an index of the catalogue, and your gearboxes cannot be "
                      "read: there is no folder for your gearboxes",
                      "unset HOME XDG_DATA_HOME;"},
        RefusedOption{"RankWithADataFolderThatIsAFile",
                      "rank --by 0-100 --data-dir /dev/null" + kSmallCar,
                      "drivolan-cli rank: cannot keep your gearboxes in /dev/null: Not a "
                      "directory"},
        RefusedOption{"FindWithADataFolderThatIsAFile",
                      "find --tyre 195/50R15 --measured 5=110@2900 --data-dir /dev/null",
                      "drivolan-cli find: cannot keep your gearboxes in /dev/null: Not a "
                      "directory"},
        RefusedOption{"ChartOfAnOwnGearboxWithoutHome", "chart \"JB0 000\" mine",
                      "'mine' is not an index of the catalogue, and your gearboxes cannot be "
                      "read: there is no folder for your gearboxes",
                      "unset HOME XDG_DATA_HOME;"}),
    [](const auto &info) { return info.param.name; });

// An export into folders that do not exist makes none: it is a write that
// fails, with the system's reason and status 1, as every failed output.
TEST(RefusedOptions, ExportMakesNoFolders) {
    const TempFolder here;
    const CliRun run = cli("gearbox export a/b/c/x.json --data-dir data", "", "",
                           "cd '" + here.path().string() + "' &&");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
    // Looking at the topmost folder is enough: without a there can be no a/b or a/b/c.
    EXPECT_FALSE(std::filesystem::exists(here.path() / "a"));
}

// Without a data folder, what needs none still works; what would also use
// your gearboxes leaves them out and says so.
TEST(RefusedOptions, WhatNeedsNoDataFolderWorksWithoutOne) {
    const std::string noHome = "unset HOME XDG_DATA_HOME;";
    CliRun run = cli("chart \"JB0 000\" \"JB1 023\" --format json", "", "", noHome);
    EXPECT_EQ(run.status, 0) << run.err;
    run = cli("rank --by 0-100 --limit 1" + kSmallCar, "", "", noHome);
    EXPECT_EQ(run.status, 0) << run.err;
    // Leaving gearboxes out is a notice on standard error and not a failure, so the status stays
    // 0, unlike with a --data-dir that cannot be used.
    EXPECT_NE(run.err.find("drivolan-cli rank: your gearboxes are left out: there is no folder"),
              std::string::npos)
        << run.err;
    run = cli("find --tyre 195/50R15 --measured 5=110@2900 --limit 1", "", "", noHome);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        run.err.find("drivolan-cli find: your own gearboxes are left out: there is no folder"),
        std::string::npos)
        << run.err;
}

TEST(Show, TyreSizeWithALowerCaseR) {
    const CliRun run = cli("show X53 --tyre-a 205/55r15 --tyre-b \"185/60 r14\" --format json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto dump = nlohmann::json::parse(run.out);
    EXPECT_EQ(dump["Width"], "205");
    EXPECT_EQ(dump["Profile"], "55");
    EXPECT_EQ(dump["Wheel"], "15");
    // The keys ending in _2 hold the size given with --tyre-b, here typed with a blank and a small
    // r.
    EXPECT_EQ(dump["Width_2"], "185");
    EXPECT_EQ(dump["Profile_2"], "60");
    EXPECT_EQ(dump["Wheel_2"], "14");
}

#ifdef DRIVOLAN_CHART_MODULE
// A constant instead of an #ifdef around the tests: they are compiled in both builds, and show up
// as skipped where the module is absent.
constexpr bool kChartModule = true;
#else
constexpr bool kChartModule = false;
#endif

// The file name is the system's bytes, not what a UTF-8 reading makes of them.
TEST(ChartPicture, KeepsTheFileNameBytes) {
    if (!kChartModule)
        GTEST_SKIP() << "built without the window, so without the picture module";
    const TempFolder folder;
    // 0xff and 0xfe occur in no valid UTF-8 text, so decoding and encoding the name again would
    // change it.
    const std::string path = folder.file("\xff\xfe.png");
    const CliRun run = cli("chart JB0 \"JB0 000\" --format png --output '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(path).substr(0, 4), "\x89PNG");
    // A single entry shows that no second file was made under a converted name and no temporary
    // one was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A picture larger than the file size limit: the old file stays whole.
TEST(ChartPicture, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    if (!kChartModule)
        GTEST_SKIP() << "built without the window, so without the picture module";
    const TempFolder folder;
    const std::string path = folder.file("chart.png");
    std::ofstream(path) << "the old picture";
    // Writing past the size limit normally kills a process with SIGXFSZ. An ignored signal stays
    // ignored in the programs a shell starts, so after the trap the write fails with EFBIG instead
    // and the program can report it.
    const CliRun run = cli("chart JB0 \"JB0 000\" --format png --output " + path, "", "",
                           "ulimit -f 4; trap '' XFSZ;");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write '" + path + "': File too large"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadWholeFile(path), "the old picture");
    // The file that was there before is the only entry, so nothing half written remains beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

} // namespace
