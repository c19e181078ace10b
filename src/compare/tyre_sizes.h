// The tyre sizes that keep a speedometer right: every common passenger-car
// size whose rolling circumference lies within a tolerance of a given tyre's,
// with the speedometer check of each against it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compare/figures.h"

namespace drivolan {

// The sizes searched: widths 135 to 335 mm in steps of 10, profiles 25 to 85
// in steps of 5, rims 12 to 22 inches.
inline constexpr int kTyreWidthFirst = 135, kTyreWidthLast = 335, kTyreWidthStep = 10;
inline constexpr int kTyreProfileFirst = 25, kTyreProfileLast = 85, kTyreProfileStep = 5;
inline constexpr int kTyreRimFirst = 12, kTyreRimLast = 22;
// The widest tolerance asked for, in per cent.
inline constexpr int kMaxTyreTolerance = 20;

struct TyreSizeMatch {
    int width = 0, profile = 0, rim = 0;
    std::string size;                    // "205/45 R16"
    std::string circumference;           // rolling circumference, "176.03 cm"
    std::int64_t difference = 0;         // against the given tyre, hundredths of a per cent
    std::string differenceText;          // "+0.52 %"
    std::vector<SpeedoReading> readings; // true speeds at 50/90/130 km/h or 30/55/80 mph shown
    std::string reads;   // what a speedometer set for the given tyre does: "true", "high", "low"
    std::string verdict; // "within 1 %" or "within 3 %"
};

struct TyreSizeList {
    std::string size;          // the given tyre, "195/50 R15"
    std::string circumference; // its rolling circumference
    std::string unitName;      // of the readings: "km/h" or "mph"
    std::string toleranceText; // "3 %"
    std::vector<TyreSizeMatch> sizes;
};

// What the law allows, said beside every list.
inline constexpr const char *kSpeedometerLawNote =
    "A speedometer may by law read high but never low: a size marked \"low\" makes it show "
    "less than the true speed.";

struct TyreSizeFilter {
    std::optional<int> rim;   // only this rim
    std::optional<int> width; // only this width
};

// Every size within `tolerancePercent` (0 to 20) of `tyre`, closest first: by
// the size of the difference, then sizes that make the speedometer read high
// before those that make it read low, then by rim, width and profile. The
// figures are those of the speedometer check with `tyre` as tyre A. Throws
// NumberError when the tyre cannot be read or the tolerance is out of range.
TyreSizeList TyreSizesWithin(const TyreTexts &tyre, Num tolerancePercent, int unit, char separator,
                             const TyreSizeFilter &filter = {});

} // namespace drivolan
