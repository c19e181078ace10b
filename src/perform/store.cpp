/*
 * Keeps the named engines, or the named cars, of one folder in a JSON file, held in memory both as
 * the parsed document and as a list of profiles. Item i of the document's list and entry i of
 * profiles_ describe the same profile, and add(), put() and remove() alter both together. These
 * three go through change(), which takes the lock, reads the file afresh, applies the edit and
 * replaces the file whole. read() does all the parsing: it either accepts the complete file or
 * leaves an empty list and a message in problem_, which is what locks the store. load() or
 * reload() has to run before the profiles of an existing file are seen.
 */
#include "perform/store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "compare/json_document.h"
#include "files/files.h"
#include "stores/utf8.h"

namespace drivolan::perform {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// How long change() and startNewFile() wait for another program's lock; load() does not wait at
// all.
constexpr std::chrono::seconds kLockWait{20};

// The first three are part of the file format: with another `file`, `format` or `list`, files
// already written would no longer be found or accepted. The rest are words for messages.
struct KindInfo {
    std::string_view file, format, list, noun, plural, a; // a: "an engine", "a car"
};

const KindInfo &info(ProfileKind kind) {
    static const KindInfo engine{"engines.json", "drivolan engines", "engines",
                                 "engine",       "engines",          "an engine"};
    static const KindInfo car{"cars.json", "drivolan cars", "cars", "car", "cars", "a car"};
    return kind == ProfileKind::kEngine ? engine : car;
}

// Points into `object`, so the pointer holds until that object is changed or destroyed.
const ordered_json *member(const ordered_json &object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string nameText(std::string_view name) {
    return "\"" + ShortenedText(name, kMaxProfileName) + "\"";
}

// A field's text of the file: a text, or a number as its JSON text.
std::optional<std::string> fieldText(const ordered_json &value) {
    // A number such as 55 becomes "55", and the next save of that item writes it as a text. A
    // boolean, null, list or object gives nothing, which readItem turns into an error.
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return value.dump();
    return std::nullopt;
}

// The profile of one item; throws StoreError naming `place`.
Profile readItem(ProfileKind kind, const ordered_json &item, std::string place) {
    // An item that is not an object is reported like one without a name, so no key is looked up in
    // it.
    const ordered_json *name = item.is_object() ? member(item, "name") : nullptr;
    if (!name || !name->is_string())
        throw StoreError(place + " has no name");
    Profile profile;
    profile.name = name->get<std::string>();
    place += " (" + nameText(profile.name) + ")";
    // Going through the known keys, not the item's members, puts the values in the order of
    // ProfileKeys whatever their order in the file, and passes over unknown members.
    for (const std::string_view key : ProfileKeys(kind)) {
        const ordered_json *value = member(item, key);
        if (!value)
            continue;
        const auto text = fieldText(*value);
        if (!text)
            throw StoreError(place + ": \"" + std::string(key) + "\" is not a text");
        // A blank text is dropped, so a key present with "" and a key left out give equal
        // profiles.
        if (!text->empty())
            profile.values.emplace_back(std::string(key), *text);
    }
    // The rules for saving hold for reading too, so one item that breaks them makes the whole file
    // unreadable to the store.
    if (const auto problem = ProfileProblem(kind, profile))
        throw StoreError(place + ": " + *problem);
    return profile;
}

// The item of a profile, the members of `old` that this program does not
// know kept.
ordered_json itemJson(ProfileKind kind, const Profile &profile, const ordered_json *old) {
    ordered_json item = {{"name", profile.name}};
    for (const auto &[key, text] : profile.values)
        item[key] = text;
    // Known keys come from the new profile alone, so a field since left blank disappears. With an
    // old item of name, "mass" and "colour" and a new profile giving just "cda", the result has
    // name, "cda" and "colour".
    if (old && old->is_object()) {
        const auto &keys = ProfileKeys(kind);
        for (const auto &[key, value] : old->items())
            if (key != "name" && std::find(keys.begin(), keys.end(), key) == keys.end())
                item[key] = value;
    }
    return item;
}

} // namespace

// The order here is the order of Profile::values as read and of the members as written. A key
// taken out of a list would turn into an unknown member, kept in the file but no longer read.
const std::vector<std::string_view> &ProfileKeys(ProfileKind kind) {
    static const std::vector<std::string_view> engine{
        "torque", "power_kw", "power_rpm",  "peak_torque_nm", "peak_torque_rpm",
        "idle",   "redline",  "launch_rpm", "engine_inertia"};
    static const std::vector<std::string_view> car{
        "mass",          "cd",         "area", "cda",          "crr",  "efficiency",   "rho",
        "wheel_inertia", "shift_time", "grip", "driven_share", "tyre", "circumference"};
    return kind == ProfileKind::kEngine ? engine : car;
}

std::string_view KindName(ProfileKind kind) {
    return info(kind).noun;
}

std::string Profile::value(std::string_view key) const {
    for (const auto &[k, text] : values)
        if (k == key)
            return text;
    return {};
}

// Returns the first problem found. The order matters: the name is known to be non-empty before
// front() and back() are used, and to be UTF-8 before its characters are counted.
Problem ProfileProblem(ProfileKind kind, const Profile &profile) {
    if (profile.name.empty())
        return std::string(info(kind).a) + " needs a name";
    if (!IsUtf8(profile.name))
        return "the name is not UTF-8 text";
    std::size_t characters = 0;
    // Counts characters, not bytes. The minimum of 1 makes each step consume something, so the
    // loop ends whatever Utf8Length returns.
    for (std::string_view rest = profile.name; !rest.empty(); ++characters)
        rest.remove_prefix(std::max<std::size_t>(1, Utf8Length(rest)));
    if (characters > kMaxProfileName)
        return "the name is longer than " + std::to_string(kMaxProfileName) + " characters";
    // The cast is needed because isspace is undefined for negative values, which the bytes of
    // non-ASCII characters can be where char is signed.
    if (std::isspace(static_cast<unsigned char>(profile.name.front())) ||
        std::isspace(static_cast<unsigned char>(profile.name.back())))
        return "the name begins or ends with a blank";
    const auto &keys = ProfileKeys(kind);
    for (const auto &[key, text] : profile.values) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            return "\"" + ShortenedText(key, 40) + "\" is no field of " + std::string(info(kind).a);
        if (text.size() > kMaxProfileText)
            return "the text of \"" + key + "\" is longer than " + std::to_string(kMaxProfileText) +
                   " characters";
        if (!IsUtf8(text))
            return "the text of \"" + key + "\" is not UTF-8 text";
    }
    return std::nullopt;
}

