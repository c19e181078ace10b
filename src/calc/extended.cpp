/*
 * Links the extended format to decimal in both directions: it builds powers of ten as Extended
 * values and writes an Extended as 18 decimal digits with an exponent. Both functions first form
 * the number as an exact integer of unlimited size, and round only once at the end, so no error
 * builds up on the way. The power function then moves its result by one unit where a table of
 * exponents asks for it. Each call works on its own big integer, so the two functions share
 * nothing but that constant table.
 */
#include "calc/extended.h"

#include <algorithm>
#include <bit>
#include <array>
#include <string>
#include <vector>

namespace drivolan {
namespace {

// A whole number of any size, least significant 32-bit limb first: just what
// exact powers of ten and exact decimal expansions need.
class Whole {
public:
    // Stores both halves and trims, so a value below 2^32 keeps one limb and zero keeps none.
    explicit Whole(std::uint64_t value) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
        trim();
    }

    // The carry cannot overflow: (2^32-1)^2 plus a carry below 2^32 still fits 64 bits. The factor
    // must not be zero, because nothing is trimmed here and zero limbs would stay on top.
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : limbs_) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    // Multiplies by base^count.
    void multiplyPower(std::uint32_t base, std::uint32_t chunk, int chunkCount, int count) {
        // The chunk must equal base^chunkCount and fit 32 bits. With 10, 10^9 and 9, a count of 20
        // takes two chunk steps and two single ones instead of twenty passes over the limbs.
        for (; count >= chunkCount; count -= chunkCount)
            multiply(chunk);
        for (; count > 0; --count)
            multiply(base);
    }

    // Needs a value above zero: limbs inserted into an empty store would be zero limbs on top,
    // which bitWidth and isZero do not expect.
    void shiftLeft(int bits) {
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
        // Whole limbs have moved already. A multiple of 32 must skip this part, since shifting a
        // 32-bit limb by 32 is undefined.
        if (bits % 32 != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t &limb : limbs_) {
                const std::uint32_t next = limb >> (32 - bits % 32);
                limb = (limb << (bits % 32)) | carry;
                carry = next;
            }
            if (carry != 0)
                limbs_.push_back(carry);
        }
    }

    // Shifts right, dropping the bits below.
    void shiftRight(int bits) {
        const auto limbs = static_cast<std::size_t>(bits / 32);
        if (limbs >= limbs_.size()) {
            limbs_.clear();
            return;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(limbs));
        if (bits % 32 != 0) {
            // Runs upwards so that limb i + 1 is still unshifted when its low bits are taken into
            // limb i.
            for (std::size_t i = 0; i < limbs_.size(); ++i) {
                const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
                limbs_[i] = (limbs_[i] >> (bits % 32)) | (high << (32 - bits % 32));
            }
        }
        trim();
    }

    // Divides by the divisor, returning the remainder; a constant divisor
    // lets the compiler multiply instead of dividing.
    template <std::uint32_t divisor> std::uint32_t divide() {
        // Long division from the top limb down. The rest stays below the divisor, so each quotient
        // fits one limb; the final trim is what lets a loop on isZero end.
        std::uint64_t rest = 0;
        for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
            rest = (rest << 32) | *limb;
            *limb = static_cast<std::uint32_t>(rest / divisor);
            rest %= divisor;
        }
        trim();
        return static_cast<std::uint32_t>(rest);
    }

    bool isZero() const { return limbs_.empty(); }
    // Counts on the top limb being non-zero; otherwise the width would come out too large.
    int bitWidth() const {
        return limbs_.empty()
                   ? 0
                   : static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
    }
    bool bit(int i) const {
        const auto limb = static_cast<std::size_t>(i / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1) != 0;
    }
    bool anyBelow(int i) const { // any set bit below bit i
        // Bit i lies above all the limbs, so any value but zero has a set bit below it.
        if (static_cast<std::size_t>(i / 32) >= limbs_.size())
            return !limbs_.empty();
        for (int k = 0; k < i / 32; ++k)
            if (limbs_[static_cast<std::size_t>(k)] != 0)
                return true;
        return i % 32 != 0 &&
               (limbs_[static_cast<std::size_t>(i / 32)] & ((1u << (i % 32)) - 1)) != 0;
    }

    // The decimal digits, most significant first.
    std::string decimal() {
        // Uses the number up: it is zero afterwards. Each division yields nine digits, lowest
        // first, with zeros kept inside the number: 1000000005 gives the chunks 5 and 1, and only
        // the zeros above the leading 1 are stripped.
        std::string reversed;
        while (!isZero()) {
            std::uint32_t chunk = divide<1'000'000'000>();
            for (int d = 0; d < 9; ++d) {
                reversed += static_cast<char>('0' + chunk % 10);
                chunk /= 10;
            }
        }
        while (reversed.size() > 1 && reversed.back() == '0')
            reversed.pop_back();
        return std::string(reversed.rbegin(), reversed.rend());
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    // No zero limb on top, and zero is the empty vector; trim restores this after steps that can
    // shrink the number.
    std::vector<std::uint32_t> limbs_;
};

