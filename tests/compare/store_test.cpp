// The file of the user's own gearboxes: round trip, every kind of bad file
// left untouched with a message naming what and where, a save cut off before
// its rename, the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include <nlohmann/json.hpp>

#include "compare/store.h"
#include "files/files.h"
#include "stores/utf8.h"
#include "temp_folder.h"

namespace drivolan {
namespace {

namespace fs = std::filesystem;

Gearbox fromIndex(const char *key, const char *name, const char *finalDrive) {
    Gearbox box = *FindCatalogueGearbox(key);
    box.name = name;
    box.base = key;
    box.finalDrive = finalDrive;
    return box;
}

class Store : public testing::Test {
protected:
    GearboxStore open() {
        GearboxStore store(folder.path());
        store.load();
        return store;
    }
    std::vector<std::string> leftovers() {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder folder;
};

TEST_F(Store, RoundTrip) {
    GearboxStore store = open();
    EXPECT_FALSE(store.locked());
    EXPECT_TRUE(store.gearboxes().empty());
    store.add(fromIndex("JB3 010", "my JB3 4.21", "4.21"));
    Gearbox typed{.name = "Typed \u00e9",
                  .own = true,
                  .gears = {"3.5", "41/21", " 9/10"},
                  .finalDrive = "59/14"};
    store.add(typed);
    const GearboxStore again = open();
    ASSERT_FALSE(again.locked()) << again.problem();
    EXPECT_EQ(again.gearboxes(), store.gearboxes());
    ASSERT_EQ(again.gearboxes().size(), 2U);
    EXPECT_EQ(again.gearboxes()[0].base, "JB3 010");
    EXPECT_EQ(again.gearboxes()[1].gears[2], " 9/10");
    EXPECT_EQ(leftovers(), (std::vector<std::string>{".gearboxes.json.lock", "gearboxes.json"}));

    store.remove("my JB3 4.21");
    EXPECT_EQ(open().gearboxes().size(), 1U);
    EXPECT_THROW(store.remove("nothing"), StoreError);
}

TEST_F(Store, RefusesWhatItCannotKeep) {
    GearboxStore store = open();
    store.add(fromIndex("JB3 010", "mine", "4.21"));
    const auto refused = [&](Gearbox box, const char *fragment) {
        try {
            store.add(std::move(box));
            ADD_FAILURE() << "accepted: " << fragment;
        } catch (const StoreError &e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    };
    refused(fromIndex("JB3 010", "mine", "4"), "already");
    refused(fromIndex("JB3 010", "JC5 002", "4"), "index of the catalogue");
    refused(fromIndex("JB3 010", std::string(41, 'x').c_str(), "4"), "longer than 40");
    refused(fromIndex("JB3 010", "zero", "0"), "final drive");
    refused(fromIndex("JB3 010", "", "4"), "empty");
    // The rules of the file's reader: an index key in any spelling, a ratio
    // out of the plausible range, a name that is not UTF-8.
    refused(fromIndex("JB3 010", " jb3-010", "4"), "index of the catalogue");
    refused(fromIndex("JB3 010", "JC5002", "4"), "index of the catalogue");
    refused(fromIndex("JB3 010", "steep", "25"), "\"25\" is not between 0.1 and 20");
    refused(Gearbox{.name = "tiny", .gears = {"0.09"}, .finalDrive = "4"},
            "first gear ratio \"0.09\" is not between 0.1 and 20");
    refused(fromIndex("JB3 010", "M\xe9gane", "4"), "not UTF-8");
    Gearbox gap{.name = "gap", .gears = {"3.5", "", "1.2"}, .finalDrive = "4"};
    refused(gap, "missing gear");
    EXPECT_EQ(open().gearboxes().size(), 1U);
}

struct BadFile {
    const char *name;
    std::string text;
    std::vector<std::string> says; // fragments of the message
};

void PrintTo(const BadFile &file, std::ostream *out) {
    *out << file.name;
}

class BadFiles : public Store, public testing::WithParamInterface<BadFile> {};

const std::string kGood = R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
                          R"({"name": "a", "ratios": ["39/11", 2.0, 1.3], "final": "4.21"}]})";

TEST_P(BadFiles, AreLeftUntouchedUntilANewFileIsStarted) {
    const BadFile &c = GetParam();
    const fs::path file = folder.path() / "gearboxes.json";
    TempFolder::write(file, c.text);
    GearboxStore store = open();
    ASSERT_TRUE(store.locked());
    EXPECT_TRUE(store.gearboxes().empty());
    EXPECT_NE(store.problem().find(file.string()), std::string::npos) << store.problem();
    for (const std::string &fragment : c.says)
        EXPECT_NE(store.problem().find(fragment), std::string::npos) << store.problem();
    EXPECT_TRUE(IsUtf8(store.problem())) << store.problem();
    EXPECT_LT(store.problem().size(), 600U);
    EXPECT_THROW(store.add(fromIndex("JB3 010", "new", "4")), StoreError);
    EXPECT_THROW(store.remove("a"), StoreError);
    EXPECT_EQ(TempFolder::read(file), c.text);

    const auto kept = store.startNewFile();
    ASSERT_TRUE(kept);
    EXPECT_EQ(TempFolder::read(*kept), c.text);
    EXPECT_EQ(kept->filename(), "gearboxes.json.unreadable-1");
    EXPECT_FALSE(store.locked());
    store.add(fromIndex("JB3 010", "new", "4"));
    EXPECT_EQ(open().gearboxes().size(), 1U);
}

const std::string kHead = R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)";
const std::string kDeep = std::string(50000, '[') + std::string(50000, ']');

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadFiles,
    testing::Values(
        BadFile{"BadJson", kGood.substr(0, kGood.size() - 3), {"not valid JSON", "line 1"}},
        BadFile{"UnknownVersion",
                R"({"format": "drivolan gearboxes", "version": 2, "gearboxes": []})",
                {"version 2", "reads version 1"}},
        BadFile{"RatioNotANumber",
                R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
                R"({"name": "a", "ratios": ["39/11", true], "final": "4"}]})",
                {"gearbox 1 (\"a\")", "ratio 2 (true) is not a number"}},
        BadFile{"RatioText",
                R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
                R"({"name": "a", "ratios": ["3,5"], "final": "4"}]})",
                {"first gear ratio \"3,5\" is not a number"}},
        BadFile{"NameTooLong",
                R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)" +
                    kGood.substr(kGood.find("{\"name")).replace(10, 1, std::string(41, 'n')),
                {"longer than 40"}},
        BadFile{
            "TwoOfOneName",
            R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
            R"({"name": "a", "ratios": [3], "final": 4}, {"name": "a", "ratios": [3], "final": 4}]})",
            {"gearbox 2", "earlier"}},
        BadFile{"NotOurs", R"({"gearboxes": []})", {"not a gearbox file"}},
        // Numbers beyond a double, anywhere in the file.
        BadFile{"HugeRatio",
                kHead + R"({"name": "a", "ratios": [1e400], "final": 4}]})",
                {"not valid JSON", "the number 1e400 at byte", "is out of range"}},
        BadFile{"HugeVersion",
                R"({"format": "drivolan gearboxes", "version": -1e400, "gearboxes": []})",
                {"the number -1e400", "out of range"}},
        BadFile{"HugeUnknownMember", kHead + R"(], "notes": {"x": 2e999}})", {"2e999"}},
        // Nesting bounded wherever it is.
        BadFile{"DeepVersion",
                R"({"format": "drivolan gearboxes", "version": )" + kDeep + R"(, "gearboxes": []})",
                {"nested more than 64 deep"}},
        BadFile{"DeepRatio",
                kHead + R"({"name": "a", "ratios": [)" + kDeep + R"(], "final": 4}]})",
                {"nested more than 64 deep"}},
        BadFile{"DeepFinal",
                kHead + R"({"name": "a", "ratios": [3], "final": )" + kDeep + "}]}",
                {"nested more than 64 deep"}},
        // A member given twice: the library would keep one silently.
        BadFile{"TwoLists",
                kHead + R"({"name": "a", "ratios": [3], "final": 4}], "gearboxes": []})",
                {"the member \"gearboxes\" is given twice"}},
        BadFile{"TwoNames",
                kHead + R"({"name": "a", "ratios": [3], "final": 4, "name": "b"}]})",
                {"\"name\" is given twice"}},
        // What `add` refuses, the reader refuses.
        BadFile{"IndexKeyAsName",
                kHead + R"({"name": "jb3-010", "ratios": [3], "final": 4}]})",
                {"gearbox 1 (\"jb3-010\")", "index of the catalogue"}},
        BadFile{"RatioOutOfRange",
                kHead + R"({"name": "a", "ratios": [3, 1e20], "final": 4}]})",
                {"second gear ratio \"1e+20\" is not between 0.1 and 20"}},
        BadFile{"FinalOutOfRange",
                kHead + R"({"name": "a", "ratios": [3], "final": 5e-324}]})",
                {"the final drive \"5e-324\" is not between 0.1 and 20"}},
        // A long name is shortened in messages, never inside a character.
        BadFile{"LongName",
                kHead + R"({"name": "a)" +
                    [] {
                        std::string accents;
                        for (int i = 0; i < 45; ++i)
                            accents += "\u00e9";
                        return accents;
                    }() +
                    R"(", "ratios": [3], "final": 4}]})",
                {"longer than 40"}}),
    [](const testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

TEST_F(Store, ReadsNumbersAndTextsAsRatios) {
    TempFolder::write(folder.path() / "gearboxes.json", kGood);
    const GearboxStore store = open();
    ASSERT_FALSE(store.locked()) << store.problem();
    EXPECT_EQ(store.gearboxes().at(0).gears[1], "2");
    EXPECT_EQ(store.gearboxes().at(0).gears[2], "1.3");
}

// A crash between writing the temporary file and renaming it: the old file
// is whole, no temporary file stays behind, and the store keeps what it had.
TEST_F(Store, SaveCutOffBeforeTheRenameLeavesTheOldFile) {
    GearboxStore store = open();
    store.add(fromIndex("JB3 010", "first", "4.21"));
    const std::string before = TempFolder::read(store.file());
    std::string written;
    store.beforeRename = [&](const fs::path &temporary) {
        EXPECT_EQ(temporary.parent_path(), folder.path());
        written = TempFolder::read(temporary);
        throw std::runtime_error("power cut");
    };
    EXPECT_THROW(store.add(fromIndex("JB3 010", "second", "4")), std::runtime_error);
    EXPECT_NE(written.find("second"), std::string::npos);
    EXPECT_EQ(TempFolder::read(store.file()), before);
    EXPECT_EQ(store.gearboxes().size(), 1U);
    EXPECT_EQ(open().gearboxes().size(), 1U);
    EXPECT_EQ(leftovers(), (std::vector<std::string>{".gearboxes.json.lock", "gearboxes.json"}));
}

TEST_F(Store, WriteFailureSaysWhy) {
    const fs::path blocked = folder.path() / "file";
    TempFolder::write(blocked, "x");
    GearboxStore store(blocked / "sub"); // a folder inside a plain file
    store.load();
    try {
        store.add(fromIndex("JB3 010", "first", "4.21"));
        ADD_FAILURE();
    } catch (const StoreError &e) {
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
    }
}

// Two stores on one folder, as two windows or a window and drivolan-cli:
// each change applies itself to the file as it is now, never to the copy
// its store read earlier, and a file made unreadable meanwhile is kept.
TEST_F(Store, TwoStoresOnOneFolderKeepEachOthersChanges) {
    GearboxStore first = open();
    GearboxStore second = open();
    first.add(fromIndex("JB3 010", "one", "4.21"));
    EXPECT_FALSE(first.reload()); // its own change is no change to read
    second.add(fromIndex("JB3 010", "two", "4"));
    EXPECT_EQ(second.gearboxes().size(), 2U); // it shows the file as saved
    ASSERT_TRUE(first.reload());
    EXPECT_EQ(first.gearboxes().size(), 2U);
    EXPECT_FALSE(first.reload());
    // "one" was never in the second store's copy: it is removed from the file.
    second.remove("one");
    first.add(fromIndex("JB3 010", "three", "4"));
    std::vector<std::string> names;
    const GearboxStore now = open();
    for (const Gearbox &box : now.gearboxes())
        names.push_back(box.name);
    EXPECT_EQ(names, (std::vector<std::string>{"two", "three"}));

    const std::string broken = TempFolder::read(first.file()).substr(0, 40);
    TempFolder::write(first.file(), broken);
    EXPECT_THROW(second.add(fromIndex("JB3 010", "four", "4")), StoreError);
    EXPECT_TRUE(second.locked());
    EXPECT_THROW(first.remove("two"), StoreError);
    EXPECT_EQ(TempFolder::read(first.file()), broken);
    ASSERT_TRUE(first.startNewFile());
    EXPECT_EQ(TempFolder::read(folder.path() / "gearboxes.json.unreadable-1"), broken);
    // A file that can be read by now is not moved aside.
    second.add(fromIndex("JB3 010", "five", "4"));
    EXPECT_FALSE(first.startNewFile());
    EXPECT_EQ(first.gearboxes().size(), 1U);
}

// The lock is held from reading the file to renaming the new one over it,
// and only while a change is under way.
TEST_F(Store, HoldsTheLockFromReadingToRenaming) {
    GearboxStore store = open();
    const std::string lock = (folder.path() / kGearboxLockName).string();
    int whileSaving = -1;
    store.beforeRename = [&](const fs::path &) {
        FileLock other;
        whileSaving = other.acquire(lock, std::chrono::milliseconds(0));
    };
    store.add(fromIndex("JB3 010", "one", "4.21"));
    EXPECT_EQ(whileSaving, EWOULDBLOCK);
    FileLock after;
    EXPECT_EQ(after.acquire(lock, std::chrono::milliseconds(0)), 0);
    // A change waits for the holder.
    store.beforeRename = {};
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        after.release();
    });
    store.add(fromIndex("JB3 010", "two", "4"));
    release.join();
    EXPECT_EQ(open().gearboxes().size(), 2U);
}

