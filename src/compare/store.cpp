/*
 * Reads, checks, edits and saves the JSON file of the user's own gearboxes. ParseUserJson turns
 * text into a document; GearboxFile checks it and holds it with the gearboxes read from it and an
 * index of their names. GearboxStore ties such a file to a folder: a change takes a lock file,
 * reads the file again, edits it in memory and then replaces it, so that what another program
 * saved in between is kept. When a reading fails, the reason stays in the store, and changes are
 * refused until the file can be read or is moved aside.
 */
#include "compare/store.h"
#include "compare/json_document.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "files/files.h"
#include "stores/utf8.h"

namespace drivolan {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr std::string_view kFormat = "drivolan gearboxes";
// How long a change waits for another to end before it gives up.
constexpr std::chrono::seconds kLockWait{20};

// The shift drops the remainder: 1572864 bytes, one and a half MiB, would give "1 MiB".
std::string mebibytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// A JSON value for a message: its text, shortened.
std::string described(const ordered_json &value) {
    return ShortenedText(value.dump(), 40);
}

// The library's message without its tag "[json.exception.parse_error.101] ",
// shortened. The text it quotes may end inside a character of the file: a
// byte that begins no character is shown as \xHH.
std::string libraryMessage(const nlohmann::json::exception &e) {
    std::string_view message = e.what();
    // Cut only when the message starts with a bracket; otherwise the "] " may belong to the text
    // it quotes.
    if (const auto tag = message.find("] "); message.starts_with("[") && tag != message.npos)
        message.remove_prefix(tag + 2);
    std::string out;
    while (!message.empty()) {
        std::size_t length = Utf8Length(message);
        if (length == 0) {
            // A byte 0xE9 that begins no character becomes the four characters \xe9. The length is
            // then set to 1, or the loop would not move on.
            static constexpr char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(message[0]);
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
            length = 1;
        } else {
            out.append(message.substr(0, length));
        }
        message.remove_prefix(length);
    }
    return ShortenedText(out, 200);
}

// A ratio of the file: a text, or a number written back as its JSON text.
std::optional<std::string> ratioText(const ordered_json &value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number() && !value.is_number_float())
        return value.dump();
    if (value.is_number_float()) {
        std::string text = value.dump();
        // The library writes a whole float with ".0", so 4.0 comes back as "4". A number does not
        // keep its trailing zeros either: 3.10 gives "3.1", while the text "3.10" is returned as
        // it stands.
        if (text.size() > 2 && text.ends_with(".0"))
            text.resize(text.size() - 2);
        return text;
    }
    return std::nullopt;
}

// The member `key` of an object, or nothing.
const ordered_json *member(const ordered_json &object, std::string_view key) {
    // The result points into `object` and must not be used once that is changed or gone.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Gears without a ratio are left out, so five ratios give a list of five, which readItem puts back
// from the first gear on. "from" is written only when there is a base; readItem takes an item
// without it.
ordered_json itemJson(const Gearbox &box) {
    ordered_json ratios = ordered_json::array();
    for (const std::string &ratio : box.gears)
        if (!ratio.empty())
            ratios.push_back(ratio);
    ordered_json item = {{"name", box.name}};
    if (!box.base.empty())
        item["from"] = box.base;
    item["ratios"] = std::move(ratios);
    item["final"] = box.finalDrive;
    return item;
}

ordered_json emptyDocument() {
    // Pairs that each begin with a text are taken by the library for an object, and ordered_json
    // keeps its members in this order when the file is written.
    return {{"format", kFormat},
            {"version", kGearboxFileVersion},
            {"gearboxes", ordered_json::array()}};
}

// Builds the document from the parser's events, iteratively: the nesting is
// bounded, and a member named twice in one object is refused (the library
// would keep one of the two silently).
class DocumentBuilder : public nlohmann::json_sax<ordered_json> {
public:
    ordered_json root;
    std::string problem; // why the text is not read, without the file's name

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t &) override { return value(v); }
    bool string(string_t &v) override { return value(std::move(v)); }
    // The parser does not send this event for JSON text, but the base class demands the method.
    bool binary(binary_t &) override { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) override { return open(ordered_json::object()); }
    bool key(string_t &name) override {
        if (named(name))
            return fail("the member \"" + ShortenedText(name, 40) +
                        "\" is given twice in one object");
        key_ = std::move(name);
        return true;
    }
    bool end_object() override {
        keys_.pop_back();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return open(ordered_json::array()); }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string &token,
                     const nlohmann::detail::exception &e) override {
        if (e.id == 406) // a number beyond the range of a double
            return fail("the number " + ShortenedText(token, 40) + " at byte " +
                        std::to_string(position) + " is out of range");
        return fail(libraryMessage(e));
    }

