// The software extended format against the processor's long double, bit for
// bit: the four operations, comparisons, conversions and rounding on random
// and edge-case operands, the powers of ten and decimal digits, and the
// number texts (reader, writer, rounding) of the soft-float build against
// those of this hardware build.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

#include "calc/number.h"
#include "extended/soft_side.h"

namespace drivolan {
namespace {

// Seeded random operands, rich in edge cases, go through the software arithmetic and through the
// processor, and the two results are compared as 80-bit patterns. The operand makers choose the
// inputs, and a pair of converters carries the patterns between the two types unchanged. The
// number texts are compared in the same way: the hardware functions are called here, the software
// ones through soft_side, and failures are compared by their messages. Each test seeds its own
// generator with a constant, so a failure comes back on the next run. The assertion matters
// because with a software Num both sides would be the same arithmetic.
static_assert(std::is_same_v<Num, long double>, "the hardware build holds this test");

using Rng = std::mt19937_64;

// Relies on the x87 layout in little-endian memory: eight bytes of significand, then two of sign
// and exponent. 1.0 is 3FFF:8000000000000000. The bytes are copied rather than computed, so NaN
// payloads and signed zeros arrive unchanged.
long double hard(Extended x) {
    long double v = 0;
    const std::uint64_t significand = x.significand();
    const std::uint16_t signExponent = x.signExponent();
    std::memcpy(&v, &significand, 8);
    std::memcpy(reinterpret_cast<char *>(&v) + 8, &signExponent, 2);
    return v;
}

// The reverse of hard(). Only the ten bytes that hold the value are read, so whatever lies in the
// padding of a long double can't reach a comparison.
Extended soft(long double v) {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, &v, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char *>(&v) + 8, 2);
    return Extended::fromBits(signExponent, significand);
}

// Gives sign and exponent, then significand, as in "3FFF:8000000000000000" for 1.0: 21 characters
// and the terminator, which the buffer holds with room to spare.
std::string bits(Extended x) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", x.signExponent(),
                  static_cast<unsigned long long>(x.significand()));
    return text;
}

// Stricter than ==, which takes -0 for +0 and finds a NaN unequal to itself. Here the two zeros
// differ, and a NaN matches only a NaN with the same sign and payload.
bool same(Extended a, Extended b) {
    return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}