// The exponents for which the hardware build's power function is one unit
// above (positive) or below (negative) the correctly rounded 10^n.
constexpr std::array<std::int16_t, 474> kPowerOffsets = {
    43,    -70,   73,    -95,   104,   -131,  136,   -141,  143,   152,   158,   164,   -185,
    -192,  -200,  216,   222,   247,   -251,  255,   257,   -259,  -262,  275,   282,   -294,
    316,   321,   324,   327,   334,   346,   355,   -359,  362,   365,   371,   376,   -380,
    -387,  393,   401,   411,   415,   418,   -422,  -423,  425,   -439,  446,   -449,  -458,
    470,   510,   -523,  -524,  -536,  545,   -558,  578,   -591,  592,   611,   624,   626,
    -638,  644,   -665,  673,   679,   -685,  686,   -697,  700,   713,   -715,  -729,  739,
    -744,  747,   -775,  785,   788,   794,   -815,  -818,  830,   831,   837,   843,   -856,
    -866,  -868,  -869,  -875,  881,   884,   -890,  -900,  906,   -911,  -912,  -931,  -943,
    -948,  955,   965,   -970,  977,   -996,  1001,  1006,  1039,  1074,  1090,  1099,  1110,
    -1120, 1123,  -1124, -1130, 1137,  -1139, -1142, -1153, -1167, 1169,  -1179, 1197,  1209,
    -1211, 1232,  1253,  -1269, 1273,  -1276, -1285, 1288,  1294,  -1297, -1310, -1316, -1340,
    1343,  1350,  -1352, 1356,  1368,  1383,  1384,  1387,  1412,  -1422, -1447, 1452,  1461,
    -1462, 1468,  -1502, -1515, -1522, 1531,  1543,  -1554, 1563,  1580,  -1582, 1583,  -1620,
    1622,  1629,  1635,  -1648, 1666,  1672,  1673,  -1680, 1685,  -1704, -1710, 1720,  1729,
    1739,  -1754, -1763, 1782,  -1791, 1835,  1838,  -1841, 1866,  -1881, 1912,  1927,  1950,
    -1952, -1961, -1971, 1993,  1996,  -1999, 2011,  2012,  -2024, -2027, 2028,  -2032, 2040,
    2061,  2071,  -2074, -2077, 2084,  -2087, -2095, 2104,  -2126, -2130, 2139,  -2141, -2142,
    -2154, 2158,  -2173, 2180,  2186,  -2188, 2203,  -2209, -2222, 2230,  -2245, 2263,  -2297,
    -2298, 2301,  -2307, 2312,  2322,  2343,  -2350, -2353, -2381, -2402, 2406,  -2417, -2421,
    -2443, 2446,  2459,  2464,  2487,  -2505, 2512,  -2517, -2534, -2537, 2539,  2542,  -2586,
    2589,  -2621, -2638, -2639, -2652, -2680, -2683, 2685,  2692,  -2701, 2709,  2710,  2714,
    2717,  -2725, -2729, 2760,  -2791, -2806, -2831, -2838, -2841, 2844,  -2854, 2865,  -2868,
    -2872, -2875, -2881, -2883, -2894, 2905,  2906,  -2913, -2931, 2943,  -2955, 2968,  2987,
    2991,  -3018, -3021, 3024,  -3043, -3047, -3058, -3065, -3074, 3083,  3090,  -3110, -3112,
    3136,  3138,  3141,  3155,  3158,  3182,  -3201, -3205, 3210,  -3214, -3217, -3222, -3226,
    -3273, 3276,  -3279, 3282,  -3295, -3301, -3307, 3325,  -3329, 3344,  -3351, 3382,  -3385,
    -3413, 3440,  3443,  3453,  -3485, -3487, -3506, 3521,  3531,  -3536, -3554, -3565, -3570,
    3586,  3593,  3601,  -3605, 3608,  -3633, 3642,  3645,  3655,  3677,  3704,  -3736, -3738,
    3748,  -3751, -3757, -3762, -3773, 3780,  -3782, -3785, -3809, -3814, -3829, -3845, 3847,
    -3850, 3864,  -3872, 3875,  3877,  3885,  3900,  -3909, -3924, -3925, -3938, 3949,  3956,
    -3994, 3997,  4012,  -4028, 4033,  4039,  -4048, 4055,  4056,  4062,  -4083, 4088,  4095,
    4097,  -4120, -4127, 4138,  -4159, 4161,  -4162, 4164,  -4168, 4174,  4193,  4207,  4220,
    -4229, -4236, 4249,  4253,  4273,  4276,  -4289, 4311,  4323,  -4366, 4382,  4384,  -4394,
    -4400, 4404,  -4435, -4438, -4450, -4457, -4516, 4518,  4542,  -4547, -4558, -4593, -4609,
    -4621, 4626,  -4630, -4642, 4655,  4657,  -4695, -4703, -4704, 4707,  4720,  -4721, 4739,
    4750,  -4753, -4763, 4776,  4786,  -4801, 4807,  -4808, 4810,  -4816, 4826,  4875,  -4879,
    -4900, -4902, 4907,  4912,  4919,  4921,
};