private:
    // A small object is searched for a name; a large one gets a hash set of
    // its names, so that an object of many members is read in linear time.
    static constexpr std::size_t kSearched = 16;

    bool named(const std::string &name) {
        const auto &members = stack_.back()->get_ref<const ordered_json::object_t &>();
        std::unique_ptr<std::unordered_set<std::string>> &names = keys_.back();
        // Up to fifteen members are compared one by one. The name that follows the sixteenth
        // member makes the set, filled once from the members there are.
        if (!names && members.size() < kSearched)
            return std::any_of(members.begin(), members.end(),
                               [&](const auto &member) { return member.first == name; });
        if (!names) {
            names = std::make_unique<std::unordered_set<std::string>>();
            for (const auto &member : members)
                names->insert(member.first);
        }
        // The insertion both asks and records: `second` is false for a name already there. Each
        // new name has to go in, as the set is not filled from the members again.
        return !names->insert(name).second;
    }
    // Returning false from an event makes sax_parse stop and return false too; ParseUserJson then
    // puts `problem` in its message.
    bool fail(std::string why) {
        problem = std::move(why);
        return false;
    }
    // Places a value in the open list or object; returns it.
    ordered_json *place(ordered_json &&v) {
        // Nothing is open, so this value is the whole document, which may be a bare number or
        // text; GearboxFile::Parse refuses such a root later.
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        ordered_json &parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        // The name was checked new: appended without the map's linear search.
        auto &members = parent.get_ref<ordered_json::object_t &>();
        members.Container::emplace_back(std::move(key_), std::move(v));
        return &members.Container::back().second;
    }
    bool value(ordered_json &&v) {
        place(std::move(v));
        return true;
    }
    bool open(ordered_json &&container) {
        // Checked before the container is placed, so with kMaxGearboxFileDepth of them open the
        // next is refused. The parser does not recurse, but dump() does on the finished document,
        // and this bound holds for it as well.
        if (stack_.size() >= kMaxGearboxFileDepth)
            return fail("lists and objects are nested more than " +
                        std::to_string(kMaxGearboxFileDepth) + " deep");
        const bool object = container.is_object();
        // place() gives the address at which the container now stands in the tree, so what follows
        // is added there and not to a copy.
        stack_.push_back(place(std::move(container)));
        if (object)
            keys_.emplace_back();
        return true;
    }

    // The open containers, outermost first, as pointers into `root`. They stay valid because only
    // the innermost one grows: the elements that its growth may move are closed and no longer on
    // this stack.
    std::vector<ordered_json *> stack_;
    // One entry for each open object and none for a list; null until named() needs a set. A key
    // comes only directly inside an object, so the last entry here then belongs to the last
    // container of stack_.
    std::vector<std::unique_ptr<std::unordered_set<std::string>>> keys_;
    // The name waiting for its value: key() sets it and place() moves it out. For a nested object
    // that happens as it opens, before its own first key arrives.
    std::string key_;
};

} // namespace

ordered_json ParseUserJson(std::string_view text, const std::string &where) {
    DocumentBuilder builder;
    bool read = false;
    try {
        read = ordered_json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception &e) {
        throw StoreError(where + ": not valid JSON: " + libraryMessage(e));
    }
    if (!read)
        throw StoreError(
            where + ": not valid JSON: " +
            (builder.problem.empty() ? std::string("it ends early") : builder.problem));
    // The root is a member of a local object, so without the move it would be copied.
    return std::move(builder.root);
}

