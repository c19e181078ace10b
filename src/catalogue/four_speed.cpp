// The four-speed families JB0, JB2 and JB4.
#include "catalogue/data.h"

namespace drivolan::catalogue {

// Holds the families with four forward gears as text, one block a table, for fillFamily to parse.
// Every entry names a gear set of its own block, so no full list is given. The first JB0 entry,
// "000 A 58/15", becomes row 1 with the gears 39/11 33/16 33/25 28/31. Entries keep their stored
// order, which isn't numeric: 020 follows 038.
const std::array<FamilyBlock, 3> kFourSpeedFamilies{{
    {.key = TableKey::JB0,
     .gears = 4,
     .sets = R"(
        A 39/11 33/16 33/25 28/31
        B 41/11 39/19 33/25 28/31
        C 41/11 43/21 37/28 28/31
)",
     .rows = R"(
        000 A 58/15, 003 A 59/14, 004 A 58/15, 006 B 59/14, 008 B 58/15, 009 B 59/19, 010 B 57/16,
        011 B 58/15, 014 B 63/14, 016 B 59/14, 017 C 57/16, 018 B 58/15, 019 C 56/15, 021 C 59/14,
        022 C 63/14, 023 C 58/15, 024 C 57/16, 025 C 58/15, 028 C 58/15, 029 C 56/17, 031 C 55/16,
        032 C 57/16, 033 C 58/15, 034 C 57/16, 035 C 61/15, 036 C 61/15, 038 C 61/15, 020 C 59/19,
        030 C 57/16, 040 C 56/17, 041 C 56/17
)"},
    {.key = TableKey::JB2,
     .gears = 4,
     .sets = R"(
        A 41/11 39/19 33/25 28/31
        B 41/11 43/21 37/28 28/31
)",
     .rows = R"(
        000 A 56/17, 001 B 55/16, 002 B 56/17, 004 A 56/17, 005 B 56/17
)"},
    {.key = TableKey::JB4,
     .gears = 4,
     .sets = R"(
        A 41/11 39/19 33/25 28/31
)",
     .rows = R"(
        000 A 58/15, 001 A 58/15, 002 A 56/17, 003 A 57/16, 004 A 55/16, 005 A 57/16, 006 A 57/16,
        007 A 58/15, 008 A 57/16
)"},
}};

} // namespace drivolan::catalogue