// The integer bit, which this format stores explicitly. It is set in normal numbers, infinities
// and NaNs and clear in zeros and subnormals, so the operand makers must set or clear it to suit
// the exponent field.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// An operand of one of the kinds where the arithmetic has its edges.
Extended operand(Rng &random) {
    const auto sign = static_cast<std::uint16_t>(random() % 2 ? 0x8000 : 0);
    // The field is the biased exponent: 16383 stands for values from 1 up to 2, 0 for zeros and
    // subnormals, 0x7FFF for infinities and NaNs.
    const auto with = [&](int field, std::uint64_t significand) {
        return Extended::fromBits(static_cast<std::uint16_t>(sign | field), significand);
    };
    const std::uint64_t any = random();
    switch (random() % 12) {
    case 0: // anywhere in the range
        // Fields 1 to 0x7FFE, the normal numbers. The two special fields at the ends have cases of
        // their own.
        return with(1 + static_cast<int>(random() % 0x7FFE), any | kTop);
    case 1: // near one
        // Exponents from -70 to 70, a spread a little wider than the 64 bits of the significand,
        // so two such operands may overlap fully, partly or not at all.
        return with(16383 - 70 + static_cast<int>(random() % 141), any | kTop);
    case 2: // subnormal
        // The integer bit is cleared because field 0 takes it only in a non-canonical pattern. The
        // random shift gives subnormals of every length, and a shift of 63 leaves zero.
        return with(0, (any & ~kTop) >> (random() % 64));
    case 3: // the smallest normals
        return with(1 + static_cast<int>(random() % 3), any | kTop);
    case 4: // the largest normals
        // All ones with field 0x7FFE is the greatest finite value, so sums and products of these
        // operands reach overflow.
        return with(0x7FFE - static_cast<int>(random() % 3),
                    random() % 2 ? ~std::uint64_t{0} : any | kTop);
    case 5: // zeros and infinities
        return random() % 2 ? with(0, 0) : with(0x7FFF, kTop);
    case 6: // NaNs, quiet or signalling
        // Bit 62 marks a quiet NaN. In the other branch the low bit is set instead, which keeps
        // the fraction from being zero: that pattern would be an infinity.
        return with(0x7FFF, kTop | (any >> 1) | (random() % 2 ? kTop >> 1 : 1));
    case 7: // few bits: ties in sums and products
        // Two or three set bits at most, so exact results often end just halfway between two
        // representable values, where rounding must go to the even one.
        return with(16383 - 40 + static_cast<int>(random() % 81),
                    kTop | (std::uint64_t{1} << (random() % 63)) | (random() % 2));
    case 8: // whole numbers
        // The shift keeps the sign and leaves integers of every size, down to 0 or -1 at a shift
        // of 63. The sign drawn above has no part here.
        return Extended(static_cast<std::int64_t>(any) >> (random() % 64));
    case 9: // near 2^63 and halves around it
        // With exponent 62 the last bit is worth 0.5, so significands at either end give halves
        // next to 2^62 and 2^63. The exponents run from 60 to 64, past the end of the 64-bit
        // integers.
        return with(16383 + 60 + static_cast<int>(random() % 5),
                    random() % 2 ? ~std::uint64_t{0} - random() % 4 : kTop + random() % 4);
    case 10: // halves and quarters
        // Quarters from -250 to 249.75. They are exact, so the .5 values are true ties for
        // rounding to a whole number.
        return Extended(static_cast<std::int64_t>(any % 2000) - 1000) / 4;
    default: // all ones
        // Rounding such a significand up carries through all 64 bits and has to raise the
        // exponent.
        return with(16383 - 80 + static_cast<int>(random() % 161), ~std::uint64_t{0});
    }
}

// A second operand near the first, for cancellation in sums.
Extended partner(Rng &random, Extended a) {
    // Two times in three, and after an infinity or a NaN, the second operand is independent of the
    // first.
    if (random() % 3 != 0 || !a.isFinite())
        return operand(random);
    // Moves the exponent by up to 70 either way. Past 64 places the smaller operand can act only
    // through rounding. The clamp keeps the field normal, since 0 and 0x7FFF would change the kind
    // of the number.
    const int field = std::clamp(static_cast<int>(a.signExponent() & 0x7FFF) +
                                     static_cast<int>(random() % 141) - 70,
                                 1, 0x7FFE);
    // Half the time only low bits of the first significand are flipped: a shift by 60 touches just
    // the last four. With equal exponents and opposite signs, a sum then loses most of its leading
    // bits.
    std::uint64_t significand =
        random() % 2 ? a.significand() ^ (random() >> (random() % 64)) : random();
    // The integer bit is set again because the flip may have cleared it, or the first operand may
    // be subnormal.
    return Extended::fromBits(static_cast<std::uint16_t>((random() % 2 ? 0x8000 : 0) | field),
                              significand | kTop);
}

// Used undivided by the tests of operations, comparisons and conversions, under the sanitizers
// too.
constexpr int kPairs = 300'000;

// Under the address and undefined-behaviour sanitizers, which run this code
// ten times slower, the random texts and numbers are a tenth as many: there
// they look for undefined behaviour, not for another sample of the results,
// which the normal build checks in full.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSampleDivisor = 10;
#else
constexpr int kSampleDivisor = 1;
#endif

// --- The four operations ---------------------------------------------------------

