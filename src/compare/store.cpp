#include "compare/store.h"
#include "compare/set.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace drivolan {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr std::string_view kFormat = "drivolan gearboxes";

std::string systemError(const std::string &what, const fs::path &path, int error) {
    return "cannot " + what + " " + path.string() + ": " + std::strerror(error);
}

// A ratio of the file: a text, or a number written back as its JSON text.
std::optional<std::string> ratioText(const ordered_json &value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number() && !value.is_number_float())
        return value.dump();
    if (value.is_number_float()) {
        std::string text = value.dump();
        if (text.size() > 2 && text.ends_with(".0"))
            text.resize(text.size() - 2);
        return text;
    }
    return std::nullopt;
}

std::string described(const ordered_json &value) {
    const std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

} // namespace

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
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        throw StoreError("cannot keep your gearboxes in " + folder.string() + ": " +
                         std::strerror(ENOTDIR));
    return folder;
}

std::string GearboxesJson(const std::vector<Gearbox> &boxes) {
    ordered_json list = ordered_json::array();
    for (const Gearbox &box : boxes) {
        ordered_json ratios = ordered_json::array();
        for (const std::string &ratio : box.gears)
            if (!ratio.empty())
                ratios.push_back(ratio);
        ordered_json item = {{"name", box.name}};
        if (!box.base.empty())
            item["from"] = box.base;
        item["ratios"] = std::move(ratios);
        item["final"] = box.finalDrive;
        list.push_back(std::move(item));
    }
    const ordered_json file = {
        {"format", kFormat}, {"version", kGearboxFileVersion}, {"gearboxes", std::move(list)}};
    return file.dump(2) + "\n";
}

std::vector<Gearbox> ParseGearboxes(std::string_view text, const std::string &where) {
    ordered_json file;
    try {
        file = ordered_json::parse(text.begin(), text.end());
    } catch (const ordered_json::parse_error &e) {
        std::string message = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (const auto tag = message.find("] ");
            message.starts_with("[") && tag != std::string::npos)
            message.erase(0, tag + 2);
        throw StoreError(where + ": not valid JSON: " + message);
    }
    if (!file.is_object())
        throw StoreError(where + ": not a gearbox file (the text is not a JSON object)");
    if (!file.contains("format") || file["format"] != kFormat)
        throw StoreError(where + ": not a gearbox file (\"format\" is not \"" +
                         std::string(kFormat) + "\")");
    const ordered_json &version = file.contains("version") ? file["version"] : ordered_json();
    if (!version.is_number_integer() || version.get<std::int64_t>() != kGearboxFileVersion)
        throw StoreError(where + ": format version " + described(version) +
                         " is not known; this program reads version " +
                         std::to_string(kGearboxFileVersion));
    if (!file.contains("gearboxes") || !file["gearboxes"].is_array())
        throw StoreError(where + ": \"gearboxes\" is missing or not a list");

    std::vector<Gearbox> boxes;
    const ordered_json &list = file["gearboxes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ordered_json &item = list[i];
        std::string place = where + ": gearbox " + std::to_string(i + 1);
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
            throw StoreError(place + " has no name");
        Gearbox box;
        box.own = true;
        box.name = item["name"].get<std::string>();
        place += " (\"" + box.name.substr(0, 60) + "\")";
        if (item.contains("from")) {
            if (!item["from"].is_string())
                throw StoreError(place + ": \"from\" is not a text");
            box.base = item["from"].get<std::string>();
        }
        if (!item.contains("ratios") || !item["ratios"].is_array() || item["ratios"].empty() ||
            item["ratios"].size() > kMaxGears)
            throw StoreError(place + ": \"ratios\" is not a list of 1 to 6 gear ratios");
        const ordered_json &ratios = item["ratios"];
        for (std::size_t g = 0; g < ratios.size(); ++g) {
            const auto ratio = ratioText(ratios[g]);
            if (!ratio)
                throw StoreError(place + ": ratio " + std::to_string(g + 1) + " (" +
                                 described(ratios[g]) + ") is not a number");
            box.gears[g] = *ratio;
        }
        if (!item.contains("final"))
            throw StoreError(place + ": \"final\" (the final drive) is missing");
        const auto finalDrive = ratioText(item["final"]);
        if (!finalDrive)
            throw StoreError(place + ": the final drive (" + described(item["final"]) +
                             ") is not a number");
        box.finalDrive = *finalDrive;
        if (const auto problem = GearboxProblem(box))
            throw StoreError(place + ": " + *problem);
        if (FindOwn(boxes, box.name))
            throw StoreError(place + ": a gearbox of this name comes earlier in the file");
        boxes.push_back(std::move(box));
    }
    return boxes;
}

