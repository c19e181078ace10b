// Writing arbitrary finite 80-bit values as number texts. The text must have
// the general form: at most 15 significant digits, no trailing zeros, no
// trailing separator, the fixed form exactly for magnitudes from 0.0001 to
// below 10^15 after rounding and the exponent form otherwise. Its digits must
// be those of 18 correctly rounded digits rounded to 15, worked out here from
// the C library's conversion. The whole-unit writers must give the text of
// the quotient.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/number.h"

namespace {

using drivolan::Num;

[[noreturn]] void fault(const char *what, Num x, std::string_view text) {
    std::fprintf(stderr, "%s: %.21Lg written '%.*s'\n", what, x, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text of the general form taken apart: its significant digits and the
// exponent e for which the magnitude is 0.d1d2d3... x 10^e.
struct Parts {
    bool negative = false;
    bool exponentForm = false;
    std::string digits;
    int e = 0;
};

// Takes apart a non-zero number text written with a full stop; false when it
// is not of the general form.
bool takeApart(std::string_view text, Parts &parts) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        parts.negative = true;
        ++i;
    }
    const std::size_t mark = text.find('E');
    parts.exponentForm = mark != std::string_view::npos;
    const std::string_view mantissa = text.substr(i, parts.exponentForm ? mark - i : text.npos);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : mantissa.substr(point + 1);
    if (whole.empty() || (point != std::string_view::npos && fraction.empty()))
        return false; // no digit before the separator, or a trailing separator
    for (const char c : whole)
        if (!isDigit(c))
            return false;
    for (const char c : fraction)
        if (!isDigit(c))
            return false;
    if (!fraction.empty() && fraction.back() == '0')
        return false;

    if (parts.exponentForm) {
        if (whole.size() != 1 || whole[0] == '0')
            return false;
        std::string_view exponent = text.substr(mark + 1);
        const bool negativeExponent = !exponent.empty() && exponent[0] == '-';
        if (negativeExponent)
            exponent.remove_prefix(1);
        if (exponent.empty() || exponent[0] == '0' || exponent.size() > 5)
            return false;
        int value = 0;
        for (const char c : exponent) {
            if (!isDigit(c))
                return false;
            value = value * 10 + (c - '0');
        }
        parts.digits = std::string(whole) + std::string(fraction);
        parts.e = (negativeExponent ? -value : value) + 1;
        return true;
    }
    if (whole == "0") {
        // 0.000ddd: the zeros after the separator lower the exponent.
        const std::size_t zeros = fraction.find_first_not_of('0');
        if (zeros == std::string_view::npos)
            return false;
        parts.digits = fraction.substr(zeros);
        parts.e = -static_cast<int>(zeros);
        return true;
    }
    if (whole[0] == '0')
        return false;
    parts.digits = std::string(whole) + std::string(fraction);
    while (parts.digits.size() > 1 && parts.digits.back() == '0')
        parts.digits.pop_back();
    parts.e = static_cast<int>(whole.size());
    return true;
}

// The 15 significant digits (trailing zeros dropped) and the exponent that the
// general form calls for, from 18 digits correctly rounded by the C library.
Parts expected(Num x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(x));
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, 17);
    Parts parts;
    parts.negative = x < 0;
    parts.e = std::atoi(buffer + 20) + 1;
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        int d = 14;
        for (; d >= 0 && digits[static_cast<std::size_t>(d)] == '9'; --d)
            digits[static_cast<std::size_t>(d)] = '0';
        if (d < 0) {
            digits[0] = '1';
            ++parts.e;
        } else {
            ++digits[static_cast<std::size_t>(d)];
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    parts.digits = digits;
    return parts;
}

void checkGeneralForm(Num x) {
    const std::string text = drivolan::NumberText(x, '.');
    if (x == 0) {
        if (text != "0")
            fault("zero not written as 0", x, text);
        return;
    }
    Parts parts;
    if (!takeApart(text, parts))
        fault("not of the general form", x, text);
    if (parts.digits.size() > 15)
        fault("more than 15 significant digits", x, text);
    if (parts.exponentForm == (parts.e >= -3 && parts.e <= 15))
        fault("fixed form outside its range or exponent form inside it", x, text);
    const Parts want = expected(x);
    if (parts.negative != want.negative || parts.digits != want.digits || parts.e != want.e)
        fault("digits differ from 18 digits rounded to 15", x, text);

    std::string comma = text;
    for (char &c : comma)
        if (c == '.')
            c = ',';
    if (drivolan::NumberText(x, ',') != comma)
        fault("the comma text differs from the full stop text", x, text);
}

Num powerOfTen(int k) {
    Num p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// Counts of units of 10^-k for the powers of ten that are exact in 80 bits.
void checkScaled(std::int64_t n, Num units, int k) {
    const Num scale = powerOfTen(k);
    const std::string scaled = drivolan::ScaledText(n, k, '.');
    if (scaled != drivolan::NumberText(static_cast<Num>(n) / scale, '.'))
        fault("ScaledText differs from the text of the quotient", static_cast<Num>(n), scaled);
    const std::string fromUnits = drivolan::UnitsText(units, k, '.');
    if (fromUnits != drivolan::NumberText(units / scale, '.'))
        fault("UnitsText differs from the text of the quotient", units, fromUnits);
}

} // namespace

// Input: 10 bytes of an 80-bit value, 8 bytes of a 64-bit count, 1 byte for k.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::uint8_t bytes[19] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);

    // Only canonical encodings: the explicit integer bit is set exactly when
    // the exponent is not zero.
    std::uint64_t significand = 0;
    std::memcpy(&significand, bytes, 8);
    const unsigned exponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    significand = exponent != 0 ? significand | (1ULL << 63) : significand & ~(1ULL << 63);
    Num x = 0;
    std::memcpy(&x, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char *>(&x) + 8, bytes + 8, 2);
    if (!std::isfinite(x))
        return 0;

    std::int64_t n = 0;
    std::memcpy(&n, bytes + 10, 8);
    const int k = bytes[18] % 28;

    checkGeneralForm(x);
    checkScaled(n, x, k);
    checkScaled(n, static_cast<Num>(n), k);
    return 0;
}
