// The 80-bit extended format in software: sign, 15-bit exponent and a 64-bit
// significand with its explicit integer bit, laid out as the x87 unit keeps it
// in memory, with subnormals, infinities and NaNs. Every operation rounds to
// nearest, ties to even, at 64-bit precision, giving the bits that the x87
// unit gives; the differential test compares them with the hardware.
//
// The arithmetic is plain C++ with 128-bit intermediate values, and constexpr,
// so that constants are worked out at compile time on every processor.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

namespace drivolan {

// The bits of one type read as another, as std::bit_cast does; through the
// compiler's built-in, since some WebAssembly toolchains ship a standard
// library without std::bit_cast.
template <class To, class From>
constexpr To BitCast(const From &from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

class Extended {
public:
    __extension__ typedef unsigned __int128 Wide;

    constexpr Extended() = default;

    // Whole numbers of up to 64 bits are held exactly.
    template <std::integral T>
    constexpr Extended(T value) noexcept { // NOLINT: implicit, like the built-in types
        if constexpr (std::is_signed_v<T>) {
            const bool negative = value < 0;
            const auto magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
            *this = fromWhole(negative, magnitude);
        } else {
            *this = fromWhole(false, static_cast<std::uint64_t>(value));
        }
    }

    // Every double is held exactly.
    constexpr Extended(double value) noexcept; // NOLINT: implicit, like the built-in types
    // A long double would pass through a double and lose bits; never implicit.
    Extended(long double) = delete;

    static constexpr Extended fromBits(std::uint16_t signExponent, std::uint64_t significand) {
        Extended x;
        x.significand_ = significand;
        x.signExponent_ = signExponent;
        return x;
    }
    constexpr std::uint16_t signExponent() const { return signExponent_; }
    constexpr std::uint64_t significand() const { return significand_; }

    constexpr bool negative() const { return (signExponent_ >> 15) != 0; }
    constexpr bool isNaN() const { return exponentField() == kSpecial && (significand_ << 1) != 0; }
    constexpr bool isInfinite() const {
        return exponentField() == kSpecial && (significand_ << 1) == 0;
    }
    constexpr bool isFinite() const { return exponentField() != kSpecial; }
    constexpr bool isZero() const { return exponentField() == 0 && significand_ == 0; }

    // Rounded to the nearest double, ties to even.
    explicit constexpr operator double() const;
    // Truncated towards zero; a value outside the type's range (or a NaN)
    // gives the smallest value of a 32-bit or 64-bit integer, as the x87
    // conversion's "integer indefinite".
    template <std::integral T> explicit constexpr operator T() const {
        static_assert(sizeof(T) == 4 || sizeof(T) == 8, "only 32-bit and 64-bit integers");
        return static_cast<T>(truncated(sizeof(T) * 8));
    }

    constexpr Extended operator-() const {
        return fromBits(static_cast<std::uint16_t>(signExponent_ ^ 0x8000), significand_);
    }

    friend constexpr Extended operator+(Extended a, Extended b) { return add(a, b, false); }
    friend constexpr Extended operator-(Extended a, Extended b) { return add(a, b, true); }
    friend constexpr Extended operator*(Extended a, Extended b) { return multiply(a, b); }
    friend constexpr Extended operator/(Extended a, Extended b) { return divide(a, b); }
    constexpr Extended &operator+=(Extended b) { return *this = *this + b; }
    constexpr Extended &operator-=(Extended b) { return *this = *this - b; }
    constexpr Extended &operator*=(Extended b) { return *this = *this * b; }
    constexpr Extended &operator/=(Extended b) { return *this = *this / b; }

    friend constexpr std::partial_ordering operator<=>(Extended a, Extended b) {
        return compare(a, b);
    }
    friend constexpr bool operator==(Extended a, Extended b) {
        return compare(a, b) == std::partial_ordering::equivalent;
    }

    // The nearest whole number, ties to even, keeping the sign of a zero.
    constexpr Extended roundedToWhole() const { return toWhole(Direction::NearestEven); }
    // The smallest whole number not below the value.
    constexpr Extended ceiling() const { return toWhole(Direction::Up); }
    // The nearest 64-bit integer, ties to even; outside the range (or a NaN)
    // the "integer indefinite", the smallest 64-bit integer.
    constexpr std::int64_t roundedToInt64() const;
    constexpr Extended magnitude() const {
        return fromBits(static_cast<std::uint16_t>(signExponent_ & 0x7FFF), significand_);
    }
    // The next value towards plus or minus infinity.
    constexpr Extended nextUp() const;
    constexpr Extended nextDown() const { return -(-*this).nextUp(); }

    static constexpr Extended infinity(bool negative = false) {
        return fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | kSpecial), kTop);
    }
    // The NaN that an invalid operation gives: negative, quiet, no payload.
    static constexpr Extended indefinite() { return fromBits(0xFFFF, 0xC000000000000000); }

private:
    static constexpr int kBias = 16383;
    static constexpr int kSpecial = 0x7FFF;
    static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;
    // The exponent of the last significand bit of the subnormals and of the
    // smallest normals.
    static constexpr int kMinUnit = 1 - kBias - 63;

