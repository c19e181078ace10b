#include "calc/number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace drivolan {
inline namespace DRIVOLAN_ARITHMETIC {
namespace {

[[noreturn]] void fail(std::string_view message) {
    throw NumberError(std::string(message));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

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
#if DRIVOLAN_SOFT_FLOAT
    return ExtendedPowerOfTen(n);
#else
    return std::pow(Num{10}, static_cast<Num>(n));
#endif
}

// |x| (finite, not zero) rounded to 18 significant digits, ties to even.
Digits18 digitsOf(Num x) {
#if DRIVOLAN_SOFT_FLOAT
    return ExtendedDigits(x);
#else
    // d.ddddddddddddddddde+XX
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                      std::chars_format::scientific, 17);
    Digits18 out{};
    out.digits[0] = buffer[0];
    for (int d = 1; d < 18; ++d)
        out.digits[d] = buffer[d + 1];
    std::from_chars(buffer + 20 + (buffer[20] == '+' ? 1 : 0), result.ptr, out.exponent);
    return out;
#endif
}

// A number text under construction, on the stack: the longest text, a sign,
// one digit, the separator, 14 digits, "E-" and the five digits of the
// exponent, fits with room to spare, and the finished text is short enough to
// live inside the std::string without a heap allocation in most cases.
class TextBuffer {
public:
    void put(char c) { data_[size_++] = c; }
    void put(std::string_view text) {
        text.copy(data_ + size_, text.size());
        size_ += text.size();
    }
    void fill(std::size_t count, char c) {
        std::fill_n(data_ + size_, count, c);
        size_ += count;
    }
    void putNumber(int value) {
        const auto result = std::to_chars(data_ + size_, data_ + sizeof data_, value);
        size_ = static_cast<std::size_t>(result.ptr - data_);
    }
    std::string_view view() const { return {data_, size_}; }

private:
    char data_[48];
    std::size_t size_ = 0;
};

// Writes a number given by its significant digits (no trailing zeros) and the
// exponent e for which the value is 0.d1d2d3... x 10^e.
void formatDigits(TextBuffer &out, bool negative, std::string_view digits, int e, char separator) {
    if (negative)
        out.put('-');
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            out.put('0');
            out.put(separator);
            out.fill(static_cast<std::size_t>(-e), '0');
            out.put(digits);
        } else {
            const auto whole = static_cast<std::size_t>(e);
            if (digits.size() <= whole) {
                out.put(digits);
                out.fill(whole - digits.size(), '0');
            } else {
                out.put(digits.substr(0, whole));
                out.put(separator);
                out.put(digits.substr(whole));
            }
        }
        return;
    }
    out.put(digits[0]);
    if (digits.size() > 1) {
        out.put(separator);
        out.put(digits.substr(1));
    }
    out.put('E');
    const int exponent = e - 1;
    if (exponent < 0)
        out.put('-');
    out.putNumber(exponent < 0 ? -exponent : exponent);
}

// A count of a tooth-count cell, at most two characters. The usual counts,
// one or two digits or a digit with a blank before or after it, are read
// directly; ReadNumber takes every other text, with its failure and its message.
Num readCount(std::string_view text, char separator) {
    if (text.size() == 2) {
        const char a = text[0];
        const char b = text[1];
        if (isDigit(a) && isDigit(b))
            return (a - '0') * 10 + (b - '0');
        if (isDigit(a) && b == ' ')
            return a - '0';
        if (a == ' ' && isDigit(b))
            return b - '0';
    } else if (text.size() == 1 && isDigit(text[0])) {
        return text[0] - '0';
    }
    return ReadNumber(text, separator);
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
    if (!IsFinite(value))
        fail(NotANumberMessage(text));
    return negative ? -value : value;
}

std::pair<Num, Num> ToothCounts(std::string_view cell, char separator) {
    const std::string_view first = cell.substr(0, 2);
    const std::string_view second = cell.size() > 3 ? cell.substr(3, 2) : std::string_view{};
    return {readCount(first, separator), readCount(second, separator)};
}

Num Divide(Num a, Num b) {
    if (b == 0) {
        if (a == 0 || IsNaN(a))
            fail(kInvalidOperation);
        fail(kDivisionByZero);
    }
    return a / b;
}

std::int64_t RoundInt(Num x) {
    if (!IsFinite(x))
        fail(kInvalidOperation);
    const Num r = RoundToWhole(x);
    constexpr Num lowest = static_cast<Num>(INT64_MIN); // -2^63
    if (!(r >= lowest && r < -lowest))
        fail(kInvalidOperation);
    // r is a whole number in range, so converting it in the current rounding
    // mode is exact; a cast would switch the mode to truncation and back.
    return ToInt64(r);
}

Num RoundDec(Num x, int k) {
    const Num scale = powerOfTen(k);
    return static_cast<Num>(RoundInt(x * scale)) / scale;
}

std::string NumberText(Num x, char separator) {
    if (!IsFinite(x))
        fail(kInvalidOperation);
    if (x == 0)
        return "0";
    // 18 significant digits, correctly rounded.
    const Digits18 rounded = digitsOf(x);
    std::array<char, 18> digits{};
    std::copy_n(rounded.digits, 18, digits.begin());
    const int exponent = rounded.exponent;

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
    TextBuffer text;
    formatDigits(text, x < 0, significant, e, separator);
    return std::string(text.view());
}

void AssignScaledText(std::string &out, std::int64_t n, int k, char separator) {
    if (n == 0) {
        out.assign(1, '0');
        return;
    }
    const bool negative = n < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    if (magnitude >= 1'000'000'000'000'000ULL) { // more than 15 digits: needs rounding
        out = NumberText(static_cast<Num>(n) / powerOfTen(k), separator);
        return;
    }
    // Zeros at the end of the fraction are not written; drop them from the count.
    while (k > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --k;
    }
    // The value is 0.d1d2d3... x 10^e with e = (digits of the count) - k;
    // below 0.0001 (e < -3, a count below 10^(k-4)) it takes the exponent form.
    bool tiny = false;
    if (k >= 4) {
        std::uint64_t bound = 1; // grows to 10^(k-4) or past the count
        for (int i = 4; i < k && bound <= magnitude; ++i)
            bound *= 10;
        tiny = magnitude < bound;
    }
    if (tiny) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
        const std::string_view all(digits, static_cast<std::size_t>(result.ptr - digits));
        TextBuffer text;
        formatDigits(text, negative, all, static_cast<int>(all.size()) - k, separator);
        out.assign(text.view());
        return;
    }
    // The fixed form, written from its last character: k decimals (with the
    // zeros that follow the separator), the separator, the whole part ("0"
    // when there is none) and the sign. k is at most 18 here.
    char buffer[40];
    char *const end = buffer + sizeof buffer;
    char *first = end;
    if (k > 0) {
        for (int d = 0; d < k; ++d) {
            *--first = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        }
        *--first = separator;
    }
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--first = '-';
    out.assign(first, static_cast<std::size_t>(end - first));
}

std::string ScaledText(std::int64_t n, int k, char separator) {
    std::string text;
    AssignScaledText(text, n, k, separator);
    return text;
}

void AssignUnitsText(std::string &out, Num units, int k, char separator) {
    if (Abs(units) < Num{1'000'000'000'000'000} && units == RoundToWhole(units))
        AssignScaledText(out, ToInt64(units), k, separator);
    else
        out = NumberText(units / powerOfTen(k), separator);
}

std::string UnitsText(Num units, int k, char separator) {
    std::string text;
    AssignUnitsText(text, units, k, separator);
    return text;
}

} // namespace DRIVOLAN_ARITHMETIC
} // namespace drivolan