// The file's document as read, with its items in the order of profiles_.
struct ProfileStore::Document {
    ordered_json json;
};

// Nothing is read here: the store is empty and unlocked until load(), reload() or a change.
ProfileStore::ProfileStore(fs::path folder, ProfileKind kind)
    : folder_(std::move(folder)), kind_(kind), document_(std::make_unique<Document>()) {}
// The destructor and the moves are defined here because unique_ptr needs the complete Document,
// which the header just declares.
ProfileStore::~ProfileStore() = default;
ProfileStore::ProfileStore(ProfileStore &&) noexcept = default;
ProfileStore &ProfileStore::operator=(ProfileStore &&) noexcept = default;

fs::path ProfileStore::file() const {
    return folder_ / info(kind_).file;
}

// The lock is a file of its own because each save renames a new file over the old one; a lock on
// the data file would stay with the replaced one.
std::string ProfileStore::lockPath() const {
    return (folder_ / ("." + std::string(info(kind_).file) + ".lock")).string();
}

// The pointer goes stale at the next read or change, since both may rebuild or move profiles_.
const Profile *ProfileStore::find(std::string_view name) const {
    for (const Profile &p : profiles_)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Identifies the state of the file without reading it. The leading 1 tells an existing file from
// the all-zero stamp of one that cannot be examined. A replaced file shows by its inode, and an
// edit that restores size and modification time still shows by its change time.
ProfileStore::Stamp ProfileStore::stampNow() const {
    struct stat status {};
    if (::stat(file().c_str(), &status) != 0)
        return {};
    // The times are joined into nanoseconds: 2 s and 5 ns give 2000000005.
    return {1,
            static_cast<long long>(status.st_dev),
            static_cast<long long>(status.st_ino),
            static_cast<long long>(status.st_size),
            static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            static_cast<long long>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
            static_cast<long long>(status.st_mode)};
}

void ProfileStore::read() {
    const KindInfo &k = info(kind_);
    // Taken before the content is read: if the file changes in between, the stamp is already old
    // and the next reload() reads again. Taken afterwards, it could hide that change.
    stamp_ = stampNow();
    profiles_.clear();
    problem_.clear();
    // Starts from a valid empty document, so that the first add() or put() finds a list to append
    // to when there is no file yet.
    document_->json = {{"format", k.format},
                       {"version", kProfileFileVersion},
                       {std::string(k.list), ordered_json::array()}};
    const std::string path = file().string();
    // A missing file returns with problem_ empty, so the store is usable; other failures set
    // problem_ and thereby lock it.
    const FileContent content = ReadFile(path, kMaxProfileFileBytes, true);
    if (content.error == ENOENT)
        return;
    if (!content.problem.empty()) {
        problem_ = path + ": cannot be read: " + content.problem;
        return;
    }
    if (content.tooLarge) {
        problem_ = path + ": larger than " + std::to_string(kMaxProfileFileBytes >> 20) +
                   " MiB, the most this program reads";
        return;
    }
    try {
        ordered_json document = ParseUserJson(content.text, path);
        const std::string what = "not a file of " + std::string(k.plural);
        if (!document.is_object())
            throw StoreError(path + ": " + what + " (the text is not a JSON object)");
        const ordered_json *format = member(document, "format");
        if (!format || *format != k.format)
            throw StoreError(path + ": " + what + " (\"format\" is not \"" + std::string(k.format) +
                             "\")");
        // The version must be a JSON integer: 1 is accepted, while 1.0 and "1" are refused.
        const ordered_json *version = member(document, "version");
        if (!version || !version->is_number_integer() ||
            version->get<std::int64_t>() != kProfileFileVersion)
            throw StoreError(path + ": format version " +
                             (version ? ShortenedText(version->dump(), 40) : std::string("null")) +
                             " is not known; this program reads version " +
                             std::to_string(kProfileFileVersion));
        const ordered_json *list = member(document, k.list);
        if (!list || !list->is_array())
            throw StoreError(path + ": \"" + std::string(k.list) + "\" is missing or not a list");
        // Checked before the items are read, which also bounds the search for equal names below:
        // 10000 items need at most 49,995,000 comparisons.
        if (list->size() > kMaxProfiles)
            throw StoreError(path + ": it holds " + std::to_string(list->size()) + " " +
                             std::string(k.plural) + ", more than " + std::to_string(kMaxProfiles));
        std::vector<Profile> read;
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Items are counted from 1 in messages, so index 0 is reported as "engine 1".
            Profile p = readItem(kind_, (*list)[i],
                                 path + ": " + std::string(k.noun) + " " + std::to_string(i + 1));
            for (const Profile &earlier : read)
                if (earlier.name == p.name)
                    throw StoreError(path + ": " + std::string(k.noun) + " " +
                                     std::to_string(i + 1) + " (" + nameText(p.name) +
                                     "): one of this name comes earlier in the file");
            read.push_back(std::move(p));
        }
        // Both are taken over once every item has passed, so an error in a late item leaves no
        // half-read list behind.
        profiles_ = std::move(read);
        document_->json = std::move(document);
    } catch (const StoreError &e) {
        problem_ = e.message();
        profiles_.clear();
    }
}

