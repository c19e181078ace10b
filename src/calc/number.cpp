#include "calc/number.h"

#include <array>
#include <charconv>
#include <cmath>

namespace drivolan {
namespace {

[[noreturn]] void fail(std::string_view message) { throw NumberError(std::string(message)); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 10^n in extended precision; exact up to 10^27.
Num powerOfTen(int n) {
    static const auto exact = [] {
        std::array<Num, 28> table{};
        Num p = 1;
        for (Num &entry : table) {
            entry = p;
            p *= 10;
        }
        return table;
    }();
    if (n < static_cast<int>(exact.size()))
        return exact[static_cast<std::size_t>(n)];
    return std::pow(Num{10}, static_cast<Num>(n));
}

// Writes a number given by its significant digits (no trailing zeros) and the
// exponent e for which the value is 0.d1d2d3... x 10^e.
std::string formatDigits(bool negative, std::string_view digits, int e, char separator) {
    std::string out;
    out.reserve(digits.size() + 24);
    if (negative)
        out += '-';
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            out += '0';
            out += separator;
            out.append(static_cast<std::size_t>(-e), '0');
            out += digits;
        } else {
            const auto whole = static_cast<std::size_t>(e);
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += separator;
                out += digits.substr(whole);
            }
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += separator;
        out += digits.substr(1);
    }
    out += 'E';
    const int exponent = e - 1;
    if (exponent < 0)
        out += '-';
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
}

std::string_view trimTrailingZeros(std::string_view digits) {
    while (digits.size() > 1 && digits.back() == '0')
        digits.remove_suffix(1);
    return digits;
}

} // namespace

std::string NotANumberMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    return message;
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

Num ReadNumber(std::string_view text, char separator) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Num value = 0;
    long long scale = 0; // power of ten to apply to the accumulated digits
    bool mantissa = false;
    for (; i < n && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        mantissa = true;
    }
    if (i < n && text[i] == separator) {
        mantissa = true;
        for (++i; i < n && isDigit(text[i]); ++i) {
            value = value * 10 + (text[i] - '0');
            --scale;
        }
    }
    if (!mantissa)
        fail(NotANumberMessage(text));
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i >= n || !isDigit(text[i]))
            fail(NotANumberMessage(text));
        long long exponent = 0;
        for (; i < n && isDigit(text[i]); ++i) {
            // Far beyond the range of the format either way; stop growing.
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        fail(NotANumberMessage(text));

    if (value != 0 && scale != 0) {
        const int magnitude = scale > 100'000 || scale < -100'000
                                  ? 100'000
                                  : static_cast<int>(scale < 0 ? -scale : scale);
        value = scale > 0 ? value * powerOfTen(magnitude) : value / powerOfTen(magnitude);
    }
    if (!std::isfinite(value))
        fail(NotANumberMessage(text));
    return negative ? -value : value;
}

std::pair<Num, Num> ToothCounts(std::string_view cell, char separator) {
    const std::string_view first = cell.substr(0, 2);
    const std::string_view second = cell.size() > 3 ? cell.substr(3, 2) : std::string_view{};
    return {ReadNumber(first, separator), ReadNumber(second, separator)};
}

Num Divide(Num a, Num b) {
    if (b == 0) {
        if (a == 0 || std::isnan(a))
            fail(kInvalidOperation);
        fail(kDivisionByZero);
    }
    return a / b;
}

std::int64_t RoundInt(Num x) {
    if (!std::isfinite(x))
        fail(kInvalidOperation);
    const Num r = std::nearbyint(x); // the default rounding mode: to nearest, ties to even
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        fail(kInvalidOperation);
    return static_cast<std::int64_t>(r);
}

Num RoundDec(Num x, int k) {
    const Num scale = powerOfTen(k);
    return static_cast<Num>(RoundInt(x * scale)) / scale;
}

std::string NumberText(Num x, char separator) {
    if (!std::isfinite(x))
        fail(kInvalidOperation);
    if (x == 0)
        return "0";
    // 18 significant digits, correctly rounded: d.ddddddddddddddddde+XX
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 17);
    std::array<char, 18> digits{};
    digits[0] = buffer[0];
    for (int d = 1; d < 18; ++d)
        digits[static_cast<std::size_t>(d)] = buffer[d + 1];
    int exponent = 0;
    std::from_chars(buffer + 20 + (buffer[20] == '+' ? 1 : 0), result.ptr, exponent);

    // Round the 18 digits to 15: a 16th digit of 5 or more rounds up.
    int e = exponent + 1;
    if (digits[15] >= '5') {
        int d = 14;
        for (; d >= 0 && digits[static_cast<std::size_t>(d)] == '9'; --d)
            digits[static_cast<std::size_t>(d)] = '0';
        if (d < 0) {
            digits[0] = '1';
            ++e;
        } else {
            ++digits[static_cast<std::size_t>(d)];
        }
    }
    const std::string_view significant = trimTrailingZeros(std::string_view(digits.data(), 15));
    return formatDigits(x < 0, significant, e, separator);
}

std::string ScaledText(std::int64_t n, int k, char separator) {
    if (n == 0)
        return "0";
    const bool negative = n < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    if (magnitude >= 1'000'000'000'000'000ULL) // more than 15 digits: needs rounding
        return NumberText(static_cast<Num>(n) / powerOfTen(k), separator);
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    const std::string_view all(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const int e = static_cast<int>(all.size()) - k;
    return formatDigits(negative, trimTrailingZeros(all), e, separator);
}

std::string UnitsText(Num units, int k, char separator) {
    if (std::fabs(units) < 1e15L && units == std::trunc(units))
        return ScaledText(static_cast<std::int64_t>(units), k, separator);
    return NumberText(units / powerOfTen(k), separator);
}

} // namespace drivolan