namespace {

// The gearbox of one item of the list; throws StoreError naming `place`.
Gearbox readItem(const ordered_json &item, std::string place) {
    // An item that is not an object is reported in the same way as one without a name.
    const ordered_json *name = item.is_object() ? member(item, "name") : nullptr;
    if (!name || !name->is_string())
        throw StoreError(place + " has no name");
    Gearbox box;
    box.own = true;
    box.name = name->get<std::string>();
    // Later messages give the name beside the number, as in: gearbox 2 ("Mine"): "final" (the
    // final drive) is missing.
    place += " (\"" + ShortenedText(box.name, kMaxGearboxName) + "\")";
    if (const ordered_json *from = member(item, "from")) {
        if (!from->is_string())
            throw StoreError(place + ": \"from\" is not a text");
        box.base = from->get<std::string>();
    }
    const ordered_json *ratios = member(item, "ratios");
    // The length must be checked before the loop, which writes to box.gears by the index of the
    // list.
    if (!ratios || !ratios->is_array() || ratios->empty() || ratios->size() > kMaxGears)
        throw StoreError(place + ": \"ratios\" is not a list of 1 to 6 gear ratios");
    for (std::size_t g = 0; g < ratios->size(); ++g) {
        const auto ratio = ratioText((*ratios)[g]);
        if (!ratio)
            throw StoreError(place + ": ratio " + std::to_string(g + 1) + " (" +
                             described((*ratios)[g]) + ") is not a number");
        box.gears[g] = *ratio;
    }
    const ordered_json *finalDrive = member(item, "final");
    if (!finalDrive)
        throw StoreError(place + ": \"final\" (the final drive) is missing");
    const auto finalText = ratioText(*finalDrive);
    if (!finalText)
        throw StoreError(place + ": the final drive (" + described(*finalDrive) +
                         ") is not a number");
    box.finalDrive = *finalText;
    // GearboxFile::add makes the same check, so a gearbox that could not be added cannot come in
    // through a file either.
    if (const auto problem = GearboxProblem(box))
        throw StoreError(place + ": " + *problem);
    return box;
}

std::string takenMessage(const std::string &name) {
    return "there is already a gearbox named \"" + ShortenedText(name, kMaxGearboxName) + "\"";
}

std::string fullMessage() {
    return "a file holds at most " + std::to_string(kMaxOwnGearboxes) + " gearboxes";
}

} // namespace

// The chosen folder comes first, then XDG_DATA_HOME, then HOME: with only HOME=/home/user set the
// result is /home/user/.local/share/drivolan. A relative path in either variable is passed over as
// if it were not set, while a chosen folder is taken as given. The folder need not exist yet;
// GearboxStore makes it when something is to be saved.
fs::path DataFolder(const std::string &chosen) {
    fs::path folder;
    if (!chosen.empty()) {
        folder = chosen;
    } else if (const char *xdg = std::getenv("XDG_DATA_HOME");
               xdg && *xdg && fs::path(xdg).is_absolute()) {
        folder = fs::path(xdg) / "drivolan";
    } else if (const char *home = std::getenv("HOME");
               home && *home && fs::path(home).is_absolute()) {
        folder = fs::path(home) / ".local" / "share" / "drivolan";
    } else {
        // Never the current folder: the gearboxes would land wherever the
        // program happens to start.
        throw StoreError("there is no folder for your gearboxes: neither HOME nor XDG_DATA_HOME "
                         "is set to an absolute path; give --data-dir DIR");
    }
    std::error_code error;
    // With an error code these calls do not throw. A path that cannot be examined counts as not
    // there and passes here, so its trouble shows when the store uses it.
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        throw StoreError("cannot keep your gearboxes in " + folder.string() + ": " +
                         std::strerror(ENOTDIR));
    return folder;
}

