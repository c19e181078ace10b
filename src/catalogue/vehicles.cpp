// The vehicle model, specific-version and sport-version tables. An entry that
// names only an index repeats that family row; rows marked "(in full below)"
// are given whole, among them the indexes of PK1, PK6 and PK7, which have no
// family table of their own.
#include "catalogue/data.h"

namespace drivolan::catalogue {

// Each line of `full` opens with the row's place in `rows`, counted from 1 over the whole list: in
// X48, JB2 004 is the third entry and UN1 013 follows 26 others, hence 3 and 27. Adding or
// removing an entry above a whole row therefore shifts its number. After the name come six gear
// places, with "-" for a gear the box lacks, and one closing pair: JB2 004 has four gears and two
// dashes, while PK6 001 fills all six. Quotes keep blanks that belong to the text, as in "31/9 ".
const std::array<VehicleBlock, 8> kVehicleModels{{
    {.key = TableKey::X40,
     .rows = R"(
        JB0 009, JB0 010, JB0 011, JB0 014, JB0 016, JB4 000, JB4 001, JB4 002, JB4 003, JB4 004,
        JB1 011 (in full below), JB1 013 (in full below), JB1 019, JB1 020, JB1 021, JB1 022,
        JB3 009, JB3 014, JB3 019, JB3 023, JB3 024, JB5 001, JB5 002, JB5 003, JB5 004, JB5 005,
        JB5 008
)",
     .full = R"(
        11 "JB1 011" 41/11 39/19 33/25 29/30 27/34 - 58/15
        12 "JB1 013" 41/11 39/19 33/25 29/30 27/34 - 56/17
)"},
    {.key = TableKey::X48,
     .rows = R"(
        JB2 000, JB2 002, JB2 004 (in full below), JB1 029, JB3 010 (the row of group A), JB3 017,
        JB3 022, JB3 027, JB3 028, JB3 031, JB3 038, JB3 059, JB3 060, JB3 061, JB3 063, NG9 000,
        NG9 001, NG9 002, NG9 003, NG9 005, NG9 006, NG9 007, NG9 008, NG9 009, NG7 003, NG7 004,
        UN1 013 (in full below), UN7 000 (in full below), UN7 001 (in full below),
        UN7 002 (in full below)
)",
     .full = R"(
        3 " JB2 004" 41/11 43/21 37/28 28/31 - - 56/17
        27 "UN1 013" 37/11 35/17 29/21 28/27 32/39 - "31/9 "
        28 "UN7 000" 37/11 35/17 29/21 28/27 32/39 - "31/9 "
        29 "UN7 001" 37/11 35/17 29/21 28/27 32/39 - "37/9 "
        30 "UN7 002" 37/11 35/17 29/21 28/27 32/39 - "35/9 "
)"},
    {.key = TableKey::X53,
     .rows = R"(
        JB0 017, JB0 019, JB0 023, JB0 035, JB4 000, JB4 006, JB1 023 (in full below),
        JB1 025 (in full below), JB1 027, JB1 029, JB1 034, JB1 047, JB1 070, JB3 027, JB3 059,
        JB3 095, JB3 094, JB3 062, JB3 037, JB3 071, JB3 083, JB3 060, JB3 061, JB3 067, JB3 047,
        JB3 017, JB3 051, JB3 044, JB3 031, JB3 053, JB3 028, JB5 006, JB5 000, JC5 002
)",
     .full = R"(
        7 "JB1 023" 43/11 43/21 37/28 29/30 31/39 - 58/15
        8 "JB1 025" 43/11 43/21 37/28 29/30 31/39 - 61/15
)"},
    {.key = TableKey::X57,
     .rows = R"(
        JB0 031, JB0 032, JB4 004, JB4 008, JB1 038, JB1 043, JB1 046 (in full below), JB3 041,
        JB3 045, JB3 046, JB5 005, JB5 010, JB5 015
)",
     .full = R"(
        7 "JB1 046" 41/11 43/21 37/28 29/30 31/39 - 59/14
)"},
    {.key = TableKey::XA0,
     .rows = R"(
        JB1 054, JB1 068, JB1 095, JB1 097, JB1 106, JB1 119, JB1 120, JB1 123, JB1 124, JB1 129,
        JB1 130, JB1 164, JB1 165, JB1 166 (in full below), JB1 167 (in full below), JB1 168,
        JB1 169, JB1 170, JB1 197, JB1 198, JB3 106, JB3 119, JB3 120, JB3 143, JB3 151, JB3 171,
        JC5 008, JC5 025, JC5 035, JC5 053, JC5 058, JC5 059, JC5 066, JC5 071, JC5 072
)",
     .full = R"(
        14 "JB1 166" 41/11 43/21 37/28 29/30 31/41 - 56/15
        15 "JB1 167" 41/11 43/21 37/28 29/30 31/41 - 56/15
)"},
    {.key = TableKey::X56,
     .rows = R"(
        JB3 100, JB3 101, JB3 102, JC5 004, JC5 016, JC5 022, JC5 024, JC5 111,
        PK1 015 (in full below), PK1 017 (in full below)
)",
     .full = R"(
        9 "PK1 015" 43/11 42/19 43/29 43/39 35/39 - 79/23
        10 "PK1 017" 43/11 42/19 43/29 43/39 35/39 - 79/23
)"},
    {.key = TableKey::XG0,
     .rows = R"(
        JH3 005, JR5 003, JR5 008, PK6 001 (in full below)
)",
     .full = R"(
        4 "PK6 001" 43/11 40/19 43/31 40/41 31/41 30/47 64/19
)"},
    {.key = TableKey::X54,
     .rows = R"(
        PK1 000 (in full below), PK1 001 (in full below), PK1 002 (in full below),
        PK1 003 (in full below), PK1 004 (in full below), PK1 007 (in full below),
        PK7 000 (in full below)
)",
     .full = R"(
        1 "PK1 000" 43/11 42/19 43/31 40/41 31/41 - 77/23
        2 "PK1 001" 43/11 42/19 43/29 43/39 35/39 - 74/21
        3 "PK1 002" 43/11 42/19 43/29 43/39 35/39 - 74/21
        4 "PK1 003" 43/11 42/19 43/29 43/39 35/39 - 79/23
        5 "PK1 004" 43/11 42/19 43/29 43/39 35/39 - 79/23
        6 "PK1 007" 43/11 42/19 43/31 40/41 31/41 - 79/23
        7 "PK7 000" 43/11 42/19 43/29 43/39 35/39 - 74/21
)"},
}};