// A save writes back what it did not write: members it does not know, the
// file's permissions, a symbolic link to the file kept elsewhere.
TEST_F(Store, KeepsWhatItDidNotWrite) {
    const fs::path elsewhere = folder.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path data = folder.path() / "data";
    fs::create_directories(data);
    const fs::path target = elsewhere / "mine.json";
    TempFolder::write(target, R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
                              R"({"name": "a", "ratios": ["39/11", 2.0], "final": "4.21",)"
                              R"( "notes": {"bought": [1998, "used"]}}], "owner": "me"})");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    fs::create_symlink(target, data / "gearboxes.json");

    GearboxStore store(data);
    store.load();
    ASSERT_FALSE(store.locked()) << store.problem();
    store.add(fromIndex("JB3 010", "b", "4"));
    store.remove("b");
    store.add(fromIndex("JB3 010", "c", "4"));

    EXPECT_TRUE(fs::is_symlink(data / "gearboxes.json"));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600U);
    const auto written = nlohmann::json::parse(TempFolder::read(target));
    EXPECT_EQ(written["owner"], "me");
    EXPECT_EQ(written["gearboxes"][0]["notes"]["bought"][1], "used");
    EXPECT_EQ(written["gearboxes"][0]["ratios"][1], 2.0); // a number stays one
    EXPECT_EQ(written["gearboxes"][1]["name"], "c");
    // Exported and imported elsewhere, a gearbox keeps its members.
    GearboxStore other(folder.path() / "other");
    EXPECT_EQ(other.import(store.text(), "shared.json"), 2U);
    const auto imported = nlohmann::json::parse(TempFolder::read(other.file()));
    EXPECT_EQ(imported["gearboxes"][0]["notes"]["bought"][0], 1998);
    EXPECT_FALSE(imported.contains("owner")); // the file's own members stay with it
}

