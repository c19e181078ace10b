/*
 * Reads the short texts that name a catalogue row, a tyre size, a gear or a ratio, and writes a
 * row's name back. Reading and writing index names rests on one map of keys and group letters,
 * built from the built-in tables at first need. An unknown index is no error here: it comes back
 * as a key that IsIndexKey turns down. The tyre, gear and ratio readers throw GrammarError for a
 * bad form and hand number parts on as text.
 */
#include "catalogue/names.h"
#include "catalogue/text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "catalogue/catalogue.h"

namespace drivolan {
namespace {

using text::Lower;
using text::Quoted;
using text::Trim;

// Every index key of the built-in tables (comparable form) with the group
// letters of its rows.
const std::map<std::string, std::set<std::string>, std::less<>> &keyGroups() {
    // A function-level static is initialised once, on the first call, even when several threads
    // arrive together.
    static const auto all = [] {
        std::map<std::string, std::set<std::string>, std::less<>> keys;
        // Rows without a group, such as those of the vehicle tables, add an empty string to the
        // set of their key.
        for (const GearString &table : BuiltInCatalogue())
            for (int row = 1; row <= GearString::kRows; ++row)
                if (std::string key = ComparableKey(table.at(1, row)); !key.empty())
                    keys[std::move(key)].insert(std::string(Trim(table.at(0, row))));
        return keys;
    }();
    return all;
}

} // namespace

IndexName ReadIndexName(std::string_view text) {
    const std::string_view t = Trim(text);
    const std::size_t blank = t.find_last_of(" \t");
    // Exactly one character may follow the last blank: "JB3 020 D" splits into the key JB3020 and
    // the group D.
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
    // Without a confirmed group the whole text is the key, so a letter that fits no row stays
    // joined to it.
    return {ComparableKey(t), {}};
}

bool IsIndexKey(std::string_view text) {
    const IndexName name = ReadIndexName(text);
    return !name.key.empty() && keyGroups().contains(name.key);
}

std::string IndexNameText(std::string_view key, std::string_view group) {
    std::string name(Trim(key));
    const std::string_view letter = Trim(group);
    const auto &keys = keyGroups();
    const auto it = keys.find(ComparableKey(key));
    if (letter.size() != 1 || it == keys.end())
        return name;
    const std::string upper(1,
                            static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0]))));
    // The empty strings left by rows without a group are no choice between groups, so they are not
    // counted.
    const auto groups = std::count_if(it->second.begin(), it->second.end(),
                                      [](const std::string &g) { return !g.empty(); });
    if (groups > 1 && it->second.contains(upper))
        name += ' ' + upper;
    return name;
}

bool NamesRow(const IndexName &name, std::string_view keyCell, std::string_view groupCell) {
    // An empty key must be refused first, since it would equal the blank index cell of an unused
    // row.
    return !name.key.empty() && ComparableKey(keyCell) == name.key &&
           (name.group.empty() || ComparableKey(groupCell) == name.group);
}

TyreSize ReadTyreSize(std::string_view text) {
    const std::string_view t = Trim(text);
    const GrammarError bad(Quoted(t) + " is not a tyre size: write it as 195/50 R15");
    const std::size_t slash = t.find('/');
    if (slash == std::string_view::npos)
        throw bad;
    const std::string_view rest = t.substr(slash + 1);
    // "195/50 R15" is cut at the R and "195/50/15" at the second slash. For "195/50 15", which has
    // neither, the blank is the cut.
    std::size_t cut = rest.find_first_of("Rr/");
    if (cut == std::string_view::npos)
        cut = Trim(rest).empty() ? std::string_view::npos : rest.find_first_of(" \t");
    if (cut == std::string_view::npos)
        throw bad;
    TyreSize size{std::string(Trim(t.substr(0, slash))), std::string(Trim(rest.substr(0, cut))),
                  std::string(Trim(rest.substr(cut + 1)))};
    // A second separator ("205/55/R15") is a slip in the writing, not a number.
    for (const std::string *part : {&size.width, &size.profile, &size.wheel})
        if (part->empty() || part->find_first_of("/Rr") != std::string::npos)
            throw bad;
    return size;
}

int ReadGearName(std::string_view text, bool withFinal) {
    std::string t = Lower(Trim(text));
    if (withFinal && (t == "final" || t == "f" || t == "fd"))
        return kFinalDriveGear;
    // The size test keeps a bare "st" whole, so it ends in the error below and not as an empty
    // text.
    for (const std::string_view suffix : {"st", "nd", "rd", "th"})
        if (t.size() > suffix.size() && t.ends_with(suffix))
            t.resize(t.size() - suffix.size());
    if (t.size() == 1 && t[0] >= '1' && t[0] <= '6')
        return t[0] - '0';
    throw GrammarError(Quoted(Trim(text)) + " is not a gear: give a gear from 1 to 6");
}

GearAssignment ReadGearAssignment(std::string_view text, bool withFinal) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw GrammarError(Quoted(text) + ": write GEAR=RATIO, such as 1=41/11" +
                           (withFinal ? " or final=4.067" : ""));
    // The cut is at the first "="; whatever follows is passed on unchecked.
    return {ReadGearName(text.substr(0, equals), withFinal),
            std::string(Trim(text.substr(equals + 1)))};
}

std::string NotARatioMessage(std::string_view text, char separator) {
    return Quoted(Trim(text)) + " is not a ratio: write a decimal such as 3" + separator +
           "727 or tooth counts such as 41/11";
}

RatioWriting ReadRatioWriting(std::string_view text, char separator) {
    const std::string_view t = Trim(text);
    const std::size_t slash = t.find('/');
    if (slash == std::string_view::npos) {
        if (t.empty())
            throw GrammarError(NotARatioMessage(t, separator));
        return {std::string(t), {}, false};
    }
    const std::string_view first = t.substr(0, slash), second = t.substr(slash + 1);
    // "41/", "/11" and "41/11/3" fail here, while "41/x" passes, because the counts are not read
    // as numbers.
    if (first.empty() || second.empty() || second.find('/') != std::string_view::npos)
        throw GrammarError(NotARatioMessage(t, separator));
    return {std::string(first), std::string(second), true};
}

} // namespace drivolan
