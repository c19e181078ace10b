#include "catalogue/names.h"

#include <cctype>
#include <map>
#include <set>

#include "catalogue/catalogue.h"

namespace drivolan {
namespace {

std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Every index key of the built-in tables (comparable form) with the group
// letters of its rows.
const std::map<std::string, std::set<std::string>, std::less<>> &keyGroups() {
    static const auto all = [] {
        std::map<std::string, std::set<std::string>, std::less<>> keys;
        for (const GearString &table : BuiltInCatalogue())
            for (int row = 1; row <= GearString::kRows; ++row)
                if (std::string key = ComparableKey(table.at(1, row)); !key.empty())
                    keys[std::move(key)].insert(std::string(trim(table.at(0, row))));
        return keys;
    }();
    return all;
}

} // namespace

IndexName ReadIndexName(std::string_view text) {
    const std::string_view t = trim(text);
    const std::size_t blank = t.find_last_of(" \t");
    if (blank != std::string_view::npos && blank + 2 == t.size() &&
        std::isalpha(static_cast<unsigned char>(t.back()))) {
        const auto &keys = keyGroups();
        std::string key = ComparableKey(t.substr(0, blank));
        const std::string group(
            1, static_cast<char>(std::toupper(static_cast<unsigned char>(t.back()))));
        const auto it = keys.find(key);
        if (it != keys.end() && it->second.contains(group) && !keys.contains(ComparableKey(t)))
            return {std::move(key), group};
    }
    return {ComparableKey(t), {}};
}

bool IsIndexKey(std::string_view text) {
    const IndexName name = ReadIndexName(text);
    return !name.key.empty() && keyGroups().contains(name.key);
}

bool NamesRow(const IndexName &name, std::string_view keyCell, std::string_view groupCell) {
    return !name.key.empty() && ComparableKey(keyCell) == name.key &&
           (name.group.empty() || ComparableKey(groupCell) == name.group);
}

TyreSize ReadTyreSize(std::string_view text) {
    const std::string_view t = trim(text);
    const GrammarError bad(quoted(t) + " is not a tyre size: write it as 195/50 R15");
    const std::size_t slash = t.find('/');
    if (slash == std::string_view::npos)
        throw bad;
    const std::string_view rest = t.substr(slash + 1);
    std::size_t cut = rest.find_first_of("Rr/");
    if (cut == std::string_view::npos)
        cut = trim(rest).empty() ? std::string_view::npos : rest.find_first_of(" \t");
    if (cut == std::string_view::npos)
        throw bad;
    TyreSize size{std::string(trim(t.substr(0, slash))), std::string(trim(rest.substr(0, cut))),
                  std::string(trim(rest.substr(cut + 1)))};
    // A second separator ("205/55/R15") is a slip in the writing, not a number.
    for (const std::string *part : {&size.width, &size.profile, &size.wheel})
        if (part->empty() || part->find_first_of("/Rr") != std::string::npos)
            throw bad;
    return size;
}

int ReadGearName(std::string_view text, bool withFinal) {
    std::string t = lower(trim(text));
    if (withFinal && (t == "final" || t == "f" || t == "fd"))
        return kFinalDriveGear;
    for (const std::string_view suffix : {"st", "nd", "rd", "th"})
        if (t.size() > suffix.size() && t.ends_with(suffix))
            t.resize(t.size() - suffix.size());
    if (t.size() == 1 && t[0] >= '1' && t[0] <= '6')
        return t[0] - '0';
    throw GrammarError(quoted(trim(text)) + " is not a gear: give a gear from 1 to 6");
}

GearAssignment ReadGearAssignment(std::string_view text, bool withFinal) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw GrammarError(quoted(text) + ": write GEAR=RATIO, such as 1=41/11" +
                           (withFinal ? " or final=4.067" : ""));
    return {ReadGearName(text.substr(0, equals), withFinal),
            std::string(trim(text.substr(equals + 1)))};
}

} // namespace drivolan