std::string manyGearboxes(std::size_t count) {
    std::string text = R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "box )") + std::to_string(i) +
                R"(", "ratios": ["41/11", "41/21", 1.3, "0.97"], "final": "4.21"})";
    return text + "]}";
}

// 80,000 gearboxes are read in linear time (each name in a hash set), not in
// the half a minute of a list searched for each name: eight times the
// gearboxes take about eight times as long, where a search for each name
// would take sixty times as long. A ratio, so that a slow machine or the
// sanitizers do not matter.
TEST_F(Store, ReadsEightyThousandGearboxesInLinearTime) {
    // The quickest of three reads, so that a busy machine does not pass for
    // a quadratic reader (64 times as long for 8 times the gearboxes).
    const auto timed = [&](std::size_t count) {
        TempFolder::write(folder.path() / "gearboxes.json", manyGearboxes(count));
        double quickest = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const GearboxStore store = open();
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(store.gearboxes().size(), count) << store.problem();
            EXPECT_EQ(store.find("box " + std::to_string(count - 1))->gears[2], "1.3");
            quickest = std::min(quickest, std::chrono::duration<double>(took).count());
        }
        return quickest;
    };
    const double few = timed(10000);
    const double many = timed(80000);
    EXPECT_LT(many, 20 * few) << few << " s for 10000, " << many << " s for 80000";
}