// The largest power of ten below the format's overflow threshold.
constexpr int kLargestPowerOfTen = 4932;

} // namespace

Extended ExtendedPowerOfTen(int n) {
    // Also keeps the exponent in its field: 10^4932 is 16384 bits wide, so top + 16383 is 32766,
    // the largest finite exponent.
    if (n > kLargestPowerOfTen)
        return Extended::infinity();
    Whole power(1);
    power.multiplyPower(10, 1'000'000'000, 9, n);
    const int width = power.bitWidth();
    // The top 64 bits, rounded to nearest, ties to even, by the bits below.
    std::uint64_t kept = 0;
    // Fills from bit 63 down, so a power narrower than 64 bits is left-aligned and exact: for n =
    // 0 only bit 63 is set.
    for (int i = 0; i < 64 && width - 1 - i >= 0; ++i)
        kept |= std::uint64_t{power.bit(width - 1 - i)} << (63 - i);
    int top = width - 1;
    const int roundBit = width - 65;
    if (roundBit >= 0 && power.bit(roundBit) && (power.anyBelow(roundBit) || (kept & 1) != 0)) {
        ++kept;
        // All 64 bits were ones and wrapped to zero, so the significand becomes 2^63 one exponent
        // higher.
        if (kept == 0) {
            kept = std::uint64_t{1} << 63;
            ++top;
        }
    }
    Extended x = Extended::fromBits(static_cast<std::uint16_t>(top + 16383), kept);
    // The search compares magnitudes, so the table must stay sorted by absolute value. For n = 70
    // it finds -70, and the negative sign selects nextDown.
    const auto up = std::lower_bound(
        kPowerOffsets.begin(), kPowerOffsets.end(), n,
        [](std::int16_t entry, int value) { return (entry < 0 ? -entry : entry) < value; });
    if (up != kPowerOffsets.end() && (*up == n || *up == -n))
        x = *up > 0 ? x.nextUp() : x.nextDown();
    return x;
}

Digits18 ExtendedDigits(Extended x) {
    // |x| = significand * 2^unit exactly. A large value's digits are those of
    // that whole number; a smaller one is first scaled by 10^k, exactly, so
    // that its whole part has at least 20 digits: significand * 5^k * 2^(unit+k),
    // with the bits shifted out kept as a sticky flag.
    const int field = x.signExponent() & 0x7FFF;
    // Field 0 counts as 1 because subnormals share the exponent of the smallest normals.
    const int unit = (field == 0 ? 1 : field) - 16383 - 63;
    Whole whole(x.significand());
    int k = 0;
    bool sticky = false;
    if (unit >= 0) {
        whole.shiftLeft(unit);
    } else {
        // For x = 1 the unit is -63 and top is 0, so k = 20. The significand 2^63 times 5^20,
        // shifted right by 43, is 10^20: 21 digits, and the exponent below is 21 - 1 - 20 = 0.
        const int top = unit + std::bit_width(x.significand()) - 1; // |x| >= 2^top
        const int atLeast = (top * 78913) >> 18; // floor(top * log10(2)), or one below
        k = std::max(0, 20 - atLeast);
        whole.multiplyPower(5, 1'220'703'125, 13, k);
        // Scaling by 10^k needs 5^k and k more powers of two, which first cancel the negative
        // unit. With unit -1 and k = 2, one left shift remains.
        if (unit + k >= 0) {
            whole.shiftLeft(unit + k);
        } else {
            // Must come before the shift, which discards these bits; without them a value just
            // above a tie would look like an exact tie.
            sticky = whole.anyBelow(-(unit + k));
            whole.shiftRight(-(unit + k));
        }
    }
    const std::string all = whole.decimal();
    Digits18 out{};
    out.exponent = static_cast<int>(all.size()) - 1 - k;
    for (std::size_t i = 0; i < 18; ++i)
        out.digits[i] = i < all.size() ? all[i] : '0';
    if (all.size() > 18) {
        const char next = all[18];
        const bool rest = sticky || all.find_first_not_of('0', 19) != std::string::npos;
        // Rounds on the 19th digit. 2^63 is 9223372036854775808, so the 8 lifts the kept digits to
        // 922337203685477581, with exponent 18.
        if (next > '5' || (next == '5' && (rest || (out.digits[17] - '0') % 2 != 0))) {
            // The carry turns trailing nines into zeros. If all 18 were nines, the digits become 1
            // and zeros, and the exponent grows by one.
            int d = 17;
            for (; d >= 0 && out.digits[d] == '9'; --d)
                out.digits[d] = '0';
            if (d < 0) {
                out.digits[0] = '1';
                ++out.exponent;
            } else {
                ++out.digits[d];
            }
        }
    }
    return out;
}

} // namespace drivolan