Gearbox OwnGearboxOf(const OwnGearboxTexts &texts) {
    const auto trimmed = [](std::string_view text) {
        const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        while (!text.empty() && blank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && blank(text.back()))
            text.remove_suffix(1);
        return std::string(text);
    };
    Gearbox box;
    box.own = true;
    box.name = trimmed(texts.name);
    // A base that the catalogue does not hold is dropped without a message; one that it holds is
    // kept under the catalogue's name for it, not as typed.
    if (const auto base = FindCatalogueGearbox(texts.from))
        box.base = base->name;
    // Every ratio that cannot be read is named at once, one line each.
    std::string unread;
    const auto ratio = [&](std::string_view typed, const std::string &what, std::string &out) {
        const std::string text = trimmed(typed);
        // A blank field is not an unreadable one: it leaves the ratio empty, and GearboxProblem
        // judges below whether the gearbox can do without it.
        if (text.empty())
            return;
        if (const auto value = RatioFromUser(text))
            out = *value;
        else
            unread +=
                (unread.empty() ? "" : "\n") + what + ": \u201c" + text + "\u201d is not a ratio.";
    };
    for (std::size_t g = 0; g < kMaxGears; ++g)
        ratio(texts.gears[g], "Gear " + std::to_string(g + 1), box.gears[g]);
    ratio(texts.finalDrive, "Final drive", box.finalDrive);
    if (!unread.empty())
        throw StoreError(unread);
    // The text is a fragment that follows a colon elsewhere. Here it stands alone, so it gets a
    // capital letter and a full stop.
    if (auto why = GearboxProblem(box)) {
        if (!why->empty())
            why->front() =
                static_cast<char>(std::toupper(static_cast<unsigned char>(why->front())));
        throw StoreError(*why + ".");
    }
    return box;
}

// Going through GearboxFile::add means that an invalid gearbox, a repeated name or one gearbox too
// many throws StoreError instead of giving a text that Parse would refuse.
std::string GearboxesJson(const std::vector<Gearbox> &boxes) {
    GearboxFile file;
    for (const Gearbox &box : boxes)
        file.add(box);
    return file.text();
}

// The document, its gearboxes in the order of its list, and their names.
struct GearboxFile::Content {
    // This is what text() writes. Item i of its list and boxes[i] are the same gearbox, so
    // whatever changes one must change the other, and `names` with them.
    ordered_json document = emptyDocument();
    std::vector<Gearbox> boxes;
    std::unordered_map<std::string, std::size_t> names; // name -> place in `boxes`

    // operator[] would add a null member if there were none; emptyDocument and Parse both see to
    // it that the list is there.
    ordered_json &list() { return document["gearboxes"]; }
    // Appends a gearbox that was checked, with its item of the file.
    void append(Gearbox box, ordered_json item) {
        // The name goes in first: boxes.size() is still the place that the gearbox will get, and
        // `box` has not been moved from.
        names.emplace(box.name, boxes.size());
        boxes.push_back(std::move(box));
        list().push_back(std::move(item));
    }
};

GearboxFile::GearboxFile() : content_(std::make_unique<Content>()) {}
GearboxFile::GearboxFile(const GearboxFile &other)
    : content_(std::make_unique<Content>(*other.content_)) {}
GearboxFile &GearboxFile::operator=(const GearboxFile &other) {
    if (this != &other)
        content_ = std::make_unique<Content>(*other.content_);
    return *this;
}
// The source gets a new empty Content, so content_ is not null even in a file moved from, and the
// other methods need no check. Making it may throw, so this constructor is not noexcept; the move
// assignment only swaps.
GearboxFile::GearboxFile(GearboxFile &&other)
    : content_(std::exchange(other.content_, std::make_unique<Content>())) {}
GearboxFile &GearboxFile::operator=(GearboxFile &&other) noexcept {
    std::swap(content_, other.content_);
    return *this;
}
GearboxFile::~GearboxFile() = default;

