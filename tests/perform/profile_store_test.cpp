// The files of the saved engines and cars: round trip with what this program
// does not know kept, bad files left untouched with a message until a new file
// is started, two stores on one folder, the lock from reading to renaming, a
// save cut off before its rename, a write that fails with the system's reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "../temp_folder.h"
#include "files/files.h"
#include "perform/store.h"

namespace drivolan::perform {
namespace {

namespace fs = std::filesystem;

// The four fields are all texts, as the store keeps them; only the power can be varied, since most
// tests need no more than a distinct name.
Profile engine(const std::string &name, const std::string &kw = "55") {
    return {name,
            {{"power_kw", kw},
             {"power_rpm", "5500"},
             {"peak_torque_nm", "140"},
             {"peak_torque_rpm", "3000"}}};
}

class ProfileFiles : public testing::Test {
protected:
    // Each call reads the folder afresh, so opening a second store shows what really reached the
    // disk rather than what the first one holds in memory.
    ProfileStore open(ProfileKind kind = ProfileKind::kEngine) {
        ProfileStore store(folder.path(), kind);
        store.load();
        return store;
    }
    std::vector<std::string> leftovers() {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Googletest builds a new fixture for each test, so no test sees the files of another.
    TempFolder folder;
};

TEST_F(ProfileFiles, RoundTripKeepsWhatItDoesNotKnow) {
    // "later" and "colour" are members the store has no use for, and the mass is a JSON number
    // instead of a text; all three must load without locking the file.
    TempFolder::write(folder.path() / "cars.json",
                      R"({"format": "drivolan cars", "version": 1, "later": [1, 2],
                          "cars": [{"name": "Clio", "mass": 1000, "cda": "0.65",
                                    "colour": "red"}]})");
    ProfileStore cars = open(ProfileKind::kCar);
    ASSERT_FALSE(cars.locked()) << cars.problem();
    ASSERT_EQ(cars.profiles().size(), 1U);
    EXPECT_EQ(cars.profiles()[0].value("mass"), "1000"); // a number read as its text
    // The name is already there, so put changes that item in place: the mass becomes "1050" while
    // the unknown "colour" stays beside it.
    cars.put({"Clio", {{"mass", "1050"}, {"cda", "0.65"}}});
    cars.add({"Twingo", {{"mass", "850"}, {"cd", "0.33"}, {"area", "2.0"}}});
    const auto json = nlohmann::json::parse(TempFolder::read(cars.file()));
    EXPECT_EQ(json["later"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(json["cars"][0]["colour"], "red");
    EXPECT_EQ(json["cars"][0]["mass"], "1050");
    EXPECT_EQ(json["cars"][1]["area"], "2.0");
    ProfileStore again = open(ProfileKind::kCar);
    EXPECT_EQ(again.profiles(), cars.profiles());
    // The engines keep a file of their own beside the gearboxes'.
    ProfileStore engines = open();
    engines.add(engine("1.4 55 kW"));
    // The lock files remain after the saves, one for each kind, while no temporary file is left
    // behind.
    EXPECT_EQ(leftovers(), (std::vector<std::string>{".cars.json.lock", ".engines.json.lock",
                                                     "cars.json", "engines.json"}));
    // Unlike put, add refuses a name that is already taken.
    EXPECT_THROW(engines.add(engine("1.4 55 kW")), StoreError);
    engines.remove("1.4 55 kW");
    EXPECT_TRUE(open().profiles().empty());
    // The exception is caught by hand because its text is checked; ADD_FAILURE reports the case
    // where nothing is thrown.
    try {
        engines.remove("none");
        ADD_FAILURE();
    } catch (const StoreError &e) {
        EXPECT_EQ(e.message(), "there is no engine named \"none\"");
    }
}

struct BadCase {
    std::string name, text, message;
};
// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase;
// a failing case is then shown by its name.
void PrintTo(const BadCase &c, std::ostream *out) {
    *out << c.name;
}

// ProfileFiles already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadProfileFiles : public ProfileFiles, public testing::WithParamInterface<BadCase> {};

TEST_P(BadProfileFiles, AreLeftUntouchedUntilANewFileIsStarted) {
    const BadCase &c = GetParam();
    const fs::path file = folder.path() / "engines.json";
    TempFolder::write(file, c.text);
    ProfileStore store = open();
    ASSERT_TRUE(store.locked());
    EXPECT_EQ(store.problem(), file.string() + ": " + c.message);
    // Both ways of saving must refuse while the store is locked, and the file must still hold its
    // exact text afterwards.
    EXPECT_THROW(store.add(engine("new")), StoreError);
    EXPECT_THROW(store.put(engine("new")), StoreError);
    EXPECT_EQ(TempFolder::read(file), c.text);
    // Starting a new file moves the bad text elsewhere and returns that path, so nothing is lost;
    // only then does the store accept changes.
    const auto kept = store.startNewFile();
    ASSERT_TRUE(kept);
    EXPECT_EQ(TempFolder::read(*kept), c.text);
    EXPECT_FALSE(store.locked());
    store.add(engine("new"));
    EXPECT_EQ(open().profiles().size(), 1U);
}

// Each text breaks one rule and is otherwise good enough to reach that check. Items are counted
// from 1 in the messages. A member given twice needs a check of its own, since the JSON library by
// default accepts it and keeps the last value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadProfileFiles,
    testing::ValuesIn(std::vector<BadCase>{
        {"NotJson", "{\"format\": ",
         "not valid JSON: parse error at line 1, column 12: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"OtherFormat", R"({"format": "drivolan gearboxes", "version": 1, "engines": []})",
         "not a file of engines (\"format\" is not \"drivolan engines\")"},
        {"LaterVersion", R"({"format": "drivolan engines", "version": 2, "engines": []})",
         "format version 2 is not known; this program reads version 1"},
        {"NoList", R"({"format": "drivolan engines", "version": 1})",
         "\"engines\" is missing or not a list"},
        {"NamelessItem", R"({"format": "drivolan engines", "version": 1, "engines": [{}]})",
         "engine 1 has no name"},
        {"FieldNotAText",
         R"({"format": "drivolan engines", "version": 1, "engines": [{"name": "a", "idle": []}]})",
         "engine 1 (\"a\"): \"idle\" is not a text"},
        {"NameTwice",
         R"({"format": "drivolan engines", "version": 1, "engines": [{"name": "a"}, {"name": "a"}]})",
         "engine 2 (\"a\"): one of this name comes earlier in the file"},
        {"MemberTwice", R"({"format": "drivolan engines", "format": "x"})",
         "not valid JSON: the member \"format\" is given twice in one object"},
    }),
    [](const testing::TestParamInfo<BadCase> &info) { return info.param.name; });

TEST_F(ProfileFiles, RefusesNamesItCannotKeep) {
    ProfileStore store = open();
    // In turn: an empty name, one with a leading space, one of 41 characters, and a byte that is
    // not valid UTF-8.
    for (const std::string &name :
         {std::string(), std::string(" padded"), std::string(41, 'x'), std::string("\xff")})
        EXPECT_THROW(store.add(engine(name)), StoreError) << name;
    EXPECT_THROW(store.add({"a", {{"mass", "1000"}}}), StoreError); // a car's field
    // A refusal comes before anything is written, so not even an empty file appears.
    EXPECT_FALSE(fs::exists(store.file()));
}

TEST_F(ProfileFiles, TwoStoresOnOneFolderKeepEachOthersChanges) {
    ProfileStore first = open();
    ProfileStore second = open();
    first.add(engine("one"));
    // A store's own save does not count as a change from outside, so there is nothing to reload.
    EXPECT_FALSE(first.reload());
    // The second store was opened before "one" existed, yet ends with two profiles: a change
    // starts from the file as it is now, not from the store's older copy.
    second.add(engine("two"));
    EXPECT_EQ(second.profiles().size(), 2U);
    ASSERT_TRUE(first.reload());
    second.remove("one");
    // The first store still has "one" in memory, but its save must not bring it back. No profile
    // is named "three", so put appends it.
    first.put(engine("three"));
    std::vector<std::string> names;
    const ProfileStore now = open();
    for (const Profile &p : now.profiles())
        names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"two", "three"}));
}