// Call this with the lock held: another program's save in progress has such a temporary file too,
// and it would be deleted under it.
void ProfileStore::removeStaleTemporaries() const {
    // ReplaceFile's temporary files: ".NAME." and six letters or digits.
    const std::string prefix = "." + std::string(info(kind_).file) + ".";
    std::error_code error;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        struct stat status {};
        // The exact length spares the lock file: for engines the prefix has 14 characters, so a
        // temporary name has 20 and ".engines.json.lock" 18. lstat does not follow links, so a
        // symbolic link of a fitting name is left alone.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) &&
            ::lstat(it->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            found.push_back(it->path());
    }
    // Deleted after the listing is finished, so the folder does not change while it is being read.
    // A file that cannot be deleted is passed over.
    for (const fs::path &stale : found)
        ::unlink(stale.c_str());
}

void ProfileStore::load() {
    read();
    FileLock lock;
    // If the lock is taken or cannot be had, the cleaning is skipped and loading still succeeds.
    if (lock.acquire(lockPath(), std::chrono::milliseconds(0)) == 0)
        removeStaleTemporaries();
}

bool ProfileStore::reload() {
    // A store's own save does not count as a change, because change() renews the stamp after
    // writing.
    if (stampNow() == stamp_)
        return false;
    read();
    return true;
}

