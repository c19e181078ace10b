// Reading, rounding and writing number texts.
#include <gtest/gtest.h>

#include <random>

#include "calc/number.h"

namespace drivolan {
namespace {

// --- ReadNumber -----------------------------------------------------------------

struct ReadCase {
    const char *name;
    std::string text;
    // The one decimal separator the text may use; the other one is rejected, not skipped.
    char separator;
    Num want;
};

class ReadNumberAccepts : public testing::TestWithParam<ReadCase> {};

// The comparison treats -0 and 0 as equal, so the MinusZero case says nothing about the sign of
// the result.
TEST_P(ReadNumberAccepts, Value) {
    const ReadCase &c = GetParam();
    EXPECT_EQ(ReadNumber(c.text, c.separator), c.want);
}

// The Fraction case wants Num{1} / 10 because the literal 0.1 would first be rounded to a double,
// which is a different value if Num is wider. A separator needs no digits on either side, and a
// lone one reads as 0. A value too small to hold becomes 0, while one too large is rejected in the
// suite below.
INSTANTIATE_TEST_SUITE_P(Texts, ReadNumberAccepts,
                         testing::Values(ReadCase{"BlanksAround", "  12  ", '.', 12},
                                         ReadCase{"PlusSign", "+5", '.', 5},
                                         ReadCase{"MinusSign", "-2.5", '.', -2.5},
                                         ReadCase{"TrailingSeparator", "4.", '.', 4},
                                         ReadCase{"LeadingSeparator", ".5", '.', 0.5},
                                         ReadCase{"SeparatorAlone", ".", '.', 0},
                                         ReadCase{"Exponent", "1e3", '.', 1000},
                                         ReadCase{"SignedExponent", "25E-1", '.', 2.5},
                                         ReadCase{"CommaSeparator", "3,5", ',', 3.5},
                                         ReadCase{"MinusZero", "-0", '.', 0},
                                         ReadCase{"Fraction", "0.1", '.', Num{1} / 10},
                                         ReadCase{"TinyUnderflowsToZero", "1e-6000", '.', 0}),
                         [](const auto &info) { return info.param.name; });

struct RejectCase {
    const char *name;
    std::string text;
    char separator;
};

class ReadNumberRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(ReadNumberRejects, WithTheNumberError) {
    const RejectCase &c = GetParam();
    try {
        // The result is dropped, since only the exception matters. If nothing is thrown, FAIL
        // names the text that was read.
        ReadNumber(c.text, c.separator);
        FAIL() << "read '" << c.text << "'";
    } catch (const NumberError &e) {
        // what() is a C string: a text with a NUL byte shows up to it.
        const std::string want = "'" + c.text + "' is not a valid floating point value";
        EXPECT_STREQ(e.what(), want.c_str());
    }
}

// Blanks are allowed around a number but not inside it, and a tab does not count as a blank. The
// Nul case passes its length, because a plain literal would end at the NUL byte and leave "1", a
// valid number.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberRejects,
    testing::Values(
        RejectCase{"Empty", "", '.'}, RejectCase{"Blank", " ", '.'},
        RejectCase{"SignAlone", "-", '.'}, RejectCase{"PlusAlone", "+", '.'},
        RejectCase{"InnerBlank", "1 2", '.'}, RejectCase{"ExponentWithoutDigits", "1e", '.'},
        RejectCase{"ExponentSignWithoutDigits", "5E+", '.'},
        RejectCase{"CommaWithFullStop", "3,5", '.'}, RejectCase{"FullStopWithComma", "3.5", ','},
        RejectCase{"Tab", "\t1", '.'}, RejectCase{"Nan", "nan", '.'}, RejectCase{"Inf", "inf", '.'},
        RejectCase{"Overflow", "1e5000", '.'},
        RejectCase{"HugeDigits", std::string(100000, '9'), '.'}, RejectCase{"Letters", "19x", '.'},
        RejectCase{"ToothCounts", "39/11", '.'}, RejectCase{"NotUtf8", "1\xff", '.'},
        RejectCase{"Nul", std::string("1\0", 2), '.'}),
    [](const auto &info) { return info.param.name; });

// Only the last character decides: the "e" of "value" gets a full stop, while a text that already
// ends in punctuation stays as it is.
TEST(ErrorBoxText, AppendsAFullStopAfterALetterOrDigit) {
    EXPECT_EQ(ErrorBoxText(NotANumberMessage("19x")), "'19x' is not a valid floating point value.");
    EXPECT_EQ(ErrorBoxText(NotANumberMessage("")), "'' is not a valid floating point value.");
    EXPECT_EQ(ErrorBoxText("Invalid floating point operation"),
              "Invalid floating point operation.");
    EXPECT_EQ(ErrorBoxText("ends with a full stop."), "ends with a full stop.");
    EXPECT_EQ(ErrorBoxText("ends with a comma,"), "ends with a comma,");
}

// Blanks may fill the place of a missing digit, as in " 1/1 " and "34/9 ". The whole text is no
// number to ReadNumber, which is why the two counts are read separately. "3/" has no second count
// and throws.
TEST(ToothCounts, ReadsTwoDigitsAndOneOrTwoDigits) {
    EXPECT_EQ(ToothCounts("39/11", '.'), std::make_pair(Num{39}, Num{11}));
    EXPECT_EQ(ToothCounts("34/9 ", '.'), std::make_pair(Num{34}, Num{9}));
    EXPECT_EQ(ToothCounts("37/9", '.'), std::make_pair(Num{37}, Num{9}));
    EXPECT_EQ(ToothCounts(" 1/1 ", '.'), std::make_pair(Num{1}, Num{1}));
    EXPECT_THROW(ToothCounts("3/", '.'), NumberError);
}

// --- Rounding ---------------------------------------------------------------------

TEST(RoundInt, SendsExactHalvesToTheEvenNeighbour) {
    // These halves are exact in binary, so they are real ties. 2062.5 is the 33/16 cell in
    // thousandths, and 2437.5 the 39/16 cell.
    EXPECT_EQ(RoundInt(2062.5), 2062);
    EXPECT_EQ(RoundInt(2437.5), 2438);
    EXPECT_EQ(RoundInt(2801.5), 2802);
    EXPECT_EQ(RoundInt(1786.5), 1786);
    // The rule holds below zero too: -0.5 goes to 0 and -2.5 to -2, not away from zero.
    EXPECT_EQ(RoundInt(-0.5), 0);
    EXPECT_EQ(RoundInt(-2.5), -2);
    // 7294.43 is no tie and simply goes to the nearest integer.
    EXPECT_EQ(RoundInt(Num{729443} / 100), 7294);
}

TEST(Arithmetic, FailuresCarryTheirMessages) {
    // Returns the message of the error, or "no error" so that a call which fails to throw shows up
    // as an ordinary mismatch.
    const auto message = [](auto f) {
        try {
            f();
        } catch (const NumberError &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Both values lie outside the 64-bit range, which ends near 9.22e18 on either side.
    EXPECT_EQ(message([] { RoundInt(1e30); }), "Invalid floating point operation");
    EXPECT_EQ(message([] { RoundInt(-1e19); }), "Invalid floating point operation");
    EXPECT_EQ(message([] { Divide(1, 0); }), "Floating point division by zero");
    // Zero over zero has its own message; a nonzero number over zero is reported as a division by
    // zero.
    EXPECT_EQ(message([] { Divide(0, 0); }), "Invalid floating point operation");
    // The lowest 64-bit integer is a power of two and so exact as a Num. It must still be
    // accepted, which makes the range check inclusive at this end.
    EXPECT_EQ(RoundInt(static_cast<Num>(INT64_MIN)), INT64_MIN);
}

// --- NumberText -------------------------------------------------------------------

struct TextCase {
    const char *name;
    // Most cases divide inside Num, so the value is the nearest Num to the quotient and not a
    // double literal widened afterwards.
    Num value;
    std::string want;
};

class NumberTextWrites : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextWrites, TheGeneralForm) {
    EXPECT_EQ(NumberText(GetParam().value, '.'), GetParam().want);
}

// At most fifteen significant digits are written and trailing zeros dropped. The form is fixed
// from 0.0001 up to fifteen whole digits, and otherwise has an exponent without a plus sign or
// padding. Rounding comes before that choice: sixteen nines round to 1E16. Minus zero loses its
// sign.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextWrites,
    testing::Values(
        TextCase{"Thousandths", Num{3545} / 1000, "3.545"},
        TextCase{"TrailingZeroDropped", Num{1320} / 1000, "1.32"},
        TextCase{"WholeOne", Num{1000} / 1000, "1"}, TextCase{"Tenths", Num{231} / 10, "23.1"},
        TextCase{"Whole", Num{260} / 10, "26"}, TextCase{"Negative", Num{-21} / 10, "-2.1"},
        TextCase{"Integer", 195, "195"}, TextCase{"FifteenDigits", Num{2} / 3, "0.666666666666667"},
        TextCase{"SmallestFixed", Num{1} / 10000, "0.0001"},
        TextCase{"ExponentBelow", Num{5} / 100000, "5E-5"},
        TextCase{"ExponentAbove", Num{1'000'000'000'000'000}, "1E15"},
        TextCase{"LargestFixed", Num{999'999'999'999'999}, "999999999999999"},
        TextCase{"RoundsUpIntoExponent", Num{9'999'999'999'999'999}, "1E16"},
        TextCase{"ExponentWithDigits", Num{-123'456'789'012'345'678}, "-1.23456789012346E17"},
        TextCase{"Zero", 0, "0"}, TextCase{"MinusZero", -Num{0}, "0"},
        TextCase{"ToothQuotient", Num{39} / 11, "3.54545454545455"},
        TextCase{"ExactQuotient", Num{33} / 16, "2.0625"},
        TextCase{"TinyExponent", Num{1.5e-300}, "1.5E-300"}),
    [](const auto &info) { return info.param.name; });

TEST(NumberText, WritesTheSeparatorOfTheSettings) {
    EXPECT_EQ(NumberText(Num{3545} / 1000, ','), "3,545");
    // -21 with one decimal place is -2.1, written here with the comma.
    EXPECT_EQ(ScaledText(-21, 1, ','), "-2,1");
}

TEST(NumberText, RefusesValuesThatAreNotFinite) {
    EXPECT_THROW(NumberText(std::numeric_limits<Num>::infinity(), '.'), NumberError);
    EXPECT_THROW(NumberText(std::numeric_limits<Num>::quiet_NaN(), '.'), NumberError);
}

// ScaledText must give exactly the text of NumberText(n / 10^k) without doing
// the floating-point work.
TEST(ScaledText, EqualsTheGeneralFormOfTheQuotient) {
    // The fixed seed makes each run check the same numbers, so a failure can be repeated.
    std::mt19937_64 random(20120808);
    // Indexed by k, so the loop below must stop at 5 unless this table grows.
    const Num powers[] = {1, 10, 100, 1000, 10000, 100000};
    // The fatal check leaves only this lambda, so the loops go on after a mismatch.
    const auto check = [&](std::int64_t n, int k) {
        ASSERT_EQ(ScaledText(n, k, '.'), NumberText(static_cast<Num>(n) / powers[k], '.'))
            << n << " / 10^" << k;
    };
    for (int k = 0; k <= 5; ++k) {
        for (std::int64_t n = -20000; n <= 20000; ++n)
            check(n, k);
        for (int i = 0; i < 20000; ++i) {
            // Picks a length first and then cuts the number down to at most that many digits.
            // Without this, about nine in ten numbers would have all 19 digits and the short ones
            // would hardly be tested.
            const int digits = 1 + static_cast<int>(random() % 19);
            std::int64_t n = static_cast<std::int64_t>(random() % 10'000'000'000'000'000'000ULL);
            for (int d = digits; d < 19; ++d)
                n /= 10;
            check(random() % 2 ? n : -n, k);
        }
        // The ends of the range. INT64_MIN matters most, since its magnitude does not fit in a
        // signed 64-bit integer.
        check(INT64_MAX, k);
        check(INT64_MIN, k);
        // With k = 0 these two stand on either side of the change from the fixed to the exponent
        // form.
        check(999'999'999'999'999, k);
        check(1'000'000'000'000'000, k);
    }
}

TEST(UnitsText, TakesWholeAndFractionalCounts) {
    EXPECT_EQ(UnitsText(5603, 2, '.'), "56.03");
    // Far too large for a 64-bit count, so the text has to come from the general form.
    EXPECT_EQ(UnitsText(1e300, 2, '.'), NumberText(Num{1e300} / 100, '.'));
    // Half a tenth is 0.05: a fractional count is not rounded to a whole one first.
    EXPECT_EQ(UnitsText(0.5, 1, '.'), "0.05");
}

} // namespace
} // namespace drivolan
