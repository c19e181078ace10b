// Number texts: how a text is read as a number, how a ratio cell is read, how
// numbers are rounded and how a number is written back as text.
//
// All arithmetic is done in the 80-bit extended format, one operation at a
// time, rounding to nearest with ties to even. Failures are thrown as
// `NumberError` carrying the exact message that the error box shows.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "calc/extended.h"
#include "stores/message_error.h"

// The arithmetic: the processor's long double where it is the 80-bit extended
// format (x86), the software type everywhere else, or where the build asks
// for it (DRIVOLAN_SOFT_FLOAT). Both give the same bits.
#if !defined(DRIVOLAN_SOFT_FLOAT) &&                                                               \
    !(defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384)
#define DRIVOLAN_SOFT_FLOAT 1
#endif
#if defined(DRIVOLAN_SOFT_FLOAT) && DRIVOLAN_SOFT_FLOAT
#define DRIVOLAN_ARITHMETIC soft
#else
#define DRIVOLAN_ARITHMETIC hard
#endif

namespace drivolan {
// The two arithmetics live in their own namespaces, so that one program can
// hold both (the differential test does).
inline namespace DRIVOLAN_ARITHMETIC {

#if defined(DRIVOLAN_SOFT_FLOAT) && DRIVOLAN_SOFT_FLOAT
using Num = Extended;

inline constexpr bool IsFinite(Num x) {
    return x.isFinite();
}
inline constexpr bool IsNaN(Num x) {
    return x.isNaN();
}
inline constexpr Num Abs(Num x) {
    return x.magnitude();
}
// The nearest whole number, ties to even.
inline constexpr Num RoundToWhole(Num x) {
    return x.roundedToWhole();
}
// The nearest 64-bit integer, ties to even (the smallest one outside the range).
inline constexpr std::int64_t ToInt64(Num x) {
    return x.roundedToInt64();
}
inline constexpr Num Ceil(Num x) {
    return x.ceiling();
}
inline constexpr Num kPi = Extended::fromBits(0x4000, 0xC90FDAA22168C235);
#else
using Num = long double;
static_assert(std::numeric_limits<Num>::digits == 64 &&
                  std::numeric_limits<Num>::max_exponent == 16384,
              "long double must be the 80-bit extended format");

inline bool IsFinite(Num x) {
    return std::isfinite(x);
}
inline bool IsNaN(Num x) {
    return std::isnan(x);
}
inline Num Abs(Num x) {
    return std::fabs(x);
}
// The default rounding mode rounds to nearest, ties to even. rint gives the
// same value as nearbyint and compiles to one instruction, where nearbyint
// saves and restores the floating-point environment around it; the inexact
// flag that rint may raise is never read.
inline Num RoundToWhole(Num x) {
    return std::rint(x);
}
inline std::int64_t ToInt64(Num x) {
    return std::llrint(x);
}
inline Num Ceil(Num x) {
    return std::ceil(x);
}
inline constexpr Num kPi = std::numbers::pi_v<Num>;
#endif

// Constants of the calculations, each the correctly rounded quotient of two
// whole numbers, as the compiler rounds a decimal constant.
inline constexpr Num kCentimetresPerInch = Num{254} / 100;
inline constexpr Num kRollingFactor = Num{1028} / 1000;
inline constexpr Num kKilometresPerMile = Num{1609344} / 1000000;

// The failure of a reading or of an arithmetic step; message() is the message.
class NumberError : public MessageError {
public:
    using MessageError::MessageError;
};

inline constexpr std::string_view kInvalidOperation = "Invalid floating point operation";
inline constexpr std::string_view kDivisionByZero = "Floating point division by zero";

// The message of a text that is not a number.
std::string NotANumberMessage(std::string_view text);

// The message as the error box shows it: a full stop is appended when the last
// character's code is above that of the full stop.
std::string ErrorBoxText(std::string_view message);

// Reads a text as a number with the given decimal separator; throws NumberError.
Num ReadNumber(std::string_view text, char separator);

// True when the cell is in tooth-count form (its third character is "/").
inline bool IsToothForm(std::string_view cell) {
    return cell.size() >= 3 && cell[2] == '/';
}

// The two counts of a tooth-count cell: characters 1-2 and 4-5 (or 4 alone).
std::pair<Num, Num> ToothCounts(std::string_view cell, char separator);

// a / b, throwing the arithmetic errors instead of producing an infinity or NaN.
Num Divide(Num a, Num b);

// Nearest signed 64-bit integer, ties to even; throws outside the 64-bit range.
std::int64_t RoundInt(Num x);

// RoundInt(x * 10^k) converted back to a number and divided by 10^k.
Num RoundDec(Num x, int k);

// The general form: 15 significant digits by way of 18, fixed form for
// magnitudes from 0.0001 to below 10^15, exponent form otherwise.
std::string NumberText(Num x, char separator);

// The same text as NumberText(Num(n) / 10^k) for the whole number n of units of
// 10^-k, written without any floating-point formatting when n has at most 15 digits.
std::string ScaledText(std::int64_t n, int k, char separator);
// ScaledText written into `out`, reusing its storage: for the many cells that
// each run of the calculations rewrites.
void AssignScaledText(std::string &out, std::int64_t n, int k, char separator);

// NumberText(units / 10^k) for a count of whole units held as a number; takes
// the fast path of ScaledText when the count is a whole number of at most 15 digits.
std::string UnitsText(Num units, int k, char separator);
void AssignUnitsText(std::string &out, Num units, int k, char separator);

// The empty ratios: the empty text, "0.000" and five blanks.
inline bool IsEmptyRatio(std::string_view cell) {
    return cell.empty() || cell == "0.000" || cell == "     ";
}

} // namespace DRIVOLAN_ARITHMETIC
} // namespace drivolan
