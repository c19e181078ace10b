// Built with the software arithmetic (DRIVOLAN_SOFT_FLOAT), next to a
// program that uses the hardware one.
#include "extended/soft_side.h"

#include "calc/number.h"

// Runs the number functions on the software type and hands their failures back as data, so a
// caller built with long double can compare them with its own. The public functions pass a lambda
// to one of two helpers that catch NumberError, except the one that returns a pair. Calls are
// qualified with drivolan:: because the wrappers here have the same names and would otherwise be
// found first.
static_assert(std::is_same_v<drivolan::Num, drivolan::Extended>);

namespace drivolan::soft_side {
namespace {

template <typename F> Outcome outcome(F f) {
    try {
        return {f(), {}};
    } catch (const NumberError &e) {
        return {Extended{}, e.what()};
    }
}

template <typename F> std::string text(F f) {
    try {
        return f();
    } catch (const NumberError &e) {
        return std::string("error: ") + e.what();
    }
}

} // namespace

Outcome ReadNumber(std::string_view text, char separator) {
    return outcome([&] { return drivolan::ReadNumber(text, separator); });
}

std::pair<Outcome, Outcome> ToothCounts(std::string_view cell, char separator) {
    // Two results don't fit the helper, so the failure is caught here: its message goes into the
    // first Outcome, and the second stays without one.
    try {
        const auto [a, b] = drivolan::ToothCounts(cell, separator);
        return {{a, {}}, {b, {}}};
    } catch (const NumberError &e) {
        return {{Extended{}, e.what()}, {}};
    }
}

Outcome Divide(Extended a, Extended b) {
    return outcome([&] { return drivolan::Divide(a, b); });
}

Outcome RoundDec(Extended x, int k) {
    return outcome([&] { return drivolan::RoundDec(x, k); });
}

std::string NumberText(Extended x, char separator) {
    return text([&] { return drivolan::NumberText(x, separator); });
}

std::string UnitsText(Extended units, int k, char separator) {
    return text([&] { return drivolan::UnitsText(units, k, separator); });
}

std::string ScaledText(std::int64_t n, int k, char separator) {
    return text([&] { return drivolan::ScaledText(n, k, separator); });
}

std::string RoundInt(Extended x) {
    return text([&] { return std::to_string(drivolan::RoundInt(x)); });
}

} // namespace drivolan::soft_side
