// How far the readings of a measured search can be trusted: which instrument
// gave the road speeds, how far the instruments may be off, how finely the
// engine speeds were read, and whether the tyre may be worn.
//
// Each reading (gear, road speed, engine speed) is uncertain for two reasons:
//   resolution  what was typed is rounded: a speed typed as a whole number is
//               known to half a unit, one typed with one decimal to 0.05; an
//               engine speed read from a needle is known to half the step it
//               was read to (100, 50, 10 or 1 rpm, the coarsest step that
//               every engine speed given is a multiple of, unless given);
//   instrument  a tachometer is a few per cent off, mostly by a factor common
//               to all readings (it reads 2 % high in every gear) and a little
//               from reading to reading; a GPS speed is good to a small error
//               of each reading; a speedometer may read high, never low, by
//               up to about 10 %, by one factor common to all readings.
// The common factors cannot tell one gear from another: they are fitted for
// each candidate gearbox (see find/identify.h).
#pragma once

#include <optional>
#include <string_view>

namespace drivolan::find {

enum class SpeedSource { kGps, kSpeedometer };

inline constexpr double kDefaultRpmError = 3;          // per cent
inline constexpr double kDefaultGpsError = 1;          // per cent
inline constexpr double kDefaultSpeedometerError = 10; // per cent, high only
inline constexpr double kTyreWear = 2;                 // per cent either way
inline constexpr double kMaxInstrumentError = 50;      // per cent
inline constexpr double kMaxRpmStep = 1000;            // rpm

struct Uncertainty {
    SpeedSource source = SpeedSource::kGps;
    // How far the road speeds may be off, per cent: GPS, each reading by about
    // this much; speedometer, all readings high by up to this much. Nothing
    // for the source's default.
    std::optional<double> speedError;
    // How far the tachometer may be off, per cent.
    double rpmError = kDefaultRpmError;
    // The step the engine speeds were read to, in rpm; nothing to take it
    // from what was typed.
    std::optional<double> rpmStep;
    // The tyre's rolling circumference may differ from its size's by up to
    // kTyreWear per cent (wear, pressure, another make).
    bool tyreWear = false;

    double effectiveSpeedError() const {
        if (speedError)
            return *speedError;
        return source == SpeedSource::kGps ? kDefaultGpsError : kDefaultSpeedometerError;
    }
};

// --- Reading the settings ------------------------------------------------------
// Each throws QueryError (find/search.h) with a message for the user.

// "gps" or "speedometer" (any case; "speedo" too).
SpeedSource ReadSpeedSource(std::string_view text);
// "GPS" or "speedometer".
std::string_view SpeedSourceName(SpeedSource source);
// A step above zero of at most kMaxRpmStep rpm.
double ReadRpmStep(std::string_view text, char separator);
// An instrument error in per cent, 0 to kMaxInstrumentError; `what` names it.
double ReadInstrumentError(std::string_view text, std::string_view what, char separator);
// "yes" or "no" (any case).
bool ReadYesNo(std::string_view text);

} // namespace drivolan::find
