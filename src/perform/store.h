// The engines and cars the user names, each kind in a JSON file of its own in
// the user's data folder beside the own gearboxes (compare/store.h):
//
//   engines.json  {"format": "drivolan engines", "version": 1,
//                  "engines": [{"name": "1.4 55 kW", "power_kw": "55",
//                               "power_rpm": "5500", ...}]}
//   cars.json     {"format": "drivolan cars", "version": 1,
//                  "cars": [{"name": "Clio", "mass": "1000", "cda": "0.65"}]}
//
// An item holds the texts of the performance page's fields as typed (numbers
// with a full stop), under the keys of ProfileKeys(); a field left blank is
// not written. A car's "circumference" is the rolling circumference measured
// for its tyre, in mm ("1790"), which replaces the tyre's own; a car without
// it (every file written before it was kept) has the tyre's own. A JSON number is read as its text.
// Members this program does not know, in the document and in an item, are kept when the file is
// written again.
//
// The file is changed as the gearbox file is: an exclusive lock on
// ".engines.json.lock" (".cars.json.lock") from the reading to the rename, the
// file read afresh before each change, written whole by ReplaceFile. A file
// that cannot be read is never written: the store stays locked with a message
// naming the file and what is wrong, until the user starts a new file, which
// keeps the old one beside it (engines.json.unreadable-1, ...).
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compare/store.h"

namespace drivolan::perform {

enum class ProfileKind { kEngine, kCar };

inline constexpr int kProfileFileVersion = 1;
// The longest name of an engine or a car, in characters.
inline constexpr std::size_t kMaxProfileName = 40;
// The most engines (cars) a file holds, and the longest text of a field.
inline constexpr std::size_t kMaxProfiles = 10000;
inline constexpr std::size_t kMaxProfileText = 1000;
inline constexpr std::size_t kMaxProfileFileBytes = std::size_t{16} << 20;

// The keys of a kind's items, in the order they are written.
const std::vector<std::string_view> &ProfileKeys(ProfileKind kind);
// "engine" or "car".
std::string_view KindName(ProfileKind kind);

struct Profile {
    std::string name;
    // Known keys with a text that is not blank, in the order of ProfileKeys.
    std::vector<std::pair<std::string, std::string>> values;

    // The text of a key; empty when it is not given.
    std::string value(std::string_view key) const;
    bool operator==(const Profile &) const = default;
};

// Why a profile cannot be kept, or nothing: a name that is empty, longer than
// 40 characters, not UTF-8 or with blanks around it; a key not of its kind; a
// text longer than 1000 characters or not UTF-8.
Problem ProfileProblem(ProfileKind kind, const Profile &profile);

class ProfileStore {
public:
    ProfileStore(std::filesystem::path folder, ProfileKind kind);
    ~ProfileStore();
    ProfileStore(ProfileStore &&) noexcept;
    ProfileStore &operator=(ProfileStore &&) noexcept;

    ProfileKind kind() const { return kind_; }
    const std::filesystem::path &folder() const { return folder_; }
    std::filesystem::path file() const;

    // Reads the file as it is now; a file that does not exist is an empty
    // store, one that cannot be read locks it (problem()).
    void load();
    // Reads the file again when it changed since the store last read or
    // wrote it; returns whether it did.
    bool reload();
    bool locked() const { return !problem_.empty(); }
    const std::string &problem() const { return problem_; }

    const std::vector<Profile> &profiles() const { return profiles_; }
    const Profile *find(std::string_view name) const;

    // Each reads the file afresh under the lock, applies itself to what is
    // there now and writes the file whole before the lock goes. Each throws
    // StoreError when the file cannot be read (the store is then locked),
    // cannot be locked or written (with the system's reason), or when the
    // profile is not sound (ProfileProblem); add() when the name is taken,
    // remove() when there is none of that name. put() adds or replaces.
    void add(const Profile &profile);
    void put(const Profile &profile);
    void remove(std::string_view name);

    // Moves an unreadable file aside (NAME.unreadable-1, -2, ...) and starts an
    // empty one; returns where the old file went. A file readable by now is
    // left as it is, and nothing is returned.
    std::optional<std::filesystem::path> startNewFile();

    // Runs between the flush and the rename of every save (for tests).
    std::function<void(const std::filesystem::path &)> beforeRename;

private:
    struct Document;
    using Stamp = std::array<long long, 7>;
    Stamp stampNow() const;
    std::string lockPath() const;
    void read();
    void change(const std::function<void()> &apply);
    void removeStaleTemporaries() const;

    std::filesystem::path folder_;
    ProfileKind kind_;
    std::unique_ptr<Document> document_;
    std::vector<Profile> profiles_;
    std::string problem_;
    Stamp stamp_{};
};

} // namespace drivolan::perform