    enum class Direction { NearestEven, Up };

    constexpr int exponentField() const { return signExponent_ & 0x7FFF; }
    // The exponent of the significand's last bit: the value is significand * 2^unit.
    constexpr int unit() const {
        const int field = exponentField();
        return (field == 0 ? 1 : field) - kBias - 63;
    }

    static constexpr Extended zero(bool negative) { return fromBits(negative ? 0x8000 : 0, 0); }
    static constexpr Extended fromWhole(bool negative, std::uint64_t magnitude) {
        if (magnitude == 0)
            return zero(negative);
        const int shift = std::countl_zero(magnitude);
        return fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (63 - shift + kBias)),
                        magnitude << shift);
    }

    static constexpr int bitWidth(Wide x) {
        const auto high = static_cast<std::uint64_t>(x >> 64);
        return high != 0 ? 64 + std::bit_width(high)
                         : std::bit_width(static_cast<std::uint64_t>(x));
    }

    // sig * 2^exp rounded to the format, nearest, ties to even. An inexact
    // sig carries a sticky 1 in its last bit and at least two more bits below
    // the 64 that are kept.
    static constexpr Extended round(bool negative, int exp, Wide sig) {
        if (sig == 0)
            return zero(negative);
        const int width = bitWidth(sig);
        int field = exp + width - 1 + kBias;
        const int drop = field >= 1 ? width - 64 : kMinUnit - exp;
        std::uint64_t kept = 0;
        if (drop <= 0) {
            kept = static_cast<std::uint64_t>(sig << -drop);
        } else if (drop <= 128) {
            const Wide half = Wide{1} << (drop - 1);
            const Wide rest = drop == 128 ? sig : sig & ((Wide{1} << drop) - 1);
            kept = drop == 128 ? 0 : static_cast<std::uint64_t>(sig >> drop);
            if (rest > half || (rest == half && (kept & 1) != 0)) {
                ++kept;
                if (kept == 0) { // carried out of 64 bits
                    kept = kTop;
                    ++field;
                }
            }
        }
        if (field < 1) // subnormal, or the smallest normal after rounding up
            field = (kept & kTop) != 0 ? 1 : 0;
        if (field >= kSpecial)
            return infinity(negative);
        return fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), kept);
    }

    // The result of an operation with a NaN operand: that NaN, quiet. Of
    // two, a quiet one before a signalling one, then the larger significand,
    // then the positive one.
    static constexpr Extended nanOf(Extended a, Extended b) {
        Extended x = a;
        if (!a.isNaN()) {
            x = b;
        } else if (b.isNaN()) {
            const bool quietA = (a.significand_ & kQuiet) != 0;
            const bool quietB = (b.significand_ & kQuiet) != 0;
            if (quietA != quietB)
                x = quietA ? a : b;
            else if (a.significand_ != b.significand_)
                x = a.significand_ > b.significand_ ? a : b;
            else
                x = a.negative() ? b : a;
        }
        x.significand_ |= kQuiet;
        return x;
    }

    static constexpr Extended add(Extended a, Extended b, bool subtract) {
        if (a.isNaN() || b.isNaN())
            return nanOf(a, b);
        if (subtract)
            b = -b;
        if (!a.isFinite() || !b.isFinite()) {
            if (a.isInfinite())
                return b.isInfinite() && b.negative() != a.negative() ? indefinite() : a;
            return b;
        }
        if (b.isZero())
            return a.isZero() ? zero(a.negative() && b.negative()) : a;
        if (a.isZero())
            return b;
        if (a.unit() < b.unit() || (a.unit() == b.unit() && a.significand_ < b.significand_)) {
            const Extended t = a;
            a = b;
            b = t;
        }
        const Wide big = Wide{a.significand_} << 62;
        Wide small = Wide{b.significand_} << 62;
        const int distance = a.unit() - b.unit();
        if (distance >= 126) {
            small = 1;
        } else if (distance > 0) {
            const Wide shifted = small >> distance;
            small = shifted | ((shifted << distance) != small ? 1 : 0);
        }
        const Wide sum = a.negative() == b.negative() ? big + small : big - small;
        if (sum == 0)
            return zero(false);
        return round(a.negative(), a.unit() - 62, sum);
    }

    static constexpr Extended multiply(Extended a, Extended b) {
        const bool negative = a.negative() != b.negative();
        if (!a.isFinite() || !b.isFinite()) {
            if (a.isNaN() || b.isNaN())
                return nanOf(a, b);
            if (a.isZero() || b.isZero())
                return indefinite();
            return infinity(negative);
        }
        if (a.isZero() || b.isZero())
            return zero(negative);
        return round(negative, a.unit() + b.unit(), Wide{a.significand_} * b.significand_);
    }

    static constexpr Extended divide(Extended a, Extended b) {
        const bool negative = a.negative() != b.negative();
        if (!a.isFinite() || !b.isFinite()) {
            if (a.isNaN() || b.isNaN())
                return nanOf(a, b);
            if (a.isInfinite())
                return b.isInfinite() ? indefinite() : infinity(negative);
            return zero(negative);
        }
        if (b.isZero())
            return a.isZero() ? indefinite() : infinity(negative);
        if (a.isZero())
            return zero(negative);
        // Both significands with their top bit set: the quotient of a's
        // shifted up by 64 bits has 64 or 65 bits; one more bit from the
        // remainder and a sticky bit for what is left make the rounding exact.
        const int sa = std::countl_zero(a.significand_);
        const int sb = std::countl_zero(b.significand_);
        const std::uint64_t na = a.significand_ << sa;
        const std::uint64_t nb = b.significand_ << sb;
        const Wide numerator = Wide{na} << 64;
        Wide quotient = numerator / nb;
        Wide remainder = numerator - quotient * nb;
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= nb) {
            quotient |= 1;
            remainder -= nb;
        }
        const Wide sig = (quotient << 1) | (remainder != 0 ? 1 : 0);
        return round(negative, (a.unit() - sa) - (b.unit() - sb) - 64 - 2, sig);
    }

    static constexpr std::partial_ordering compare(Extended a, Extended b) {
        if (a.isNaN() || b.isNaN())
            return std::partial_ordering::unordered;
        if (a.isZero() && b.isZero())
            return std::partial_ordering::equivalent;
        const auto key = [](Extended x) {
            return (Wide{static_cast<std::uint64_t>(x.exponentField())} << 64) | x.significand_;
        };
        if (a.negative() != b.negative())
            return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
        const Wide ka = key(a);
        const Wide kb = key(b);
        if (ka == kb)
            return std::partial_ordering::equivalent;
        return (ka < kb) != a.negative() ? std::partial_ordering::less
                                         : std::partial_ordering::greater;
    }

    constexpr Extended toWhole(Direction direction) const {
        if (!isFinite())
            return isNaN() ? nanOf(*this, *this) : *this;
        if (isZero())
            return *this;
        const int drop = -unit(); // fraction bits of the significand
        if (drop <= 0)
            return *this;
        std::uint64_t kept = 0;
        std::uint64_t rest = significand_;
        std::uint64_t half = kTop;
        if (drop < 64) {
            kept = significand_ >> drop;
            rest = significand_ & ((std::uint64_t{1} << drop) - 1);
            half = std::uint64_t{1} << (drop - 1);
        } else if (drop > 64) {
            half = 0; // below one half: nearest is zero
        }
        if (direction == Direction::NearestEven) {
            if (half != 0 && (rest > half || (rest == half && (kept & 1) != 0)))
                ++kept;
        } else if (rest != 0 && !negative()) {
            ++kept;
        }
        return fromWhole(negative(), kept);
    }

    constexpr std::int64_t truncated(int bits) const {
        const std::int64_t lowest = bits == 32 ? INT32_MIN : INT64_MIN;
        if (!isFinite())
            return lowest;
        const int drop = -unit();
        if (drop >= 64)
            return 0;
        if (drop <= 0) // 2^63 or more
            return lowest;
        const std::uint64_t whole = significand_ >> drop;
        const std::uint64_t limit = bits == 32 ? std::uint64_t{1} << 31 : kTop;
        if (whole > limit || (whole == limit && !negative()))
            return lowest;
        return negative() ? static_cast<std::int64_t>(std::uint64_t{0} - whole)
                          : static_cast<std::int64_t>(whole);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

constexpr Extended::Extended(double value) noexcept {
    const auto bits = BitCast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint16_t sign = negative ? 0x8000 : 0;
    if (field == 0x7FF) {
        // Loading a NaN quiets it.
        *this = fromBits(static_cast<std::uint16_t>(sign | kSpecial),
                         kTop | (fraction << 11) | (fraction != 0 ? kQuiet : 0));
    } else if (field == 0) {
        if (fraction == 0) {
            *this = zero(negative);
        } else { // subnormal double: fraction * 2^-1074
            const int shift = std::countl_zero(fraction);
            *this = fromBits(static_cast<std::uint16_t>(sign | (-1074 + 63 - shift + kBias)),
                             fraction << shift);
        }
    } else {
        *this = fromBits(static_cast<std::uint16_t>(sign | (field - 1023 + kBias)),
                         kTop | (fraction << 11));
    }
}

constexpr Extended::operator double() const {
    const std::uint64_t sign = negative() ? std::uint64_t{1} << 63 : 0;
    const std::uint64_t infinityBits = std::uint64_t{0x7FF} << 52;
    if (isNaN())
        return BitCast<double>(sign | infinityBits | (std::uint64_t{1} << 51) |
                                     ((significand_ >> 11) & ((std::uint64_t{1} << 52) - 1)));
    if (isInfinite())
        return BitCast<double>(sign | infinityBits);
    if (isZero())
        return BitCast<double>(sign);
    const int width = std::bit_width(significand_);
    int top = unit() + width - 1; // exponent of the leading bit
    // Bits to drop: down to 53 for a normal double, down to 2^-1074 below.
    const int drop = top >= -1022 ? width - 53 : -1074 - unit();
    std::uint64_t kept = 0;
    if (drop <= 0) {
        kept = significand_ << -drop;
    } else if (drop <= 64) {
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        const std::uint64_t rest =
            drop == 64 ? significand_ : significand_ & ((std::uint64_t{1} << drop) - 1);
        kept = drop == 64 ? 0 : significand_ >> drop;
        if (rest > half || (rest == half && (kept & 1) != 0))
            ++kept;
    }
    if (top >= -1022) {
        if (kept == std::uint64_t{1} << 53) {
            kept >>= 1;
            ++top;
        }
        if (top > 1023)
            return BitCast<double>(sign | infinityBits);
        return BitCast<double>(sign | (static_cast<std::uint64_t>(top + 1023) << 52) |
                                     (kept & ((std::uint64_t{1} << 52) - 1)));
    }
    // Subnormal (a carry into bit 52 gives the smallest normal, as the bits show).
    return BitCast<double>(sign | kept);
}

constexpr std::int64_t Extended::roundedToInt64() const {
    const Extended r = roundedToWhole();
    if (!r.isFinite())
        return INT64_MIN;
    return r.truncated(64);
}

constexpr Extended Extended::nextUp() const {
    if (isNaN() || (isInfinite() && !negative()))
        return *this;
    if (isZero())
        return fromBits(0, 1);
    if (negative()) {
        if (isInfinite())
            return fromBits(0xFFFE, ~std::uint64_t{0});
        // Towards zero: one unit less in magnitude.
        const int field = exponentField();
        if (significand_ == kTop && field > 1)
            return fromBits(static_cast<std::uint16_t>(0x8000 | (field - 1)), ~std::uint64_t{0});
        const std::uint64_t m = significand_ - 1;
        return fromBits(
            static_cast<std::uint16_t>(0x8000 | (field == 1 && (m & kTop) == 0 ? 0 : field)), m);
    }
    const int field = exponentField();
    if (significand_ == ~std::uint64_t{0})
        return field + 1 == kSpecial ? infinity()
                                     : fromBits(static_cast<std::uint16_t>(field + 1), kTop);
    const std::uint64_t m = significand_ + 1;
    return fromBits(static_cast<std::uint16_t>(field == 0 && (m & kTop) != 0 ? 1 : field), m);
}

// 10^n for 0 <= n, as the hardware build's power function gives it: the
// correctly rounded power, one unit off for the exponents where that function
// is; infinity above the range.
Extended ExtendedPowerOfTen(int n);

// The digits of |x| rounded to 18 significant digits, ties to even, and the
// decimal exponent: |x| = d.ddddddddddddddddd x 10^exponent. x is finite and
// not zero.
struct Digits18 {
    char digits[18];
    int exponent;
};
Digits18 ExtendedDigits(Extended x);

} // namespace drivolan

template <> class std::numeric_limits<drivolan::Extended> {
public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr std::float_round_style round_style = std::round_to_nearest;
    static constexpr bool is_iec559 = true;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr drivolan::Extended min() {
        return drivolan::Extended::fromBits(1, 1ULL << 63);
    }
    static constexpr drivolan::Extended max() {
        return drivolan::Extended::fromBits(0x7FFE, ~0ULL);
    }
    static constexpr drivolan::Extended lowest() { return -max(); }
    static constexpr drivolan::Extended denorm_min() { return drivolan::Extended::fromBits(0, 1); }
    static constexpr drivolan::Extended epsilon() {
        return drivolan::Extended::fromBits(16383 - 63, 1ULL << 63);
    }
    static constexpr drivolan::Extended infinity() { return drivolan::Extended::infinity(); }
    static constexpr drivolan::Extended quiet_NaN() {
        return drivolan::Extended::fromBits(0x7FFF, 0xC000000000000000);
    }
    static constexpr drivolan::Extended signaling_NaN() {
        return drivolan::Extended::fromBits(0x7FFF, 0xA000000000000000);
    }
};
