// The number texts of the software arithmetic, for a program built with the
// hardware one: the reader, the writer and the rounding as the soft-float
// build runs them, with their failures as texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/extended.h"

namespace drivolan::soft_side {

// A value, or the message of the failure (then `value` is zero).
struct Outcome {
    Extended value;
    std::string error;
};

Outcome ReadNumber(std::string_view text, char separator);
// The two counts of a tooth-count cell; a failure in either gives its message.
std::pair<Outcome, Outcome> ToothCounts(std::string_view cell, char separator);
Outcome Divide(Extended a, Extended b);
Outcome RoundDec(Extended x, int k);
// The text, or the message of the failure.
std::string NumberText(Extended x, char separator);
std::string UnitsText(Extended units, int k, char separator);
std::string ScaledText(std::int64_t n, int k, char separator);
// The integer as text, or the message of the failure.
std::string RoundInt(Extended x);

} // namespace drivolan::soft_side
