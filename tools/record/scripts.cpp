/*
 * Builds the list of replay scripts, each a name and a text of one command per line that works the
 * window's controls and dumps its state. Small helpers turn the control and entry tables into
 * commands, and the generators append finished scripts to one shared list. Fixed examples come
 * first, then the catalogue entry by entry, seeded random sequences, long sweeps through one
 * window, and the scripts of the other pages. The random sequences depend on the exact order of
 * draws and on the size of the tables they draw from, so a change to either rewrites them.
 */
#include "scripts.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

#include "core/controls.h"
#include "core/entries.h"

namespace drivolan::record {
namespace {

// A quoted replay text.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Without its own escape, a backslash at the end of a text would cancel the closing quote.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// An empty text is left out, except after "type", where it means emptying the box: type with Width
// and "" gives type Width "", while click with no text ends after the name.
std::string line(std::string_view verb, std::string_view name, std::string_view text = {}) {
    std::string out(verb);
    out += ' ';
    out += name;
    if (!text.empty() || verb == "type") {
        out += ' ';
        out += quoted(text);
    }
    return out + '\n';
}

std::string select(std::string_view name, int index) {
    return "select " + std::string(name) + ' ' + std::to_string(index) + '\n';
}

// The enumerator's value is the index into the name table, so the two must keep the same order.
// combo() relies on the same rule.
std::string radio(Radio r) {
    return std::string(kRadioNames[static_cast<int>(r)]);
}

std::string combo(Combo c) {
    return std::string(kComboNames[static_cast<int>(c)]);
}

// The entry's own key: the list text up to its first blank.
std::string keyOf(const Entry &entry) {
    // A list text without a blank is its own key: find then gives npos, and substr takes the whole
    // text.
    return std::string(entry.listEntry.substr(0, entry.listEntry.find(' ')));
}

// The category goes first and the model second, and the entry has to be one of that category's,
// which callers see to by taking both from the same place.
std::string pickEntry(const Category &category, const Entry &entry) {
    return line("pick", combo(Combo::Vehicle_Gearbox), category.text) +
           line("pick", combo(Combo::Models), entry.listEntry);
}

// Indexed like the items of the two radio groups. They appear only in script names, so changing
// one renames scripts without altering their commands.
constexpr const char *kUnitNames[] = {"kmh", "ms", "mph"};
constexpr const char *kRatioNames[] = {"ratio", "number", "absolute"};

// Nine scripts for each entry, one per pair of speed unit and ratio mode, and within each a dump
// for every sort key in both directions. Names stay distinct only while the first words of the
// list texts do.
void catalogue(std::vector<Script> &out) {
    for (const Category &category : kCategories)
        for (const Entry &entry : category.entries)
            for (int unit = 0; unit < 3; ++unit)
                for (int ratio = 0; ratio < 3; ++ratio) {
                    Script s;
                    s.name =
                        "entry-" + keyOf(entry) + '-' + kUnitNames[unit] + '-' + kRatioNames[ratio];
                    s.text = pickEntry(category, entry) + select(radio(Radio::km_h_m_s), unit) +
                             select(radio(Radio::GearRatio_GearRatioNumber), ratio);
                    // Key and direction are both selected before each dump, so no dump depends on
                    // the order left by the one before.
                    for (int key = 0; key < kRadioItemCounts[static_cast<int>(Radio::Sort)]; ++key)
                        for (int direction = 0; direction < 2; ++direction)
                            s.text += select(radio(Radio::Sort), key) +
                                      select(radio(Radio::AD), direction) + "dump\n";
                    out.push_back(std::move(s));
                }
}

// Finds the category by an entry's key, not by its own text. An unknown key gives the first
// category, and entryOf() likewise gives the first entry, so a misspelt key yields a script for
// another gearbox and no error.
const Category &categoryOf(std::string_view entryKey) {
    for (const Category &category : kCategories)
        for (const Entry &entry : category.entries)
            if (keyOf(entry) == entryKey)
                return category;
    return kCategories[0];
}

const Entry &entryOf(std::string_view entryKey) {
    for (const Entry &entry : kEntries)
        if (keyOf(entry) == entryKey)
            return entry;
    return kEntries[0];
}

// Takes each tyre as width/profile/wheel and types the six boxes. Typing, unlike picking, also
// allows sizes such as "195,5".
std::string tyres(std::string_view a, std::string_view b) {
    std::string out;
    const Combo boxes[] = {Combo::Width,   Combo::Profile,   Combo::Wheel,
                           Combo::Width_2, Combo::Profile_2, Combo::Wheel_2};
    std::string_view texts[6];
    for (int i = 0; i < 3; ++i) {
        // Drops k parts and keeps the text up to the next slash: for "195/50/15" and k = 1,
        // "50/15" is left and "50" returned. The last part has no slash after it, so the rest is
        // taken whole. Without enough slashes npos + 1 wraps to 0, nothing is dropped, and the
        // last part found is repeated.
        const auto part = [](std::string_view size, int k) {
            for (; k > 0; --k)
                size.remove_prefix(size.find('/') + 1);
            return size.substr(0, size.find('/'));
        };
        texts[i] = part(a, i);
        texts[i + 3] = part(b, i);
    }
    for (int i = 0; i < 6; ++i)
        out += line("type", combo(boxes[i]), texts[i]);
    return out;
}

void examples(std::vector<Script> &out) {
    // Shared by four of the five examples as their starting point.
    const std::string jb0 = pickEntry(categoryOf("JB0"), entryOf("JB0"));
    // Row JB0 000 at 3000 rpm with tyres 195/50 R15 and 205/55 R15: its ratios
    // in the three modes, its speeds in the three units, the tyre panel in the
    // three lengths.
    Script worked{"example-jb0-000",
                  jb0 + tyres("195/50/15", "205/55/15") + line("type", "rpm", "3000"), true};
    // One index moves the three radio groups together, which shows each of their settings once in
    // three dumps where every combination would take 27.
    for (int i = 0; i < 3; ++i)
        worked.text += select(radio(Radio::km_h_m_s), i) +
                       select(radio(Radio::GearRatio_GearRatioNumber), i) +
                       select(radio(Radio::cm_in_mm), i) + "dump\n";
    out.push_back(std::move(worked));
    // Row JB1 150: 462.5 hundredths round to the even 462 as an absolute ratio.
    out.push_back({"example-jb1-150",
                   pickEntry(categoryOf("JB1"), entryOf("JB1")) +
                       select(radio(Radio::GearRatio_GearRatioNumber), 2) + "dump\n",
                   false});
    // The messages of the boxes: empty, not a number, out of range.
    out.push_back({"example-messages",
                   jb0 + line("type", "Width", "") + "dump\n" + line("type", "Width", "195") +
                       line("type", "rpm", "19x") + "dump\n" + line("type", "rpm", "1e30") +
                       "dump\n" + line("type", "rpm", "3000") + "dump\n",
                   false});
    // Tyre B's speed leaves the range in m/s where tyre A's does not: the
    // failing cell keeps all three texts.
    out.push_back({"example-range-b-only",
                   jb0 + tyres("195/50/15", "205/55/15") + line("type", "rpm", "3000") +
                       select(radio(Radio::km_h_m_s), 1) + line("type", "rpm", "4.2e19") + "dump\n",
                   true});
    // The comma as decimal separator.
    out.push_back({"example-comma",
                   "separator ,\n" + jb0 + tyres("195,5/50/15", "205/55,5/15") +
                       line("type", "rpm", "3000,5") + "dump\n" + line("type", "rpm", "3000.5") +
                       "dump\n",
                   false});
}

// The random sequences. The generator's output is fixed by the standard; the
// mapping to ranges is this file's own, never a distribution of the library.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // One draw for each call, giving 0 to n - 1; n must be above zero.
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    // Always uses a draw, even for 0 percent, which never holds, or 100, which always does.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> const T &of(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

private:
    std::mt19937_64 engine_;
};

// A number text as a user might type it: usually a plausible value, written
// with the separator in use, sometimes with the other one, blanks, a sign, an
// exponent, or not a number at all.
std::string numberText(Random &random, int low, int high, char separator) {
    const char other = separator == '.' ? ',' : '.';
    // Both ends are included: 125 and 315 give below(191), so 125 to 315. high must not be less
    // than low.
    std::string text = std::to_string(low + random.below(high - low + 1));
    // Five of the twelve cases, 7 to 11, leave the plain number as it is.
    switch (random.below(12)) {
    case 0:
    case 1:
        // The fraction is not padded, so a draw of 5 after 195 gives "195.5" and not "195.05".
        text += separator + std::to_string(random.below(100));
        break;
    case 2:
        text += other + std::to_string(random.below(10));
        break;
    case 3:
        text = " " + text + " ";
        break;
    case 4:
        text = "-" + text;
        break;
    // The odd texts replace the number already drawn. They include an exponent too large for a
    // double, a negative zero, a blank and an empty text.
    case 5: {
        static const char *const odd[] = {"",    "19x", "1e30",   "1e5000", "-0", "0",
                                          "+12", "1E3", "4.2e19", "9e18",   " ",  "#"};
        text = random.of(odd);
        break;
    }
    case 6:
        text += "e" + std::to_string(random.below(3));
        break;
    default:
        break;
    }
    return text;
}

// The separator is the caller's variable: case 17 changes it, and numberText() then writes later
// numbers to match what the window was told.
std::string randomAction(Random &random, char &separator) {
    // Width, profile and wheel in the same order for both tyres, so box % 3 tells the kind of size
    // in the tables below.
    static const Combo tyreBoxes[] = {Combo::Width,   Combo::Profile,   Combo::Wheel,
                                      Combo::Width_2, Combo::Profile_2, Combo::Wheel_2};
    // Twenty equal chances; an action listed under two cases comes up twice as often. Where a
    // choice depends on an earlier one, the earlier draw has its own statement, so the order of
    // draws is fixed.
    switch (random.below(20)) {
    case 0:
    case 1:
        return line("type", "rpm", numberText(random, 0, 9000, separator));
    case 2:
        // below(148) gives 0 to 147, so the engine speeds run from 8000 down to 650 in steps of
        // 50.
        return line("pick", "rpm", std::to_string(8000 - 50 * random.below(148)));
    case 3:
    case 4: {
        const int box = random.below(6);
        static const int low[] = {125, 15, 12}, high[] = {315, 90, 20};
        return line("type", combo(tyreBoxes[box]),
                    numberText(random, low[box % 3], high[box % 3], separator));
    }
    case 5: {
        const int box = random.below(6);
        // The picks cover the same ranges as the typed sizes above, in steps: 125 + 10 x 19 = 315,
        // 15 + 5 x 15 = 90 and 12 + 1 x 8 = 20.
        static const int first[] = {125, 15, 12}, step[] = {10, 5, 1}, count[] = {20, 16, 9};
        return line("pick", combo(tyreBoxes[box]),
                    std::to_string(first[box % 3] + step[box % 3] * random.below(count[box % 3])));
    }
    case 6:
    case 7: {
        const Category &category = kCategories[static_cast<std::size_t>(random.below(4))];
        // One time in five only the category is picked, which leaves the choice of model to the
        // window.
        if (random.chance(20))
            return line("pick", combo(Combo::Vehicle_Gearbox), category.text);
        return pickEntry(category, category.entries[static_cast<std::size_t>(
                                       random.below(static_cast<int>(category.entries.size())))]);
    }
    case 8:
    case 9: {
        // The item is drawn from the chosen group's own count, so the index fits whichever group
        // it is.
        const int r = random.below(kRadioCount);
        return select(kRadioNames[static_cast<std::size_t>(r)],
                      random.below(kRadioItemCounts[static_cast<std::size_t>(r)]));
    }
    case 10:
    case 11:
        if (random.chance(10))
            return line("click", kPanelGrid);
        return line("click", kCaptionPanels[static_cast<std::size_t>(random.below(
                                                static_cast<int>(kCaptionPanels.size())))]
                                 .name);
    case 12: {
        // The exit button ends the script; seldom.
        const int b = random.below(static_cast<int>(kButtonNames.size()));
        // The second draw happens only when the exit button came up, and nine times in ten
        // Calculate is clicked in its place. The random script thus seldom ends before its last
        // command.
        if (kButtonNames[static_cast<std::size_t>(b)] == "BitBtn_Exit" && !random.chance(10))
            return line("click", "BitBtn_Calculate");
        return line("click", kButtonNames[static_cast<std::size_t>(b)]);
    }
    case 13:
        return line("click", kCheckNames[static_cast<std::size_t>(random.below(2))]);
    case 14:
        return select(kListBox, random.below(static_cast<int>(kGearboxListItems.size())));
    case 15: {
        static const std::string_view pages[][2] = {{kPageControl1, kTabGearboxes},
                                                    {kPageControl1, kTabAbout},
                                                    {kPageControl2, kTabGearRatios},
                                                    {kPageControl2, kTabLubricants},
                                                    {kPageControl2, kTabGearChart}};
        const auto &page = random.of(pages);
        return "page " + std::string(page[0]) + ' ' + std::string(page[1]) + '\n';
    }
    // The inner draw picks a kind of control first, so the four in the short table come up as
    // often as all the radio groups together.
    case 16: {
        static const std::string_view others[] = {kListBox, kGrid, kPageControl1, kPageControl2};
        switch (random.below(4)) {
        case 0:
            return line("focus", kComboNames[static_cast<std::size_t>(random.below(kComboCount))]);
        case 1:
            return line("focus", kRadioNames[static_cast<std::size_t>(random.below(kRadioCount))]);
        case 2:
            return line("focus", kTyreFieldNames[static_cast<std::size_t>(random.below(21))]);
        default:
            return line("focus", random.of(others));
        }
    }
    case 17:
        // The variable is updated along with the command. If only one of them changed, the
        // plausible numbers would be written with the wrong separator from here on.
        separator = random.chance(50) ? ',' : '.';
        return std::string("separator ") + separator + '\n';
    case 18:
        // Texts typed into the entry boxes: a list text, or one that is not.
        if (random.chance(50))
            return line("type", combo(Combo::Models),
                        kEntries[static_cast<std::size_t>(random.below(41))].listEntry);
        return line("type", combo(Combo::Vehicle_Gearbox),
                    kCategories[static_cast<std::size_t>(random.below(4))].text);
    default:
        return "dump\n";
    }
}

void sequences(std::vector<Script> &out) {
    for (int n = 0; n < 300; ++n) {
        // Each script has its own seed, so changing one does not disturb the others.
        Random random(0x5EED0000ULL + static_cast<std::uint64_t>(n));
        // Starts again as a point for each script, like the window the script is played in.
        char separator = '.';
        Script s;
        char name[32];
        std::snprintf(name, sizeof name, "random-%03d", n);
        s.name = name;
        // 10 to 59 actions, followed by a dump that shows where the last one led.
        const int length = 10 + random.below(50);
        for (int k = 0; k < length; ++k)
            s.text += randomAction(random, separator);
        s.text += "dump\n";
        out.push_back(std::move(s));
    }
}

// One window through every entry in turn, in each decimal separator, with the
// second tyre typed as 205/55 R16 at the start: under every sort key and
// direction, then in each speed unit and ratio mode with engine speeds of
// 3000, none, 650 and 7999.5 rpm and each length unit. Each entry is loaded
// over the one before, so the rows beyond a shorter table keep what the
// longer one left there.
void sweeps(std::vector<Script> &out) {
    for (const char separator : {'.', ','}) {
        Script s;
        s.name = separator == '.' ? "sweep-point" : "sweep-comma";
        // The separator is set first, because the "7999,5" typed later in the comma sweep depends
        // on it.
        s.text = std::string("separator ") + separator + '\n' +
                 line("type", combo(Combo::Width_2), "205") +
                 line("type", combo(Combo::Profile_2), "55") +
                 line("type", combo(Combo::Wheel_2), "16");
        const std::string rpms[] = {"3000", "", "650", std::string("7999") + separator + '5'};
        int n = 0;
        for (const Category &category : kCategories)
            for (const Entry &entry : category.entries) {
                s.text += pickEntry(category, entry);
                for (int key = 0; key < kRadioItemCounts[static_cast<int>(Radio::Sort)]; ++key)
                    for (int direction = 0; direction < 2; ++direction)
                        s.text += select(radio(Radio::Sort), key) +
                                  select(radio(Radio::AD), direction) + "dump\n";
                // The nine settings step through the four engine speeds, and n moves the start on
                // by one for each entry: the first begins 3000, none, 650, 7999.5, the second
                // begins with none. Over four entries in a row each setting meets all four. The
                // length unit follows (unit + ratio) % 3, so unit 1 with ratio 2 gives 0.
                for (int unit = 0; unit < 3; ++unit)
                    for (int ratio = 0; ratio < 3; ++ratio)
                        s.text += select(radio(Radio::km_h_m_s), unit) +
                                  select(radio(Radio::GearRatio_GearRatioNumber), ratio) +
                                  line("type", "rpm", rpms[(n + unit * 3 + ratio) % 4]) +
                                  select(radio(Radio::cm_in_mm), (unit + ratio) % 3) + "dump\n";
                // Puts the engine speed back, so that the next entry's sort dumps run at 3000 and
                // not at whatever text came last, which may be empty.
                s.text += line("type", "rpm", "3000");
                // Counts across the categories without restarting, which keeps the shift of engine
                // speeds going from one category to the next.
                ++n;
            }
        out.push_back(std::move(s));
    }
}

} // namespace

// The order of these calls is the order of the scripts in the record. Each function only appends,
// and none reads what the others added.
std::vector<Script> MakeScripts() {
    std::vector<Script> scripts;
    examples(scripts);
    catalogue(scripts);
    sequences(scripts);
    sweeps(scripts);
    PageScripts(scripts);
    return scripts;
}

} // namespace drivolan::record