// The checks go from the outside in: the object, its format, version and list, then each gearbox.
// The first failure throws, so a file read in part is not returned.
GearboxFile GearboxFile::Parse(std::string_view text, const std::string &where) {
    ordered_json document = ParseUserJson(text, where);
    if (!document.is_object())
        throw StoreError(where + ": not a gearbox file (the text is not a JSON object)");
    const ordered_json *format = member(document, "format");
    if (!format || *format != kFormat)
        throw StoreError(where + ": not a gearbox file (\"format\" is not \"" +
                         std::string(kFormat) + "\")");
    const ordered_json *version = member(document, "version");
    // A version written as a text or with a decimal point is refused like an unknown number.
    if (!version || !version->is_number_integer() ||
        version->get<std::int64_t>() != kGearboxFileVersion)
        throw StoreError(
            where + ": format version " + (version ? described(*version) : std::string("null")) +
            " is not known; this program reads version " + std::to_string(kGearboxFileVersion));
    const ordered_json *list = member(document, "gearboxes");
    if (!list || !list->is_array())
        throw StoreError(where + ": \"gearboxes\" is missing or not a list");
    if (list->size() > kMaxOwnGearboxes)
        throw StoreError(where + ": it holds " + std::to_string(list->size()) + " gearboxes; " +
                         fullMessage());

    GearboxFile file;
    Content &content = *file.content_;
    content.boxes.reserve(list->size());
    content.names.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        Gearbox box = readItem((*list)[i], where + ": gearbox " + std::to_string(i + 1));
        // No item is skipped, so i is also the place that the gearbox gets in `boxes`.
        if (!content.names.emplace(box.name, i).second)
            throw StoreError(where + ": gearbox " + std::to_string(i + 1) + " (\"" +
                             ShortenedText(box.name, kMaxGearboxName) +
                             "\"): a gearbox of this name comes earlier in the file");
        content.boxes.push_back(std::move(box));
    }
    // Moved only now, as `list` points into it. The document is kept whole, so members that this
    // code does not know are still there when text() writes it.
    content.document = std::move(document);
    return file;
}

const std::vector<Gearbox> &GearboxFile::gearboxes() const {
    return content_->boxes;
}

// The pointer goes into `boxes`; adding or removing a gearbox may leave it dangling.
const Gearbox *GearboxFile::find(std::string_view name) const {
    const auto it = content_->names.find(std::string(name));
    return it == content_->names.end() ? nullptr : &content_->boxes[it->second];
}

void GearboxFile::add(Gearbox box) {
    // The item written below holds neither table nor group. Resetting them here makes the gearbox
    // in memory, perhaps a copy of a catalogue row, agree with what a later reading gives.
    box.own = true;
    box.table = -1;
    box.group.clear();
    if (const auto problem = GearboxProblem(box))
        throw StoreError("gearbox \"" + ShortenedText(box.name, kMaxGearboxName) +
                         "\": " + *problem);
    if (find(box.name))
        throw StoreError(takenMessage(box.name));
    if (content_->boxes.size() >= kMaxOwnGearboxes)
        throw StoreError("\"" + ShortenedText(box.name, kMaxGearboxName) +
                         "\" is not added: " + fullMessage());
    ordered_json item = itemJson(box);
    content_->append(std::move(box), std::move(item));
}

void GearboxFile::remove(std::string_view name) {
    const Gearbox *box = find(name);
    if (!box)
        throw StoreError("there is no gearbox of your own named \"" +
                         ShortenedText(name, kMaxGearboxName) + "\"");
    // The distance from the start of `boxes` is also the place in the document's list.
    const auto place = static_cast<std::size_t>(box - content_->boxes.data());
    Content &content = *content_;
    content.boxes.erase(content.boxes.begin() + static_cast<std::ptrdiff_t>(place));
    content.list().erase(place);
    content.names.erase(std::string(name));
    // The places after the gap move down: when place 1 of four goes, 2 and 3 become 1 and 2.
    for (auto &[other, index] : content.names)
        if (index > place)
            --index;
}

