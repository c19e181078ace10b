/*
 * Tries every rim, width and profile of a fixed grid as a replacement for the given tyre and keeps
 * those whose difference lies within the tolerance. Each candidate goes through the same
 * speedometer check with the given tyre as tyre A, so the figures of one size can be compared with
 * those of another. The matches are collected rim by rim and sorted at the end, closest first.
 */
#include "compare/tyre_sizes.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace drivolan {
namespace {

std::string sizeText(const std::string &width, const std::string &profile, const std::string &rim) {
    return width + "/" + profile + " R" + rim;
}

} // namespace

TyreSizeList TyreSizesWithin(const TyreTexts &tyre, Num tolerancePercent, int unit, char separator,
                             const TyreSizeFilter &filter) {
    // Written as a negated range so that a value that is not a number, for which both comparisons
    // are false, is refused too.
    if (!(tolerancePercent >= 0 && tolerancePercent <= kMaxTyreTolerance))
        throw NumberError("the tolerance must lie between 0 and " +
                          std::to_string(kMaxTyreTolerance) + " %");
    TyreSizeList list;
    list.size = sizeText(tyre.width, tyre.profile, tyre.wheel);
    list.toleranceText = NumberText(tolerancePercent, separator) + " %";
    // The given tyre against itself: its texts are read once, and a tyre
    // that cannot be read fails here with the tyre panel's message.
    const SpeedoCheck own = MakeSpeedoCheck(tyre, tyre, unit, tolerancePercent, separator);
    list.circumference = own.circumferenceA;
    list.unitName = own.unitName;

    // In hundredths of a per cent, the unit of check.difference: 3 % becomes 300, and a size
    // exactly 3 % off is kept.
    const std::int64_t tolerance = RoundInt(tolerancePercent * 100);
    for (int rim = kTyreRimFirst; rim <= kTyreRimLast; ++rim) {
        // A filter value that is not on the grid matches nothing and leaves the list empty,
        // without an error.
        if (filter.rim && *filter.rim != rim)
            continue;
        const std::string rimText = std::to_string(rim);
        for (int width = kTyreWidthFirst; width <= kTyreWidthLast; width += kTyreWidthStep) {
            if (filter.width && *filter.width != width)
                continue;
            const std::string widthText = std::to_string(width);
            for (int profile = kTyreProfileFirst; profile <= kTyreProfileLast;
                 profile += kTyreProfileStep) {
                const std::string profileText = std::to_string(profile);
                const TyreTexts other{widthText, profileText, rimText};
                SpeedoCheck check = MakeSpeedoCheck(tyre, other, unit, tolerancePercent, separator);
                if (std::llabs(check.difference) > tolerance)
                    continue;
                TyreSizeMatch match;
                match.width = width;
                match.profile = profile;
                match.rim = rim;
                match.size = sizeText(widthText, profileText, rimText);
                match.circumference = std::move(check.circumferenceB);
                match.difference = check.difference;
                match.differenceText = std::move(check.differenceText);
                match.readings = std::move(check.readings);
                // A larger tyre turns fewer times: the speedometer shows less.
                match.reads =
                    check.difference == 0 ? "true" : (check.difference > 0 ? "low" : "high");
                // With a tolerance of 3 %, a difference of 52 says "within 1 %" and one of 180
                // "within 3 %". At a tolerance of 1 % or less, every match carries the tolerance
                // itself.
                match.verdict = tolerance > 100 && std::llabs(check.difference) <= 100
                                    ? "within 1 %"
                                    : "within " + list.toleranceText;
                list.sizes.push_back(std::move(match));
            }
        }
    }
    // The signed difference breaks ties of size: -52 comes before +52, so the smaller tyre is
    // listed first.
    std::stable_sort(list.sizes.begin(), list.sizes.end(),
                     [](const TyreSizeMatch &x, const TyreSizeMatch &y) {
                         return std::make_tuple(std::llabs(x.difference), x.difference, x.rim,
                                                x.width, x.profile) <
                                std::make_tuple(std::llabs(y.difference), y.difference, y.rim,
                                                y.width, y.profile);
                     });
    return list;
}

} // namespace drivolan
