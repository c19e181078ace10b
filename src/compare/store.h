// The user's own gearboxes, kept in one JSON file in the user's data folder:
//
//   {"format": "drivolan gearboxes", "version": 1,
//    "gearboxes": [{"name": "my JB3 4.21", "from": "JB3 010",
//                   "ratios": ["41/11", "41/21", ...], "final": "4.21"}]}
//
// A ratio is a text of tooth counts or a decimal, or a JSON number. Members
// that this program does not know (a "notes" member, members of a later
// program) are kept as they are when the file is written again.
//
// Every change takes an exclusive lock on ".gearboxes.json.lock" in the same
// folder, reads the file as it is now, applies itself to that and writes the
// file whole (ReplaceFile: a temporary file renamed over it, the folder
// flushed; permissions kept, a symbolic link written through) before it lets
// the lock go: the command line and any number of windows can change the file
// at once without losing a change. A file that cannot be read is never
// written: the store stays locked, with a message saying what is wrong and
// where, until the user starts a new file, which keeps the old one beside it.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "compare/gearbox.h"
#include "stores/message_error.h"

namespace drivolan {

inline constexpr int kGearboxFileVersion = 1;
inline constexpr std::string_view kGearboxFileName = "gearboxes.json";
inline constexpr std::string_view kGearboxLockName = ".gearboxes.json.lock";
// The largest gearbox file read (and written), the most gearboxes it holds,
// and the deepest nesting of lists and objects in it.
inline constexpr std::size_t kMaxGearboxFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxOwnGearboxes = 100000;
inline constexpr std::size_t kMaxGearboxFileDepth = 64;

// A failure of the store; message() is the message for the user.
class StoreError : public MessageError {
public:
    using MessageError::MessageError;
};

// $XDG_DATA_HOME/drivolan when the variable holds an absolute path, else
// $HOME/.local/share/drivolan when HOME does; `chosen` (from --data-dir) wins
// over both. Throws StoreError when there is none of them, or when the path
// exists and is no folder.
std::filesystem::path DataFolder(const std::string &chosen = {});

// What the user typed for a new gearbox of their own: its name, the index
// of the catalogue it starts from (any spelling; blank for none), and the
// ratios of the gears and the final drive as tooth counts or decimals
// (blank where there is no such gear).
struct OwnGearboxTexts {
    std::string name;
    std::string from;
    std::array<std::string, kMaxGears> gears;
    std::string finalDrive;
};

// The gearbox those texts describe. Throws StoreError naming every ratio
// that cannot be read, one line each, or else what GearboxProblem finds,
// as a sentence.
Gearbox OwnGearboxOf(const OwnGearboxTexts &texts);

// The text of a file that holds these gearboxes and nothing else.
std::string GearboxesJson(const std::vector<Gearbox> &boxes);

// A gearbox file's content: its gearboxes, and the whole JSON document with
// the members this program does not know, to be written back as read.
class GearboxFile {
public:
    GearboxFile(); // a file without gearboxes
    GearboxFile(const GearboxFile &other);
    GearboxFile &operator=(const GearboxFile &other);
    GearboxFile(GearboxFile &&);
    GearboxFile &operator=(GearboxFile &&) noexcept;
    ~GearboxFile();

    // Reads a file's text; throws StoreError naming `where` and the place in
    // it: bad JSON (a number out of range, lists nested more than 64 deep, a
    // member named twice in one object), not a gearbox file, an unknown
    // version, more than 100000 gearboxes, a gearbox that GearboxProblem
    // refuses, two gearboxes of one name.
    static GearboxFile Parse(std::string_view text, const std::string &where);

    const std::vector<Gearbox> &gearboxes() const;
    const Gearbox *find(std::string_view name) const;

    // Each throws StoreError and leaves the file as it was when the gearbox
    // is not sound (GearboxProblem), its name is taken or the file is full.
    void add(Gearbox box);
    void remove(std::string_view name);
    // Adds every gearbox of `other`, with its members, or none.
    void import(const GearboxFile &other);

    // The file's text. Throws StoreError when it would be larger than
    // kMaxGearboxFileBytes.
    std::string text() const;

private:
    struct Content;
    std::unique_ptr<Content> content_;
};

// The gearboxes of a file's text (GearboxFile::Parse).
std::vector<Gearbox> ParseGearboxes(std::string_view text, const std::string &where);

class GearboxStore {
public:
    explicit GearboxStore(std::filesystem::path folder);

    const std::filesystem::path &folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / kGearboxFileName; }

    // Reads the file as it is now; a file that does not exist is an empty
    // store. A file that cannot be read locks the store (see problem()).
    // Temporary files that a killed save left behind are removed when no
    // other save is under way.
    void load();
    // Reads the file again when it changed since the store last read or wrote
    // it (another program or window changed it); returns whether it did.
    bool reload();
    bool locked() const { return !problem_.empty(); }
    // What is wrong with the file, naming it; empty when it was read.
    const std::string &problem() const { return problem_; }

    const std::vector<Gearbox> &gearboxes() const { return file_.gearboxes(); }
    const Gearbox *find(std::string_view name) const { return file_.find(name); }
    // The file's text as it was read, every member kept.
    std::string text() const { return file_.text(); }

    // Each change reads the file afresh under the lock, applies itself to
    // what is there now and saves at once; afterwards the store shows the file
    // as saved. Each throws StoreError when the file cannot be read (then the
    // store is locked), the gearbox is not sound (GearboxProblem), a name is
    // taken, the file cannot be locked or written.
    void add(Gearbox box);
    void remove(std::string_view name);
    // Adds all gearboxes of another file's text, or none; returns how many.
    std::size_t import(std::string_view text, const std::string &where);

    // Moves an unreadable file aside (gearboxes.json.unreadable-1, -2, ...)
    // and starts an empty one; returns where the old file went. A file that
    // can be read by now is left as it is and read, and nothing is returned.
    std::optional<std::filesystem::path> startNewFile();

    // Runs between the flush and the rename of every save (for tests).
    std::function<void(const std::filesystem::path &)> beforeRename;

private:
    // What tells one state of the file from another: it exists, its device,
    // inode, size and times of change.
    using Stamp = std::array<long long, 7>;
    Stamp stampNow() const;

    // Reads the file into file_ and problem_.
    void read();
    // The temporary files of saves that were cut off (or are under way).
    std::vector<std::filesystem::path> staleTemporaries() const;
    void change(const std::function<void(GearboxFile &)> &apply);

    std::filesystem::path folder_;
    GearboxFile file_;
    std::string problem_;
    Stamp stamp_{};
};

} // namespace drivolan
