// A gearbox to compare: a catalogue index found by its key in any of the
// built-in tables, or one of the user's own gearboxes, a name and ratios.
//
// Ratios travel as texts in the notation of the catalogue: tooth counts
// ("39/11") or a decimal ("4.21"). A gear and its final drive may be written
// in different forms; each is read by its own form.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/number.h"
#include "catalogue/catalogue.h"
#include "catalogue/names.h"
#include "core/chart.h"
#include "core/gearbox_index.h"

namespace drivolan {

// The longest name of an own gearbox, in characters.
inline constexpr std::size_t kMaxGearboxName = 40;
// The range of every ratio of an own gearbox, gears and final drive alike, as
// texts: wide around the catalogue's (gears 0.54 to 4.46, final drives 3.1 to
// 5.86), narrow enough that every figure of the chart and the grid can be
// worked out and written.
inline constexpr std::string_view kMinOwnRatio = "0.1";
inline constexpr std::string_view kMaxOwnRatio = "20";

struct Gearbox {
    std::string name{};                         // the index key ("JB1 023") or the user's own name
    bool own = false;                           // one of the user's gearboxes
    std::string base{};                         // own: the index it was made from, if any
    int table = -1;                             // catalogue: the table it was found in (TableKey)
    std::string group{};                        // catalogue: its group letter in that table, if any
    std::array<std::string, kMaxGears> gears{}; // first to sixth; empty where absent
    std::string finalDrive{};

    bool operator==(const Gearbox &) const = default;
};

// The value of a ratio text: the first tooth count over the second, or the
// decimal read with '.'. Throws NumberError for a text that is neither.
Num RatioValue(std::string_view text);

// True when the text is a ratio RatioValue can read and it is above zero.
bool IsRatioText(std::string_view text);

// The overall reduction of a gear with the final drive: gear value times
// final drive value, as the grid's speed columns multiply them.
Num GearReduction(const Gearbox &box, int gear);

// The gears that exist (1 to 6) with their overall reductions, for the chart.
std::vector<ChartGearInput> ChartGears(const Gearbox &box);

// An index key as written by the user: blanks around it dropped, letters upper case.
std::string NormalKey(std::string_view key);

// The gearbox of an index in the built-in tables. Some keys stand in two rows
// of one table (of two groups) or with other ratios in a vehicle table, so
// `table` and `group`, when given, pick the row; otherwise `key` is read as
// ReadIndexName reads it (any spelling, "JB3 020 D" for group D) and names the
// first row with gears of the family tables, then of the vehicle tables.
std::optional<Gearbox> FindCatalogueGearbox(std::string_view key, int table = -1,
                                            std::string_view group = {});

// Why the gearbox cannot be kept as one of the user's own, or nothing: the
// rules for a gearbox added and for one read from the file alike. A name that
// is empty, longer than 40 characters, not UTF-8 or an index key of the
// catalogue in any spelling; a ratio that is not a number from 0.1 to 20; no
// forward gear, no final drive, a gap between gears.
Problem GearboxProblem(const Gearbox &box);

// A ratio given as a decimal or as tooth counts "41/11"; the counts are
// written as the catalogue writes them (two digits, then "/").
std::optional<std::string> RatioFromUser(std::string_view text);

} // namespace drivolan
