/*
 * Fixed data that drives the choice of a table: the form copies a category's entry texts into its
 * entry list, and the text chosen there is looked up in kEntries to find the table and the
 * arguments of the load. The categories hold no entries of their own but view consecutive runs of
 * kEntries, so the position of a row decides its category. Texts are compared whole, character for
 * character.
 */
#include "core/entries.h"

namespace drivolan {

// The number after the three tyre sizes bounds the loops that copy the table to the grid, so it
// must not exceed the rows the table holds; 34 for X53 gives a grid of 36 rows, two of them
// headings. The capacity is plain text, which allows "3.000 or 3.400". List texts must stay
// distinct, because the search does not stop at a match and a later duplicate would replace the
// earlier load.
const std::array<Entry, kTableCount> kEntries = {{
    {"X40 - RENAULT 5", 2, "X40", 155, 70, 13, 27, "-.---", TableKey::X40},
    {"X48 - RENAULT 21", 2, "X48", 195, 55, 15, 30, "-.---", TableKey::X48},
    {"X53 - RENAULT 19", 2, "X53", 195, 50, 15, 34, "-.---", TableKey::X53},
    {"X57 - RENAULT Clio", 2, "X57", 185, 60, 14, 13, "-.---", TableKey::X57},
    {"XA0 - RENAULT Megane", 2, "XA0", 195, 50, 16, 35, "-.---", TableKey::XA0},
    {"X56 - RENAULT Laguna", 2, "X56", 205, 50, 16, 10, "-.---", TableKey::X56},
    {"XG0 - RENAULT Laguna 2", 2, "XG0", 205, 55, 16, 4, "-.---", TableKey::XG0},
    {"X54 - RENAULT Safrane", 2, "X54", 205, 55, 16, 7, "-.---", TableKey::X54},
    {"JB0 - 4 Gears", 1, "JB0", 185, 60, 14, 31, "3.250", TableKey::JB0},
    {"JB2 - 4 Gears", 1, "JB2", 185, 60, 14, 5, "3.250", TableKey::JB2},
    {"JB4 - 4 Gears", 1, "JB4", 185, 60, 14, 9, "2.750", TableKey::JB4},
    {"JA3 - 5 Gears", 1, "JA3", 205, 55, 16, 1, "2.800", TableKey::JA3},
    {"JA5 - 5 Gears", 1, "JA5", 205, 55, 16, 1, "2.800", TableKey::JA5},
    {"JB1 - 5 Gears", 1, "JB1", 195, 50, 15, 182, "3.400", TableKey::JB1},
    {"JB3 - 5 Gears", 1, "JB3", 195, 50, 15, 111, "3.400", TableKey::JB3},
    {"JB5 - 5 Gears", 1, "JB5", 195, 50, 15, 12, "2.900", TableKey::JB5},
    {"JC5 - 5 Gears", 1, "JC5", 195, 50, 15, 68, "3.100", TableKey::JC5},
    {"JC7 - 5 Gears", 1, "JC7", 215, 60, 16, 6, "3.300", TableKey::JC7},
    {"JH1 - 5 Gears", 1, "JH1", 205, 55, 16, 16, "2.800", TableKey::JH1},
    {"JH3 - 5 Gears", 1, "JH3", 205, 55, 16, 67, "2.800", TableKey::JH3},
    {"JR5 - 5 Gears", 1, "JR5", 205, 55, 16, 45, "2.500", TableKey::JR5},
    {"NG7 - 5 Gears", 1, "NG7", 195, 55, 15, 7, "2.400", TableKey::NG7},
    {"NG9 - 5 Gears", 1, "NG9", 195, 55, 15, 9, "2.200", TableKey::NG9},
    {"UN1 - 5 Gears", 1, "UN1", 195, 55, 15, 11, "3.000 or 3.400", TableKey::UN1},
    {"UN5 - 5 Gears", 1, "UN5", 195, 55, 15, 14, "4.000", TableKey::UN5},
    {"UN7 - 5 Gears", 1, "UN7", 195, 55, 15, 3, "3.350", TableKey::UN7},
    {"ND0 - 6 Gears", 1, "ND0", 205, 55, 16, 11, "2.100", TableKey::ND0},
    {"ND4 - 6 Gears", 1, "ND4", 205, 55, 16, 3, "-.---", TableKey::ND4},
    {"PA0 - 6 Gears", 1, "PA0", 205, 55, 16, 14, "-.---", TableKey::PA0},
    {"PF6 - 6 Gears", 1, "PF6", 205, 55, 16, 26, "-.---", TableKey::PF6},
    {"PK4 - 6 Gears", 1, "PK4", 225, 40, 18, 20, "2.400", TableKey::PK4},
    {"TL4 - 6 Gears", 1, "TL4", 205, 55, 16, 42, "-.---", TableKey::TL4},
    {"TL8 - 6 Gears", 1, "TL8", 205, 55, 16, 3, "-.---", TableKey::TL8},
    {"X53C - RENAULT 19 TXE/GTX - F3N 742", 3, "B53C/L53C", 195, 50, 15, 1, "-.---", TableKey::X53C},
    {"XA0H - RENAULT Megane 2.0 16V - F7R 714/710", 3, "BA0H/DA0H/EA0H", 195, 50, 16, 2, "-.---", TableKey::XA0H},
    {"XZ0K - RENAULT Megane III GT TCe 180", 3, "BZ0K/DZ0K/EZ0K", 225, 45, 17, 1, "-.---", TableKey::XZ0K},
    {"JA0C - RENAULT Megane Scenic RX4 - F4R 744", 3, "JA0C", 215, 60, 16, 1, "3.3000", TableKey::JA0C},
    {"JA1F - RENAULT Megane Scenic RX4 - F9Q 740", 3, "JA1F", 215, 60, 16, 1, "3.3000", TableKey::JA1F},
    {"EF0H - RENAULT Spider - F7R 712", 3, "EF0H", 225, 50, 16, 1, "-.---", TableKey::EF0H},
    {"CB1A - RENAULT Clio II RS V6", 3, "CB1A", 205, 50, 17, 1, "-.---", TableKey::CB1A},
    {"DZ1N - RENAULT Megane III RS", 3, "DZ1N", 235, 40, 18, 2, "-.---", TableKey::DZ1N},
}};

// Offset and length give the rows 0 to 7, 8 to 32, 33 to 38 and 39 to 40, which cover the 41
// entries without gap or overlap. Adding a row to a run means raising its length and the offsets
// of the runs after it. The last text must repeat a list text of the same run, since it becomes
// the chosen entry and a text without a match loads no table.
const std::array<Category, 4> kCategories = {{
    {"RENAULT Models", std::span(kEntries).subspan(0, 8), "X53 - RENAULT 19"},
    {"RENAULT Gearbox Models", std::span(kEntries).subspan(8, 25), "JB3 - 5 Gears"},
    {"RENAULT Specific Models", std::span(kEntries).subspan(33, 6),
     "XA0H - RENAULT Megane 2.0 16V - F7R 714/710"},
    {"RENAULT Sport Models", std::span(kEntries).subspan(39, 2), "DZ1N - RENAULT Megane III RS"},
}};

} // namespace drivolan