// An index without a note is copied from its family's table, not from another vehicle's: JB3 027
// in X53C comes from JB3 even though X53 lists it too, so a change to the family row reaches both.
// Blocks made up of such indexes leave `full` at its empty default. JC5 049 is written whole
// although JC5 has a family table, which XA0H draws on; its five gears run from 37/11, about 3.36,
// down to 31/37, about 0.84, and the dash fills the sixth place.
const std::array<VehicleBlock, 6> kSpecificVersions{{
    {.key = TableKey::X53C, .rows = R"(
        JB3 027
)"},
    {.key = TableKey::XA0H, .rows = R"(
        JC5 025, JC5 053
)"},
    {.key = TableKey::XZ0K, .rows = R"(
        PK4 017
)"},
    {.key = TableKey::JA0C, .rows = R"(
        JC7 000
)"},
    {.key = TableKey::JA1F, .rows = R"(
        JC7 001
)"},
    {.key = TableKey::EF0H,
     .rows = R"(
        JC5 049 (in full below)
)",
     .full = R"(
        1 "JC5 049" 37/11 41/22 39/28 34/31 31/37 - 61/15
)"},
}};

// The array size is spelled out, so a further block needs the count raised as well: a block too
// many does not compile, while a count too high adds blocks with empty `rows` at the end. PK6 012
// has to be whole because PK6 has no family table to copy from; it uses all six gear places, so no
// dash stands before 64/17. PK4 018 and PK4 019 need the PK4 family table filled first.
const std::array<VehicleBlock, 2> kSportVersions{{
    {.key = TableKey::CB1A,
     .rows = R"(
        PK6 012 (in full below)
)",
     .full = R"(
        1 "PK6 012" 43/11 40/19 43/29 43/39 35/39 31/41 64/17
)"},
    {.key = TableKey::DZ1N, .rows = R"(
        PK4 018, PK4 019
)"},
}};

} // namespace drivolan::catalogue
