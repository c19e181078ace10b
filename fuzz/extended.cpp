// The software extended format against the processor's long double on
// fuzzed operands: two 80-bit values (the first 20 bytes after a selector)
// through the four operations, comparisons, rounding and conversions, the
// decimal digits and number texts of the first, and the remaining bytes as a
// number text and a ratio cell read by both arithmetics. Any difference aborts.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/number.h"
#include "extended/soft_side.h"

namespace {

using drivolan::Extended;

long double hard(Extended x) {
    long double v = 0;
    const std::uint64_t significand = x.significand();
    const std::uint16_t signExponent = x.signExponent();
    std::memcpy(&v, &significand, 8);
    std::memcpy(reinterpret_cast<char *>(&v) + 8, &signExponent, 2);
    return v;
}

Extended soft(long double v) {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, &v, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char *>(&v) + 8, 2);
    return Extended::fromBits(signExponent, significand);
}

bool same(Extended a, Extended b) {
    return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}

[[noreturn]] void fault(const char *what, Extended a, Extended b) {
    std::fprintf(stderr, "%s: %04X:%016llX and %04X:%016llX\n", what, a.signExponent(),
                 static_cast<unsigned long long>(a.significand()), b.signExponent(),
                 static_cast<unsigned long long>(b.significand()));
    std::abort();
}

// An operand from 10 bytes, with the integer bit as the hardware's own
// values have it (set unless the exponent is zero).
Extended operand(const std::uint8_t *bytes) {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    constexpr std::uint64_t top = std::uint64_t{1} << 63;
    significand = (signExponent & 0x7FFF) != 0 ? significand | top : significand & ~top;
    return Extended::fromBits(signExponent, significand);
}

std::string hardText(long double x, int k) {
    try {
        return k < 0 ? drivolan::NumberText(x, '.') : drivolan::UnitsText(x, k, '.');
    } catch (const drivolan::NumberError &e) {
        return std::string("error: ") + e.what();
    }
}

void checkValues(Extended a, Extended b, int k) {
    const long double x = hard(a);
    const long double y = hard(b);
    if (!same(a + b, soft(x + y)))
        fault("sum", a, b);
    if (!same(a - b, soft(x - y)))
        fault("difference", a, b);
    if (!same(a * b, soft(x * y)))
        fault("product", a, b);
    if (!same(a / b, soft(x / y)))
        fault("quotient", a, b);
    if ((a < b) != (x < y) || (a == b) != (x == y) || (a > b) != (x > y) ||
        (a <= b) != (x <= y) || (a >= b) != (x >= y))
        fault("comparison", a, b);
    if (!same(a.roundedToWhole(), soft(std::rint(x))) || !same(a.ceiling(), soft(std::ceil(x))) ||
        a.roundedToInt64() != std::llrint(x))
        fault("rounding", a, b);
    const double d = static_cast<double>(a);
    const double e = static_cast<double>(x);
    if (std::memcmp(&d, &e, sizeof d) != 0 || !same(Extended(e), soft(static_cast<long double>(e))))
        fault("double", a, b);
    if (a.isFinite() && !a.isZero()) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                          std::chars_format::scientific, 17);
        const drivolan::Digits18 digits = drivolan::ExtendedDigits(a);
        const std::string want(buffer, result.ptr);
        const std::string got = std::string(1, digits.digits[0]) + '.' +
                                std::string(digits.digits + 1, 17) + 'e' +
                                (digits.exponent < 0 ? '-' : '+') +
                                (std::abs(digits.exponent) < 10 ? "0" : "") +
                                std::to_string(std::abs(digits.exponent));
        if (got != want)
            fault("digits", a, b);
    }
    if (drivolan::soft_side::NumberText(a, '.') != hardText(x, -1) ||
        drivolan::soft_side::UnitsText(a, k, '.') != hardText(x, k))
        fault("text", a, b);
}

void checkText(std::string_view text) {
    for (const char separator : {'.', ','}) {
        const drivolan::soft_side::Outcome got = drivolan::soft_side::ReadNumber(text, separator);
        try {
            const long double want = drivolan::ReadNumber(text, separator);
            if (!got.error.empty() || !same(got.value, soft(want)))
                fault("reading", got.value, soft(want));
        } catch (const drivolan::NumberError &e) {
            if (got.error != e.what())
                fault("reading error", got.value, Extended{});
        }
        const auto [first, second] = drivolan::soft_side::ToothCounts(text, separator);
        try {
            const auto [a, b] = drivolan::ToothCounts(text, separator);
            if (!first.error.empty() || !same(first.value, soft(a)) || !same(second.value, soft(b)))
                fault("counts", first.value, second.value);
        } catch (const drivolan::NumberError &e) {
            if (first.error != e.what())
                fault("counts error", first.value, second.value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size >= 21) {
        checkValues(operand(data + 1), operand(data + 11), data[0] % 6);
        checkText(std::string_view(reinterpret_cast<const char *>(data + 21), size - 21));
    } else {
        checkText(std::string_view(reinterpret_cast<const char *>(data), size));
    }
    return 0;
}
