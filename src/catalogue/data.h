// The built-in tables in the catalogue notation, one array per data file.
#pragma once

#include <array>

#include "catalogue/notation.h"

namespace drivolan::catalogue {

extern const std::array<FamilyBlock, 3> kFourSpeedFamilies;       // JB0 JB2 JB4
extern const std::array<FamilyBlock, 5> kFiveSpeedJbJcFamilies;   // JB1 JB3 JB5 JC5 JC7
extern const std::array<FamilyBlock, 10> kOtherFiveSpeedFamilies; // JA3 JA5 JH1 ... UN7
extern const std::array<FamilyBlock, 7> kSixSpeedFamilies;        // ND0 ... TL8

extern const std::array<VehicleBlock, 8> kVehicleModels;    // X40 ... X54
extern const std::array<VehicleBlock, 6> kSpecificVersions; // X53C ... EF0H
extern const std::array<VehicleBlock, 2> kSportVersions;    // CB1A DZ1N

} // namespace drivolan::catalogue