TEST_F(Store, RefusesFilesBeyondItsLimits) {
    const fs::path file = folder.path() / "gearboxes.json";
    // Counted before any gearbox is read.
    std::string empties = R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [{})";
    for (std::size_t i = 0; i < kMaxOwnGearboxes; ++i)
        empties += ",{}";
    TempFolder::write(file, empties + "]}");
    EXPECT_NE(open().problem().find("holds 100001 gearboxes; a file holds at most 100000"),
              std::string::npos)
        << open().problem();
    // A file beyond 64 MiB is not read whole, whatever it holds.
    fs::resize_file(file, kMaxGearboxFileBytes + 1);
    EXPECT_NE(open().problem().find(file.string() + ": larger than 64 MiB"), std::string::npos)
        << open().problem();
    // A FIFO is not waited for.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_NE(open().problem().find("not a regular file"), std::string::npos) << open().problem();
}

// A save killed between creating its temporary file and the rename leaves the
// temporary file; it is removed on the next load, unless a save holds the lock.
TEST_F(Store, ClearsTemporariesOfACutOffSave) {
    const fs::path stale = folder.path() / ".gearboxes.json.Ab12Z9";
    const fs::path other = folder.path() / ".gearboxes.json.keep-me";
    TempFolder::write(stale, "half a file");
    TempFolder::write(other, "not ours");
    FileLock saving;
    ASSERT_EQ(
        saving.acquire((folder.path() / kGearboxLockName).string(), std::chrono::milliseconds(0)),
        0);
    open();
    EXPECT_TRUE(fs::exists(stale)); // perhaps a save under way
    saving.release();
    open();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));
}