struct BinaryCase {
    // Also becomes the last part of the test's name, so it must hold only characters GoogleTest
    // accepts there: letters, digits and underscores.
    const char *name;
    Extended (*software)(Extended, Extended);
    long double (*hardware)(long double, long double);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the bytes of the struct.
void PrintTo(const BinaryCase &c, std::ostream *out) {
    *out << c.name;
}

class Operation : public testing::TestWithParam<BinaryCase> {};

// The seed is the same for each operation, so all four see the same pairs. NaN results count as
// well: sign and payload must be those the processor gives.
TEST_P(Operation, GivesTheBitsOfTheHardware) {
    const BinaryCase &c = GetParam();
    Rng random(20120808);
    for (int i = 0; i < kPairs; ++i) {
        const Extended a = operand(random);
        const Extended b = partner(random, a);
        const Extended want = soft(c.hardware(hard(a), hard(b)));
        const Extended got = c.software(a, b);
        ASSERT_TRUE(same(got, want)) << bits(a) << ' ' << c.name << ' ' << bits(b) << ": "
                                     << bits(got) << " instead of " << bits(want);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Extended, Operation,
    testing::Values(BinaryCase{"Add", [](Extended a, Extended b) { return a + b; },
                               [](long double a, long double b) { return a + b; }},
                    BinaryCase{"Subtract", [](Extended a, Extended b) { return a - b; },
                               [](long double a, long double b) { return a - b; }},
                    BinaryCase{"Multiply", [](Extended a, Extended b) { return a * b; },
                               [](long double a, long double b) { return a * b; }},
                    BinaryCase{"Divide", [](Extended a, Extended b) { return a / b; },
                               [](long double a, long double b) { return a / b; }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Extended, ComparesAsTheHardware) {
    Rng random(1);
    for (int i = 0; i < kPairs; ++i) {
        const Extended a = operand(random);
        // A quarter of the pairs are equal, which chance would seldom bring about. A NaN paired
        // with itself must still be unequal and unordered.
        const Extended b = random() % 4 == 0 ? a : partner(random, a);
        const long double x = hard(a);
        const long double y = hard(b);
        const auto got = {a<b, a <= b, a> b, a >= b, a == b, a != b};
        const auto want = {x<y, x <= y, x> y, x >= y, x == y, x != y};
        ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << bits(a) << ' ' << bits(b);
    }
}

// --- Rounding and conversions ----------------------------------------------------

TEST(Extended, RoundsAndConvertsAsTheHardware) {
    Rng random(2);
    for (int i = 0; i < kPairs; ++i) {
        const Extended a = operand(random);
        const long double x = hard(a);
        // rint follows the current rounding mode, by default to nearest with ties to even: 2.5
        // becomes 2 and 3.5 becomes 4.
        ASSERT_TRUE(same(a.roundedToWhole(), soft(std::rint(x)))) << bits(a);
        ASSERT_TRUE(same(a.ceiling(), soft(std::ceil(x)))) << bits(a);
        // No range check here, unlike the casts below: for NaNs, infinities and values too large
        // for 64 bits the result must still be what llrint returns.
        ASSERT_EQ(a.roundedToInt64(), std::llrint(x)) << bits(a);
        ASSERT_TRUE(same(-a, soft(-x))) << bits(a);
        ASSERT_TRUE(same(a.magnitude(), soft(std::fabs(x)))) << bits(a);
        const double d = static_cast<double>(a);
        const double e = static_cast<double>(x);
        // Compared as bytes, since == would reject equal NaNs and let a zero of the wrong sign
        // pass.
        ASSERT_EQ(std::memcmp(&d, &e, sizeof d), 0) << bits(a) << ": " << d << " instead of " << e;
        ASSERT_EQ(a.isFinite(), std::isfinite(x)) << bits(a);
        ASSERT_EQ(a.isNaN(), std::isnan(x)) << bits(a);
        // The truncating conversions, inside the range of the integer type.
        if (x > -0x1p63L && x < 0x1p63L) {
            // Outside the range this cast is undefined in C++, so there would be nothing to
            // compare with. A NaN fails both conditions and is left out too.
            ASSERT_EQ(static_cast<long long>(a), static_cast<long long>(x)) << bits(a);
        }
        if (x > -0x1p31L && x < 0x1p31L) {
            ASSERT_EQ(static_cast<int>(a), static_cast<int>(x)) << bits(a);
        }
        // For a NaN any result is accepted; every other operand, infinities included, must match
        // bit for bit.
        ASSERT_TRUE(same(a.nextUp(), soft(std::nextafter(x, HUGE_VALL))) || a.isNaN()) << bits(a);
        ASSERT_TRUE(same(a.nextDown(), soft(std::nextafter(x, -HUGE_VALL))) || a.isNaN())
            << bits(a);
    }
}

TEST(Extended, TakesDoublesAndIntegersExactly) {
    Rng random(3);
    for (int i = 0; i < kPairs; ++i) {
        const auto pattern = random();
        double d = 0;
        std::memcpy(&d, &pattern, sizeof d);
        // Dropping 12 bits leaves 52, the width of a double's fraction, and the scale 2^-1074 is
        // the smallest subnormal. Lower scales, down to 2^-1081, make ldexp round.
        if (i % 4 == 0) // subnormal doubles
            d = std::ldexp(static_cast<double>(pattern >> 12),
                           -1074 - static_cast<int>(random() % 8));
        ASSERT_TRUE(same(Extended(d), soft(static_cast<long double>(d)))) << d;
        const auto n = static_cast<std::int64_t>(random()) >> (random() % 64);
        ASSERT_TRUE(same(Extended(n), soft(static_cast<long double>(n)))) << n;
        const auto u = random() >> (random() % 64);
        ASSERT_TRUE(same(Extended(u), soft(static_cast<long double>(u)))) << u;
    }
    // The random shifts seldom hit the ends exactly. INT64_MIN deserves its place because its
    // magnitude doesn't fit in a signed 64-bit integer.
    for (const std::int64_t n : {INT64_MIN, INT64_MAX, std::int64_t{0}, std::int64_t{-1}})
        EXPECT_TRUE(same(Extended(n), soft(static_cast<long double>(n)))) << n;
    for (const int n : {INT32_MIN, INT32_MAX, 0})
        EXPECT_TRUE(same(Extended(n), soft(static_cast<long double>(n)))) << n;
}

TEST(Extended, RoundsToIntegersNearTheEndsOfTheRange) {
    // Whole numbers, halves and their neighbours at 2^31, 2^52, 2^62, 2^63 and 2^64.
    for (const long double edge : {0x1p31L, 0x1p52L, 0x1p62L, 0x1p63L, 0x1p64L}) {
        // The last two bases are ties: for 2^31 the positive one is 1073741824.5, which rounds to
        // the even 1073741824.
        for (const long double base : {edge, -edge, edge / 2 + 0.5L, -edge / 2 - 0.5L}) {
            long double x = base;
            for (int k = 0; k < 4; ++k)
                x = std::nextafter(x, 0.0L);
            for (int k = 0; k < 9; ++k, x = std::nextafter(x, HUGE_VALL)) {
                const Extended a = soft(x);
                EXPECT_TRUE(same(a.roundedToWhole(), soft(std::rint(x)))) << bits(a);
                EXPECT_EQ(a.roundedToInt64(), std::llrint(x)) << bits(a);
                // RoundInt throws where it can't give an integer. The lambda turns that into the
                // same "error: " text as the software side, so results and failures compare as
                // strings.
                EXPECT_EQ(soft_side::RoundInt(a), [&] {
                    try {
                        return std::to_string(RoundInt(x));
                    } catch (const NumberError &e) {
                        return std::string("error: ") + e.what();
                    }
                }()) << bits(a);
            }
        }
    }
}

// --- Constants, powers of ten and digits -----------------------------------------

TEST(Extended, ConstantsHaveTheBitsOfTheDecimalConstants) {
    EXPECT_TRUE(same(Extended::fromBits(0x4000, 0xC90FDAA22168C235),
                     soft(std::numbers::pi_v<long double>)));
    // Both integers are exact, so the quotient is rounded just once, as the compiler rounds the
    // literal. The bits must therefore agree.
    EXPECT_TRUE(same(Extended(254) / 100, soft(2.54L)));
    EXPECT_TRUE(same(Extended(1028) / 1000, soft(1.028L)));
    EXPECT_TRUE(same(Extended(1609344) / 1000000, soft(1.609344L)));
    EXPECT_TRUE(same(Extended(1609344) / 100000, soft(16.09344L)));
    // Ties the named constants to the literals checked above, so a change to one of them can't
    // leave this test comparing old values.
    static_assert(kCentimetresPerInch == 2.54L && kRollingFactor == 1.028L &&
                  kKilometresPerMile == 1.609344L);
}

TEST(Extended, PowersOfTenAreThoseOfTheHardwareBuild) {
    // 10^4932 is the last finite power; from 4933 on both sides must give infinity. The reference
    // is pow as this build computes it, not the exact power.
    for (int n = 0; n <= 5000; ++n) {
        const Extended got = ExtendedPowerOfTen(n);
        const Extended want = soft(std::pow(10.0L, static_cast<long double>(n)));
        ASSERT_TRUE(same(got, want)) << n << ": " << bits(got) << " instead of " << bits(want);
    }
}

// Seventeen places after the point make 18 significant digits. The sign is dropped because the
// software digits carry none, and to_chars writes no terminator, hence the end pointer.
std::string hardDigits(long double x) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                      std::chars_format::scientific, 17);
    return std::string(buffer, result.ptr);
}

// Lays the digits out as to_chars does, with a signed exponent of at least two figures: 1 gives
// "1.00000000000000000e+00".
std::string softDigits(Extended x) {
    const Digits18 d = ExtendedDigits(x);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return std::string(1, d.digits[0]) + '.' + std::string(d.digits + 1, 17) + exponent;
}

TEST(Extended, DigitsAreTheCorrectlyRoundedOnes) {
    Rng random(4);
    std::vector<Extended> values;
    for (int i = 0; i < 40'000 / kSampleDivisor; ++i)
        values.push_back(operand(random));
    // Ties at the 19th digit: whole numbers of 19 digits ending in 5.
    for (int i = 0; i < 2000 / kSampleDivisor; ++i)
        values.push_back(Extended(1'000'000'000'000'000'000ULL +
                                  random() % 8'000'000'000'000'000'000ULL / 10 * 10 + 5));
    // Eighteen digits are kept, so this lies exactly between ...678 and ...679.
    values.push_back(Extended(1234567890123456785ULL));
    // Rounding up carries through all eighteen nines, so the digits become 1 and zeros and the
    // exponent goes from 18 to 19.
    values.push_back(Extended(9999999999999999995ULL));
    for (const Extended x : values) {
        if (!x.isFinite() || x.isZero())
            continue;
        ASSERT_EQ(softDigits(x), hardDigits(hard(x))) << bits(x);
    }
}

// --- Number texts -----------------------------------------------------------------

std::string hardRead(std::string_view text, char separator, Extended &value) {
    try {
        value = soft(ReadNumber(text, separator));
        return {};
    } catch (const NumberError &e) {
        value = Extended{};
        return e.what();
    }
}

// Reads the text with both separators, since "3,5" may be a number under one and an error under
// the other. An ASSERT leaves only this function, so the remaining texts are still tried.
void compareReading(std::string_view text) {
    for (const char separator : {'.', ','}) {
        Extended want;
        const std::string error = hardRead(text, separator, want);
        const soft_side::Outcome got = soft_side::ReadNumber(text, separator);
        ASSERT_EQ(got.error, error) << '"' << text << '"';
        ASSERT_TRUE(same(got.value, want))
            << '"' << text << "\": " << bits(got.value) << " instead of " << bits(want);
        // The same text as a ratio cell.
        try {
            const auto [a, b] = drivolan::ToothCounts(text, separator);
            const auto [sa, sb] = soft_side::ToothCounts(text, separator);
            ASSERT_TRUE(sa.error.empty() && same(sa.value, soft(a)) && same(sb.value, soft(b)))
                << '"' << text << '"';
        } catch (const NumberError &e) {
            // The software side puts the message of a failure in either count into the first
            // Outcome, so only that one is looked at.
            ASSERT_EQ(soft_side::ToothCounts(text, separator).first.error, e.what())
                << '"' << text << '"';
        }
    }
}

// The texts of the number tests, every line of the fuzzers' seeds, and
// random texts: numbers of many digits and exponents, and scraps.
std::vector<std::string> readerTexts() {
    // Some entries sit at the limits: the two ending in 502e4932 and 503e4932 enclose the greatest
    // finite value, 1.8e-4951 is just under half the smallest subnormal, and the long integers lie
    // at 2^63 and 2^64.
    std::vector<std::string> texts = {"  12  ",
                                      "+5",
                                      "-2.5",
                                      "4.",
                                      ".5",
                                      ".",
                                      "1e3",
                                      "25E-1",
                                      "3,5",
                                      "-0",
                                      "0.1",
                                      "1e-6000",
                                      "",
                                      " ",
                                      "-",
                                      "+",
                                      "1 2",
                                      "1e",
                                      "5E+",
                                      "3.5",
                                      "\t1",
                                      "nan",
                                      "inf",
                                      "1e5000",
                                      std::string(100000, '9'),
                                      "19x",
                                      "39/11",
                                      "1\xff",
                                      std::string("1\0", 2),
                                      "34/9 ",
                                      "37/9",
                                      " 1/1 ",
                                      "3/",
                                      "1e4932",
                                      "1.18973149535723176502e4932",
                                      "1.18973149535723176503e4932",
                                      "3.6451995318824746025e-4951",
                                      "1.8e-4951",
                                      "1e-4951",
                                      "0." + std::string(40, '0') + "1",
                                      "9223372036854775807",
                                      "9223372036854775808",
                                      "18446744073709551615",
                                      "18446744073709551616",
                                      "123456789012345678901234567890"};
    const std::filesystem::path corpus = DRIVOLAN_SOURCE_DIR "/fuzz/corpus";
    for (const auto &entry : std::filesystem::recursive_directory_iterator(corpus)) {
        // The number_writer seeds are raw values rather than texts; the writer's test reads them.
        if (!entry.is_regular_file() || entry.path().parent_path().filename() == "number_writer")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        // Each seed is tried whole, by lines and by words, so a number inside a longer input is
        // also read alone.
        texts.push_back(whole.str());
        std::istringstream lines(whole.str());
        for (std::string line; std::getline(lines, line);) {
            texts.push_back(line);
            std::istringstream words(line);
            for (std::string word; words >> word;)
                texts.push_back(word);
        }
    }
    Rng random(5);
    const auto digits = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('0' + random() % 10);
        return s;
    };
    // Either digit run may be empty, so forms such as "-" and ".5" turn up. Exponents reach 4999,
    // past both ends of the range.
    for (int i = 0; i < 100'000 / kSampleDivisor; ++i) {
        std::string t = random() % 4 == 0 ? "-" : "";
        t += digits(static_cast<int>(random() % 22));
        if (random() % 2)
            t += (random() % 2 ? '.' : ',') + digits(static_cast<int>(random() % 30));
        if (random() % 3 == 0)
            t += (random() % 2 ? "e" : "E") + std::string(random() % 2 ? "-" : "") +
                 std::to_string(random() % 5000);
        texts.push_back(t);
    }
    static constexpr char kAlphabet[] = "0123456789.,eE+- /x";
    for (int i = 0; i < 50'000 / kSampleDivisor; ++i) {
        std::string t;
        for (int n = static_cast<int>(random() % 12); n > 0; --n)
            t += kAlphabet[random() % (sizeof kAlphabet - 1)];
        // Up to eleven characters drawn from those that numbers and ratios use, so most scraps are
        // nearly valid.
        texts.push_back(t);
    }
    return texts;
}

TEST(NumberTexts, TheReaderGivesTheBitsAndErrorsOfTheHardwareBuild) {
    for (const std::string &text : readerTexts())
        compareReading(text);
}

// A negative k selects NumberText, any other UnitsText with that k. The error prefix must stay the
// one soft_side uses, or equal failures would compare as different.
std::string hardText(long double x, int k) {
    try {
        return k < 0 ? NumberText(x, '.') : UnitsText(x, k, '.');
    } catch (const NumberError &e) {
        return std::string("error: ") + e.what();
    }
}

TEST(NumberTexts, TheWriterAndRoundingGiveTheTextsOfTheHardwareBuild) {
    Rng random(6);
    std::vector<Extended> values;
    for (int i = 0; i < 60'000 / kSampleDivisor; ++i)
        values.push_back(operand(random));
    for (int i = 0; i < 40'000 / kSampleDivisor;
         ++i) // quotients and whole counts as the calculations make them
        values.push_back(Extended(static_cast<std::int64_t>(random() % 2'000'000) - 1'000'000) /
                         Extended(static_cast<std::int64_t>(1 + random() % 1000)));
    const std::filesystem::path seeds = DRIVOLAN_SOURCE_DIR "/fuzz/corpus/number_writer";
    for (const auto &entry : std::filesystem::directory_iterator(seeds)) {
        std::ifstream in(entry.path(), std::ios::binary);
        char bytes[10] = {};
        // Ten bytes are one value: significand, then sign and exponent. A shorter file fails the
        // read and is skipped.
        if (in.read(bytes, sizeof bytes)) {
            long double x = 0;
            std::memcpy(&x, bytes, sizeof bytes);
            values.push_back(soft(x));
        }
    }
    for (const Extended x : values) {
        ASSERT_EQ(soft_side::NumberText(x, '.'), hardText(hard(x), -1)) << bits(x);
        const int k = static_cast<int>(random() % 6);
        ASSERT_EQ(soft_side::UnitsText(x, k, '.'), hardText(hard(x), k)) << bits(x) << ' ' << k;
        const soft_side::Outcome rounded = soft_side::RoundDec(x, k);
        // The hardware decides which outcome is right: if it returns, the software must have no
        // error and the same bits; if it throws, the same message.
        try {
            const long double want = RoundDec(hard(x), k);
            ASSERT_TRUE(rounded.error.empty() && same(rounded.value, soft(want))) << bits(x);
        } catch (const NumberError &e) {
            ASSERT_EQ(rounded.error, e.what()) << bits(x);
        }
        const Extended y = operand(random);
        const soft_side::Outcome quotient = soft_side::Divide(x, y);
        try {
            const long double want = Divide(hard(x), hard(y));
            ASSERT_TRUE(quotient.error.empty() && same(quotient.value, soft(want)))
                << bits(x) << " / " << bits(y);
        } catch (const NumberError &e) {
            ASSERT_EQ(quotient.error, e.what()) << bits(x) << " / " << bits(y);
        }
    }
    for (int i = 0; i < 20'000 / kSampleDivisor; ++i) {
        const auto n = static_cast<std::int64_t>(random()) >> (random() % 64);
        // k stops at 18 because 10^18 is the greatest power of ten that a signed 64-bit integer
        // holds.
        const int k = static_cast<int>(random() % 19);
        ASSERT_EQ(soft_side::ScaledText(n, k, ','), ScaledText(n, k, ',')) << n << ' ' << k;
    }
}

} // namespace
} // namespace drivolan