void WriteFileSafely(const fs::path &path, std::string_view text,
                     const std::function<void(const fs::path &)> &beforeRename) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw StoreError(systemError("create a file in", folder, errno));
    const fs::path temporary = pattern;
    const auto fail = [&](const std::string &what, int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw StoreError(systemError(what, temporary, error));
    };
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)
        fail("flush", errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw StoreError(systemError("close", temporary, error));
    }
    try {
        if (beforeRename)
            beforeRename(temporary);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw StoreError(systemError("replace", path, error));
    }
    // The rename itself is on disk once the folder is.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

GearboxStore::GearboxStore(fs::path folder) : folder_(std::move(folder)) {}

void GearboxStore::load() {
    boxes_.clear();
    problem_.clear();
    const fs::path path = file();
    std::error_code error;
    if (!fs::exists(path, error) && !error)
        return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (!in || fs::is_directory(path, error)) {
        problem_ = path.string() + ": cannot be read: " + std::strerror(in ? EISDIR : errno);
        return;
    }
    text << in.rdbuf();
    try {
        boxes_ = ParseGearboxes(text.str(), path.string());
    } catch (const StoreError &e) {
        problem_ = e.message();
    }
}

const Gearbox *GearboxStore::find(std::string_view name) const {
    return FindOwn(boxes_, name);
}

void GearboxStore::check(const Gearbox &box, const std::vector<Gearbox> &others,
                         const GearTables *catalogue) const {
    if (locked())
        throw StoreError(problem_ + "\nThe file is left as it is; start a new file to keep "
                                    "gearboxes of your own.");
    if (const auto problem = GearboxProblem(box))
        throw StoreError("gearbox \"" + box.name + "\": " + *problem);
    if (FindOwn(others, box.name))
        throw StoreError("there is already a gearbox named \"" + box.name + "\"");
    if (catalogue && FindCatalogueGearbox(*catalogue, box.name))
        throw StoreError("\"" + box.name + "\" is an index of the catalogue; choose another name");
}

void GearboxStore::save(const std::vector<Gearbox> &boxes) {
    // The data folder is made on the first save; a failure shows when the
    // file is written.
    std::error_code made;
    fs::create_directories(folder_, made);
    WriteFileSafely(file(), GearboxesJson(boxes), beforeRename);
    boxes_ = boxes;
}

void GearboxStore::add(Gearbox box, const GearTables *catalogue) {
    box.own = true;
    box.table = -1;
    box.group.clear();
    check(box, boxes_, catalogue);
    std::vector<Gearbox> boxes = boxes_;
    boxes.push_back(std::move(box));
    save(boxes);
}

void GearboxStore::remove(std::string_view name) {
    if (locked())
        throw StoreError(problem_);
    std::vector<Gearbox> boxes = boxes_;
    const auto it = std::find_if(boxes.begin(), boxes.end(),
                                 [&](const Gearbox &box) { return box.name == name; });
    if (it == boxes.end())
        throw StoreError("there is no gearbox of your own named \"" + std::string(name) + "\"");
    boxes.erase(it);
    save(boxes);
}

void GearboxStore::import(std::string_view text, const std::string &where,
                          const GearTables *catalogue) {
    const std::vector<Gearbox> incoming = ParseGearboxes(text, where);
    std::vector<Gearbox> boxes = boxes_;
    for (const Gearbox &box : incoming) {
        check(box, boxes, catalogue);
        boxes.push_back(box);
    }
    save(boxes);
}

std::optional<fs::path> GearboxStore::startNewFile() {
    std::optional<fs::path> kept;
    const fs::path path = file();
    std::error_code error;
    if (fs::exists(path, error)) {
        for (int n = 1;; ++n) {
            fs::path aside = path;
            aside += ".unreadable-" + std::to_string(n);
            if (fs::exists(aside, error))
                continue;
            // link + unlink would refuse to replace; rename is fine since
            // the name was checked free a moment ago in a folder of the user's.
            if (::rename(path.c_str(), aside.c_str()) != 0)
                throw StoreError(systemError("move aside", path, errno));
            kept = aside;
            break;
        }
    }
    problem_.clear();
    boxes_.clear();
    save({});
    return kept;
}

} // namespace drivolan