TEST(DataFolder, FollowsTheVariablesAndTheChoice) {
    const char *savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(DataFolder(), fs::path("/data/x/drivolan"));
    EXPECT_EQ(DataFolder("/chosen"), fs::path("/chosen"));
    setenv("XDG_DATA_HOME", "relative", 1); // ignored, as the variable's rules say
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DataFolder(), fs::path("/home/u/.local/share/drivolan"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder(), fs::path("/home/u/.local/share/drivolan"));
    setenv("HOME", home.c_str(), 1);
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

// What the "New gearbox" dialog turns into a gearbox of the user's own: its
// texts as typed, and the gearbox or the whole message of the refusal.
struct OwnCase {
    const char *name;
    OwnGearboxTexts texts;
    std::string want; // "ok: RATIOS / FINAL (from BASE)", or the message
};

void PrintTo(const OwnCase &c, std::ostream *out) {
    *out << c.name;
}

class OwnGearboxTexts_ : public testing::TestWithParam<OwnCase> {};

TEST_P(OwnGearboxTexts_, GiveTheGearboxOrSayWhyNot) {
    const OwnCase &c = GetParam();
    std::string got;
    try {
        const Gearbox box = OwnGearboxOf(c.texts);
        EXPECT_TRUE(box.own);
        got = "ok:";
        for (const std::string &gear : box.gears)
            if (!gear.empty())
                got += " " + gear;
        got += " / " + box.finalDrive + " (from " + box.base + ")";
    } catch (const StoreError &e) {
        got = e.message();
    }
    EXPECT_EQ(got, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnGearboxTexts_,
    testing::Values(OwnCase{"from an index in another spelling, blanks around the texts",
                            {"  my JB3 4.21 ",
                             "jb3010",
                             {"41/11", "39/19", "33/25", "29/30", "27/34", ""},
                             " 4.21 "},
                            "ok: 41/11 39/19 33/25 29/30 27/34 / 4.21 (from JB3 010)"},
                    OwnCase{"every unreadable ratio named at once",
                            {"box", "", {"3.8", "abc", "1.5", "", "", ""}, "4,5x"},
                            "Gear 2: \u201cabc\u201d is not a ratio.\nFinal drive: "
                            "\u201c4,5x\u201d is not a ratio."},
                    OwnCase{"a gap between gears, as a sentence",
                            {"box", "", {"3.8", "", "1.5", "", "", ""}, "4.5"},
                            "The third gear follows a missing gear."},
                    OwnCase{
                        "a name that is an index of the catalogue",
                        {"JB3 010", "", {"3.8", "2.2", "", "", "", ""}, "4.5"},
                        "The name \"JB3 010\" is an index of the catalogue; choose another name."}),
    [](const testing::TestParamInfo<OwnCase> &info) {
        return "case" + std::to_string(info.index);
    });

} // namespace
} // namespace drivolan