// The count and the names are checked before the first append, so either all the gearboxes come in
// or none. Names within `other` are distinct already; only clashes with this file are looked for.
void GearboxFile::import(const GearboxFile &other) {
    const Content &incoming = *other.content_;
    if (content_->boxes.size() + incoming.boxes.size() > kMaxOwnGearboxes)
        throw StoreError("the gearboxes are not imported: " + fullMessage());
    for (const Gearbox &box : incoming.boxes)
        if (find(box.name))
            throw StoreError(takenMessage(box.name));
    // The items are copied from the other document, not built by itemJson, so their unknown
    // members come along.
    const ordered_json &items = other.content_->document.at("gearboxes");
    for (std::size_t i = 0; i < incoming.boxes.size(); ++i)
        content_->append(incoming.boxes[i], items[i]);
}

std::string GearboxFile::text() const {
    std::string text;
    try {
        // dump() throws for a text that is not valid UTF-8, which a name given to add() might
        // contain.
        text = content_->document.dump(2) + "\n";
    } catch (const nlohmann::json::exception &e) {
        throw StoreError("the gearboxes cannot be written as JSON: " + libraryMessage(e));
    }
    // read() refuses a file above this size, so one must not be written.
    if (text.size() > kMaxGearboxFileBytes)
        throw StoreError("the file would be larger than " + mebibytes(kMaxGearboxFileBytes) +
                         ", the most this program reads");
    return text;
}

std::vector<Gearbox> ParseGearboxes(std::string_view text, const std::string &where) {
    return GearboxFile::Parse(text, where).gearboxes();
}

GearboxStore::GearboxStore(fs::path folder) : folder_(std::move(folder)) {}

GearboxStore::Stamp GearboxStore::stampNow() const {
    struct stat status {};
    if (::stat(file().c_str(), &status) != 0)
        return {};
    // The leading 1 tells an existing file from the empty stamp above. A file put in place by a
    // rename has another inode even when size and times agree, and the mode shows a change of
    // permissions. Times are in nanoseconds: 5 s and 20 ns give 5000000020.
    return {1,
            static_cast<long long>(status.st_dev),
            static_cast<long long>(status.st_ino),
            static_cast<long long>(status.st_size),
            static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            static_cast<long long>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
            static_cast<long long>(status.st_mode)};
}

void GearboxStore::read() {
    // Taken before the reading: a change in between is seen at the next reload.
    stamp_ = stampNow();
    // Emptied first, so that a reading that fails below does not leave the gearboxes of an earlier
    // one.
    file_ = GearboxFile();
    problem_.clear();
    const std::string path = file().string();
    const FileContent content = ReadFile(path, kMaxGearboxFileBytes, true);
    // A file that does not exist is no problem: the store is empty and the first change makes the
    // file.
    if (content.error == ENOENT)
        return;
    if (!content.problem.empty()) {
        problem_ = path + ": cannot be read: " + content.problem;
    } else if (content.tooLarge) {
        problem_ = path + ": larger than " + mebibytes(kMaxGearboxFileBytes) +
                   ", the most this program reads";
    } else {
        try {
            file_ = GearboxFile::Parse(content.text, path);
        } catch (const StoreError &e) {
            problem_ = e.message();
        }
    }
}

bool GearboxStore::reload() {
    // An unchanged file is not opened. A changed one gives true even when its new reading ends in
    // a problem.
    if (stampNow() == stamp_)
        return false;
    load();
    return true;
}

void GearboxStore::load() {
    read();
    // Only a save that was cut off leaves a temporary file behind; a save
    // under way holds the lock, so they are removed only while it is free.
    if (staleTemporaries().empty())
        return;
    FileLock lock;
    // With no waiting, another program's save does not hold up the loading. The names are listed
    // again under the lock, since those seen before may have belonged to a save under way.
    if (lock.acquire((folder_ / kGearboxLockName).string(), std::chrono::milliseconds(0)) == 0)
        for (const fs::path &stale : staleTemporaries())
            ::unlink(stale.c_str());
}