// Runs `apply` between a fresh read and the write, all under one lock, so edits by two programs
// follow one another and neither is lost. `apply` must alter the document and profiles_ alike, and
// may throw to call the change off.
void ProfileStore::change(const std::function<void()> &apply) {
    const std::string path = file().string();
    std::error_code made;
    // The folder has to exist before locking, as the lock file lies in it.
    fs::create_directories(folder_, made);
    if (made)
        throw StoreError("cannot make the folder " + folder_.string() + ": " +
                         SystemReason(made.value()));
    FileLock lock;
    if (const int error = lock.acquire(lockPath(), kLockWait))
        throw StoreError(error == EWOULDBLOCK
                             ? path + " is being changed by another program (it holds " +
                                   lockPath() + "); try again later"
                             : "cannot lock " + lockPath() + ": " + SystemReason(error));
    removeStaleTemporaries();
    read();
    // Stops before anything is written, since read() has left an empty document that would
    // otherwise replace the user's unreadable file.
    if (locked())
        throw StoreError(problem_ + "\nThe file is left as it is; start a new file to keep " +
                         std::string(info(kind_).plural) + ".");
    // From here memory may be ahead of the file. Any exception leads to a second read, which drops
    // the edit from memory, and then goes on to the caller.
    try {
        apply();
        std::string text;
        try {
            text = document_->json.dump(2) + "\n";
        } catch (const nlohmann::json::exception &e) {
            throw StoreError("cannot write " + path + " as JSON: " + e.what());
        }
        // A larger file could be written but not read back, which would lock the store at the next
        // read. The limit is 16 << 20 = 16777216 bytes, shown as 16 MiB.
        if (text.size() > kMaxProfileFileBytes)
            throw StoreError("cannot write " + path + ": it would be larger than " +
                             std::to_string(kMaxProfileFileBytes >> 20) +
                             " MiB, the most this program reads");
        std::function<void(const std::string &)> hook;
        if (beforeRename)
            hook = [this](const std::string &temporary) { beforeRename(temporary); };
        if (const Problem error = ReplaceFile(path, text, hook))
            throw StoreError("cannot write " + path + ": " + *error);
        stamp_ = stampNow();
    } catch (...) {
        // What is there now, as it still is.
        read();
        throw;
    }
}

