// The user's own gearboxes, kept in one JSON file in the user's data folder:
//
//   {"format": "drivolan gearboxes", "version": 1,
//    "gearboxes": [{"name": "my JB3 4.21", "from": "JB3 010",
//                   "ratios": ["41/11", "41/21", ...], "final": "4.21"}]}
//
// A ratio is a text of tooth counts or a decimal, or a JSON number. Saving
// writes a temporary file in the same folder, flushes it to disk and renames
// it over the file, then flushes the folder: a crash at any point leaves the
// old file or the new one whole. A file that cannot be read is never written:
// the store stays locked, with a message saying what is wrong and where, until
// the user starts a new file, which keeps the old one beside it.
#pragma once

#include <filesystem>
#include <functional>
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

// The file's text for the gearboxes.
std::string GearboxesJson(const std::vector<Gearbox> &boxes);

// The gearboxes of a file's text; throws StoreError naming `where` and the
// place in it: bad JSON, an unknown version, a ratio that is not a number, a
// name too long, two gearboxes of one name.
std::vector<Gearbox> ParseGearboxes(std::string_view text, const std::string &where);

// Writes `text` to `path` through a temporary file in the same folder, as
// described above; the folder must exist. `beforeRename` runs after the temporary file is flushed
// and before the rename; an exception from it leaves `path` as it was. Throws StoreError with the
// system's reason.
void WriteFileSafely(const std::filesystem::path &path, std::string_view text,
                     const std::function<void(const std::filesystem::path &)> &beforeRename = {});

class GearboxStore {
public:
    explicit GearboxStore(std::filesystem::path folder);

    const std::filesystem::path &folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / kGearboxFileName; }

    // Reads the file; a file that does not exist is an empty store. A file
    // that cannot be read locks the store (see problem()).
    void load();
    bool locked() const { return !problem_.empty(); }
    // What is wrong with the file, naming it; empty when it was read.
    const std::string &problem() const { return problem_; }

    const std::vector<Gearbox> &gearboxes() const { return boxes_; }
    const Gearbox *find(std::string_view name) const;

    // Each change is saved at once and kept only when saved; each throws
    // StoreError when the store is locked, the gearbox is not sound, a
    // name is taken or is an index key of the catalogue, or the file cannot
    // be written.
    void add(Gearbox box, const GearTables *catalogue = nullptr);
    void remove(std::string_view name);
    // Adds all gearboxes of another file's text, or none.
    void import(std::string_view text, const std::string &where,
                const GearTables *catalogue = nullptr);

    // Moves an unreadable file aside (gearboxes.json.unreadable-1, -2, ...)
    // and starts an empty one; returns where the old file went, or nothing
    // when there was none.
    std::optional<std::filesystem::path> startNewFile();

    // Runs between the flush and the rename of every save (for tests).
    std::function<void(const std::filesystem::path &)> beforeRename;

private:
    void save(const std::vector<Gearbox> &boxes);
    void check(const Gearbox &box, const std::vector<Gearbox> &others,
               const GearTables *catalogue) const;

    std::filesystem::path folder_;
    std::vector<Gearbox> boxes_;
    std::string problem_;
};

} // namespace drivolan