std::vector<fs::path> GearboxStore::staleTemporaries() const {
    // ReplaceFile's temporary files: ".gearboxes.json." and six letters or digits.
    const std::string prefix = "." + std::string(kGearboxFileName) + ".";
    std::vector<fs::path> found;
    std::error_code error;
    // A folder that is missing or cannot be listed ends the loop through `error`, without an
    // exception.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        struct stat status {};
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) &&
            ::lstat(it->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            found.push_back(it->path());
    }
    return found;
}

// add, remove and import all go through here. The folder comes first, as the lock file lies in it.
// Reading under the lock brings in what others have saved, so `apply` edits the current file and
// the replacement does not undo their changes.
void GearboxStore::change(const std::function<void(GearboxFile &)> &apply) {
    const std::string path = file().string();
    std::error_code made;
    fs::create_directories(folder_, made);
    if (made)
        throw StoreError("cannot make the folder " + folder_.string() + ": " +
                         SystemReason(made.value()));
    FileLock lock;
    const std::string lockPath = (folder_ / kGearboxLockName).string();
    if (const int error = lock.acquire(lockPath, kLockWait))
        throw StoreError(error == EWOULDBLOCK
                             ? path + " is being changed by another program (it holds " + lockPath +
                                   "); try again later"
                             : "cannot lock " + lockPath + ": " + SystemReason(error));
    for (const fs::path &stale : staleTemporaries())
        ::unlink(stale.c_str());
    read();
    if (locked())
        throw StoreError(problem_ + "\nThe file is left as it is; start a new file to keep "
                                    "gearboxes of your own.");
    // GearboxFile's changes leave it as it was when they throw. When the save
    // fails, the file (as it still is) is read again.
    apply(file_);
    try {
        std::function<void(const std::string &)> hook;
        if (beforeRename)
            hook = [this](const std::string &temporary) { beforeRename(temporary); };
        // text() is called inside the try as well: when the file would be too large, the edit
        // already made in memory is dropped by the new reading below.
        if (const Problem error = ReplaceFile(path, file_.text(), hook))
            throw StoreError("cannot write " + path + ": " + *error);
        // The lock is still held: what is there now is what was written.
        stamp_ = stampNow();
    } catch (...) {
        read();
        throw;
    }
}

void GearboxStore::add(Gearbox box) {
    // change() calls the function at most once, so the gearbox may be moved out of the capture.
    change([&](GearboxFile &file) { file.add(std::move(box)); });
}

void GearboxStore::remove(std::string_view name) {
    change([&](GearboxFile &file) { file.remove(name); });
}

std::size_t GearboxStore::import(std::string_view text, const std::string &where) {
    // Parsed before change() is called, so a text that is refused neither makes the folder nor
    // takes the lock.
    const GearboxFile incoming = GearboxFile::Parse(text, where);
    change([&](GearboxFile &file) { file.import(incoming); });
    return incoming.gearboxes().size();
}

// Returns where the unreadable file was put, or nothing when none was moved. The state is read
// again under the lock, because another program may have replaced the file since: a file that can
// be read is left alone, and one that is not there is simply made.
std::optional<fs::path> GearboxStore::startNewFile() {
    const fs::path path = file();
    std::error_code made;
    fs::create_directories(folder_, made);
    FileLock lock;
    const std::string lockPath = (folder_ / kGearboxLockName).string();
    if (const int error = lock.acquire(lockPath, kLockWait))
        throw StoreError("cannot lock " + lockPath + ": " + SystemReason(error));
    read();
    std::optional<fs::path> kept;
    if (locked()) {
        std::string problem;
        const std::string aside = MoveAside(path.string(), problem);
        if (aside.empty())
            throw StoreError("cannot move " + path.string() + " aside: " + problem);
        kept = aside;
    } else if (fs::exists(path)) {
        return std::nullopt; // readable by now: nothing to start
    }
    if (const Problem error = ReplaceFile(path.string(), GearboxFile().text()))
        throw StoreError("cannot write " + path.string() + ": " + *error);
    // Set directly rather than read back, since the content just written is known to be an empty
    // list.
    file_ = GearboxFile();
    problem_.clear();
    stamp_ = stampNow();
    return kept;
}

} // namespace drivolan