void ProfileStore::add(const Profile &profile) {
    // Needs nothing from the file, so an unsound profile is refused before any folder is made or
    // lock awaited.
    if (const auto problem = ProfileProblem(kind_, profile))
        throw StoreError(std::string(info(kind_).noun) + " " + nameText(profile.name) + ": " +
                         *problem);
    change([&] {
        // Looks in the list just read under the lock, so a name another program has added
        // meanwhile is found as well.
        if (find(profile.name))
            throw StoreError("there is already " + std::string(info(kind_).a) + " named " +
                             nameText(profile.name));
        if (profiles_.size() >= kMaxProfiles)
            throw StoreError("a file holds at most " + std::to_string(kMaxProfiles) + " " +
                             std::string(info(kind_).plural));
        document_->json[std::string(info(kind_).list)].push_back(itemJson(kind_, profile, nullptr));
        profiles_.push_back(profile);
    });
}

void ProfileStore::put(const Profile &profile) {
    if (const auto problem = ProfileProblem(kind_, profile))
        throw StoreError(std::string(info(kind_).noun) + " " + nameText(profile.name) + ": " +
                         *problem);
    change([&] {
        ordered_json &list = document_->json[std::string(info(kind_).list)];
        for (std::size_t i = 0; i < profiles_.size(); ++i)
            if (profiles_[i].name == profile.name) {
                // The old item is handed over for its unknown members, and the profile keeps its
                // place in the list.
                list[i] = itemJson(kind_, profile, &list[i]);
                profiles_[i] = profile;
                return;
            }
        // Checked after the search, so a full file of 10000 still lets an existing profile be
        // replaced.
        if (profiles_.size() >= kMaxProfiles)
            throw StoreError("a file holds at most " + std::to_string(kMaxProfiles) + " " +
                             std::string(info(kind_).plural));
        list.push_back(itemJson(kind_, profile, nullptr));
        profiles_.push_back(profile);
    });
}

void ProfileStore::remove(std::string_view name) {
    change([&] {
        for (std::size_t i = 0; i < profiles_.size(); ++i)
            if (profiles_[i].name == name) {
                // The same index goes from both lists; otherwise later edits would hit the wrong
                // item.
                document_->json[std::string(info(kind_).list)].erase(i);
                profiles_.erase(profiles_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        // Throwing inside change() also prevents the write, so the file stays untouched when the
        // name is unknown.
        throw StoreError("there is no " + std::string(info(kind_).noun) + " named " +
                         nameText(name));
    });
}

// Three outcomes: an unreadable file is moved aside and its new path returned; a readable one is
// left alone; where there is none, an empty file is written. The last two both return nothing.
std::optional<fs::path> ProfileStore::startNewFile() {
    const fs::path path = file();
    std::error_code made;
    fs::create_directories(folder_, made);
    FileLock lock;
    if (const int error = lock.acquire(lockPath(), kLockWait))
        throw StoreError("cannot lock " + lockPath() + ": " + SystemReason(error));
    // Decides by the file as it is under the lock, not by an earlier problem_, since it may have
    // been repaired or replaced in the meantime.
    read();
    std::optional<fs::path> kept;
    if (locked()) {
        std::string problem;
        // An empty path means the move failed. Throwing here keeps the old file from being
        // overwritten below.
        const std::string aside = MoveAside(path.string(), problem);
        if (aside.empty())
            throw StoreError("cannot move " + path.string() + " aside: " + problem);
        kept = aside;
    } else if (fs::exists(path)) {
        return std::nullopt;
    }
    const KindInfo &k = info(kind_);
    const ordered_json empty = {{"format", k.format},
                                {"version", kProfileFileVersion},
                                {std::string(k.list), ordered_json::array()}};
    if (const Problem error = ReplaceFile(path.string(), empty.dump(2) + "\n"))
        throw StoreError("cannot write " + path.string() + ": " + *error);
    // Loads the new file, which clears problem_ and so unlocks the store, and takes its stamp.
    read();
    return kept;
}

} // namespace drivolan::perform