TEST_F(ProfileFiles, HoldsTheLockFromReadingToRenamingAndSurvivesACutOffSave) {
    ProfileStore store = open();
    store.add(engine("one"));
    const std::string before = TempFolder::read(store.file());
    const std::string lock = (folder.path() / ".engines.json.lock").string();
    // Starts at a value the test does not expect, so a hook that never runs makes the check below
    // fail.
    int whileSaving = -1;
    // The hook runs once the temporary file is complete but before it replaces the real one;
    // throwing here stands for a save cut off at that moment.
    store.beforeRename = [&](const fs::path &temporary) {
        FileLock other;
        // With a wait of zero, acquire gives up at once and returns the error code; 0 means the
        // lock was obtained.
        whileSaving = other.acquire(lock, std::chrono::milliseconds(0));
        EXPECT_NE(TempFolder::read(temporary).find("two"), std::string::npos);
        throw std::runtime_error("power cut");
    };
    EXPECT_THROW(store.add(engine("two")), std::runtime_error);
    EXPECT_EQ(whileSaving, EWOULDBLOCK);
    EXPECT_EQ(TempFolder::read(store.file()), before);
    // The profiles in memory change only when the save succeeds, so they still agree with the
    // file.
    EXPECT_EQ(store.profiles().size(), 1U);
    EXPECT_EQ(leftovers(), (std::vector<std::string>{".engines.json.lock", "engines.json"}));
    // A change waits for another holder of the lock.
    store.beforeRename = {};
    FileLock held;
    ASSERT_EQ(held.acquire(lock, std::chrono::milliseconds(0)), 0);
    // The lock is let go after 200 ms by another thread, because this one is by then waiting
    // inside add.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        held.release();
    });
    store.add(engine("two"));
    release.join();
    EXPECT_EQ(open().profiles().size(), 2U);
}

TEST_F(ProfileFiles, WriteFailureSaysWhy) {
    // A regular file stands where a parent folder is needed, so creating "sub" fails whatever the
    // user's permissions. Loading does not throw; the reason surfaces at the first save.
    const fs::path blocked = folder.path() / "file";
    TempFolder::write(blocked, "x");
    ProfileStore store(blocked / "sub", ProfileKind::kCar);
    store.load();
    try {
        store.add({"Clio", {{"mass", "1000"}}});
        ADD_FAILURE();
    } catch (const StoreError &e) {
        EXPECT_NE(e.message().find("Not a directory"), std::string::npos) << e.message();
    }
}

} // namespace
} // namespace drivolan::perform
