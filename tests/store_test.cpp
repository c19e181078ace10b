// The file of the user's own gearboxes: round trip, every kind of bad file
// left untouched with a message naming what and where, a save cut off before
// its rename, the data folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "compare/store.h"
#include "temp_folder.h"

namespace drivolan {
namespace {

namespace fs = std::filesystem;

Gearbox fromIndex(const char *key, const char *name, const char *finalDrive) {
    Gearbox box = *FindCatalogueGearbox(BuiltInTables(), key);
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
    store.add(fromIndex("JB3 010", "my JB3 4.21", "4.21"), &BuiltInTables());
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
    EXPECT_EQ(leftovers(), std::vector<std::string>{"gearboxes.json"});

    store.remove("my JB3 4.21");
    EXPECT_EQ(open().gearboxes().size(), 1U);
    EXPECT_THROW(store.remove("nothing"), StoreError);
}

TEST_F(Store, RefusesWhatItCannotKeep) {
    GearboxStore store = open();
    store.add(fromIndex("JB3 010", "mine", "4.21"));
    const auto refused = [&](Gearbox box, const char *fragment) {
        try {
            store.add(std::move(box), &BuiltInTables());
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
    Gearbox gap{.name = "gap", .gears = {"3.5", "", "1.2"}, .finalDrive = "4"};
    refused(gap, "missing gear");
    EXPECT_EQ(open().gearboxes().size(), 1U);
}

struct BadFile {
    const char *name;
    std::string text;
    std::vector<std::string> says; // fragments of the message
};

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
        BadFile{"NotOurs", R"({"gearboxes": []})", {"not a gearbox file"}}),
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
    EXPECT_EQ(leftovers(), std::vector<std::string>{"gearboxes.json"});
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

} // namespace
} // namespace drivolan
