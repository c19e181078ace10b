/*
 * Reads ratio texts as numbers, looks up catalogue rows as Gearbox values and judges whether a
 * gearbox may be kept as the user's own. RatioValue is the base: reductions, range checks and the
 * reading of a typed ratio end in it, so tooth counts and decimals mix freely. A text stays a text
 * in the Gearbox and is worked out anew at each use. GearboxProblem and RatioFromUser answer with
 * a message or with nothing where a ratio is bad, while RatioValue and GearReduction throw.
 */
#include "compare/gearbox.h"

#include <algorithm>
#include <cctype>

#include "core/entries.h"
#include "stores/utf8.h"

namespace drivolan {
namespace {

// Drops the space character only; tabs and line breaks stay in the text. A text of nothing but
// spaces comes back empty.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Counts the bytes that begin a character: those of the form 10xxxxxx continue one and are passed
// over, so a two-byte "é" counts once. The count means something for UTF-8 text only, which
// GearboxProblem checks beforehand.
std::size_t characters(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

constexpr std::array<const char *, kMaxGears> kGearNames = {"first",  "second", "third",
                                                            "fourth", "fifth",  "sixth"};

// Why a ratio text cannot be a ratio of an own gearbox, or nothing.
std::optional<std::string> ratioProblem(const std::string &ratio) {
    static const Num low = ReadNumber(kMinOwnRatio, '.');
    static const Num high = ReadNumber(kMaxOwnRatio, '.');
    const std::string shown = "\"" + ShortenedText(ratio, 32) + "\"";
    // This test comes first because RatioValue throws on a text it cannot read. Both ends of the
    // range are allowed: "20" passes, "20.1" does not.
    if (!IsRatioText(ratio))
        return shown + " is not a number above zero";
    const Num value = RatioValue(ratio);
    if (value < low || value > high)
        return shown + " is not between " + std::string(kMinOwnRatio) + " and " +
               std::string(kMaxOwnRatio);
    return std::nullopt;
}

} // namespace

Num RatioValue(std::string_view text) {
    if (IsToothForm(text)) {
        const auto [first, second] = ToothCounts(text, '.');
        return Divide(first, second);
    }
    return ReadNumber(text, '.');
}

// The limit of 32 is in bytes, and a longer text is refused before it is read. Zero is readable
// but no ratio.
bool IsRatioText(std::string_view text) {
    if (text.empty() || text.size() > 32)
        return false;
    try {
        return RatioValue(text) > 0;
    } catch (const NumberError &) {
        return false;
    }
}

// `gear` counts from 1 and is not checked; the gear and the final drive must both be present. With
// "39/11" and "4.21" the result is about 14.93.
Num GearReduction(const Gearbox &box, int gear) {
    return RatioValue(box.gears[static_cast<std::size_t>(gear - 1)]) * RatioValue(box.finalDrive);
}

std::vector<ChartGearInput> ChartGears(const Gearbox &box) {
    std::vector<ChartGearInput> gears;
    // Each gear is passed on with its own number, so leaving out an absent one does not renumber
    // the rest.
    for (int g = 1; g <= kMaxGears; ++g)
        if (!IsEmptyRatio(box.gears[static_cast<std::size_t>(g - 1)]))
            gears.push_back({g, GearReduction(box, g)});
    return gears;
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 can be.
std::string NormalKey(std::string_view key) {
    std::string out = trimmed(key);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// With `table` given, the table and the group must both match, and a blank group matches only rows
// without one. The group is compared as written, so its letter case counts. With a negative table,
// the name read from `key` decides.
std::optional<Gearbox> FindCatalogueGearbox(std::string_view key, int table,
                                            std::string_view group) {
    const std::string wantedGroup = trimmed(group);
    const IndexName name = table >= 0 ? IndexName{ComparableKey(key), {}} : ReadIndexName(key);
    if (name.key.empty())
        return std::nullopt;
    const GearTables &tables = BuiltInCatalogue();
    for (const GearboxIndex::Row &at : GearboxIndex::BuiltIn().rowsOf(name.key)) {
        const GearString &rows = tables[static_cast<int>(at.table)];
        if (table >= 0 ? (static_cast<int>(at.table) != table || at.group != wantedGroup)
                       : !NamesRow(name, rows.at(1, at.row), rows.at(0, at.row)))
            continue;
        // Column 3 is first gear. A row without it is passed over and the search goes on, as a
        // later row of the same key may have the gears.
        if (rows.at(3, at.row).empty())
            continue;
        Gearbox box;
        // The name is taken from the row, not from `key`, so another spelling typed by the user
        // ends up as the catalogue's.
        box.name = NormalKey(rows.at(1, at.row));
        box.table = static_cast<int>(at.table);
        box.group = at.group;
        for (int g = 0; g < kMaxGears; ++g)
            box.gears[static_cast<std::size_t>(g)] = rows.at(3 + g, at.row);
        box.finalDrive = rows.at(9, at.row);
        return box;
    }
    return std::nullopt;
}

// Gives the first problem met. The UTF-8 checks stand before the character count, which relies on
// them.
Problem GearboxProblem(const Gearbox &box) {
    if (!IsUtf8(box.name))
        return "the name \"" + ShortenedText(box.name, kMaxGearboxName) + "\" is not UTF-8 text";
    if (!IsUtf8(box.base))
        return "the index it was made from, \"" + ShortenedText(box.base, kMaxGearboxName) +
               "\", is not UTF-8 text";
    if (trimmed(box.name).empty())
        return "the name is empty";
    if (characters(box.name) > kMaxGearboxName)
        return "the name \"" + ShortenedText(box.name, kMaxGearboxName) + "\" is longer than " +
               std::to_string(kMaxGearboxName) + " characters";
    if (IsIndexKey(box.name))
        return "the name \"" + box.name + "\" is an index of the catalogue; choose another name";
    // Set at the first empty gear; a ratio after it is a gap. With "3.7", "", "1.3" the third gear
    // is reported. An empty first gear before a filled second is reported the same way, so the
    // count is zero only when all gears are empty.
    bool ended = false;
    int count = 0;
    for (int g = 0; g < kMaxGears; ++g) {
        const std::string &ratio = box.gears[static_cast<std::size_t>(g)];
        if (ratio.empty()) {
            ended = true;
            continue;
        }
        if (ended)
            return std::string("the ") + kGearNames[static_cast<std::size_t>(g)] +
                   " gear follows a missing gear";
        if (const auto problem = ratioProblem(ratio))
            return std::string("the ") + kGearNames[static_cast<std::size_t>(g)] + " gear ratio " +
                   *problem;
        ++count;
    }
    if (count == 0)
        return "there is no first gear";
    if (box.finalDrive.empty())
        return "there is no final drive";
    if (const auto problem = ratioProblem(box.finalDrive))
        return "the final drive " + *problem;
    return std::nullopt;
}

std::optional<std::string> RatioFromUser(std::string_view text) {
    RatioWriting writing;
    try {
        writing = ReadRatioWriting(text, '.');
    } catch (const GrammarError &) {
        return std::nullopt;
    }
    if (!writing.teeth)
        return IsRatioText(writing.first) ? std::optional<std::string>(writing.first)
                                          : std::nullopt;
    const auto digits = [](const std::string &s) {
        return !s.empty() && s.size() <= 2 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Each count must have one or two digits, so "41/11" passes and "100/27" gives nothing.
    if (!digits(writing.first) || !digits(writing.second))
        return std::nullopt;
    // The "/" is the third character of a tooth-count cell: a one-digit
    // first count gets a blank in front, as in the catalogue's " 1/1 ".
    const std::string cell =
        (writing.first.size() == 1 ? " " : "") + writing.first + "/" + writing.second;
    return IsRatioText(cell) ? std::optional<std::string>(cell) : std::nullopt;
}

} // namespace drivolan
