// What people really type into the boxes of the window: half-typed numbers,
// blanks, tabs, the other decimal separator, huge numbers, long pasted texts
// and bytes that are not UTF-8. Each text typed into the engine-speed box and
// into a tyre box of a started window gets exactly its defined outcome: the
// failure's message with every cell as the failing step left it, or the
// results of the value it reads as. The built-in tables never change.
#include <gtest/gtest.h>

#include <memory>

#include "calc/number.h"
#include "core/events.h"
#include "core/form.h"

namespace drivolan {
namespace {

const GearTables &builtInTables() {
    static const std::unique_ptr<const GearTables> tables = [] {
        TForm_Main form;
        form.FormCreate();
        return std::make_unique<const GearTables>(form.Gear_Tables());
    }();
    return *tables;
}

// A started window whose tyre B differs from tyre A, so that every speed has
// a difference and every tyre figure of B differs from that of A.
class StartedWindow {
public:
    explicit StartedWindow(char separator) {
        form_.DecimalSeparator = separator;
        form_.FormCreate();
        form_.FormShow();
        TypeText(form_, "Width_2", "205");
        TypeText(form_, "Profile_2", "55");
        TypeText(form_, "Wheel_2", "16");
    }
    TForm_Main &operator*() { return form_; }
    TForm_Main *operator->() { return &form_; }

private:
    TForm_Main form_;
};

// Types the text and gives the message of the failure, or "" when none.
std::string typeInto(TForm_Main &form, const std::string &box, const std::string &text) {
    try {
        TypeText(form, box, text);
    } catch (const NumberError &e) {
        return e.what();
    }
    return "";
}

struct Case {
    const char *name;
    std::string box;
    std::string in;
    char separator;
    std::string error; // the message, or "" for a text that is read
    std::string like;  // for a text that is read: a text with the same value
};

std::string notANumber(const std::string &text) {
    return NotANumberMessage(text);
}

const std::string kInvalid(kInvalidOperation);
const std::string kLongDigits(100000, '1');
const std::string kLongZeros(100000, '0');
const std::string kNotUtf8 = "\xff\xfe\xc3";

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const std::string box : {"rpm", "Width"}) {
        const bool rpm = box == "rpm";
        const std::vector<Case> texts = {
            // An empty engine speed gives speeds of zero; an empty tyre box is no number.
            {"Empty", box, "", '.', rpm ? "" : notANumber(""), "0"},
            {"Blank", box, " ", '.', notANumber(" "), ""},
            {"MinusAlone", box, "-", '.', notANumber("-"), ""},
            {"PlusAlone", box, "+", '.', notANumber("+"), ""},
            {"SeparatorAlone", box, ".", '.', "", "0"},
            {"ExponentWithoutDigits", box, "1e", '.', notANumber("1e"), ""},
            // Read, but too large for a whole number of tenths or hundredths.
            {"TenToTheThirtieth", box, "1e30", '.', kInvalid, ""},
            {"Overflow", box, "1e5000", '.', notANumber("1e5000"), ""},
            {"MinusZero", box, "-0", '.', "", "0"},
            {"Zero", box, "0", '.', "", "0"},
            {"Nan", box, "nan", '.', notANumber("nan"), ""},
            {"Inf", box, "inf", '.', notANumber("inf"), ""},
            {"CommaWithFullStop", box, "3,5", '.', notANumber("3,5"), ""},
            {"CommaWithComma", box, "3,5", ',', "", "35e-1"},
            {"FullStopWithComma", box, "3.5", ',', notANumber("3.5"), ""},
            {"BlanksAround", box, " 12 ", '.', "", "12"},
            {"InnerBlank", box, "1 2", '.', notANumber("1 2"), ""},
            {"LongDigits", box, kLongDigits, '.', notANumber(kLongDigits), ""},
            {"LongZeros", box, kLongZeros, '.', "", "0"},
            {"Tab", box, "\t", '.', notANumber("\t"), ""},
            {"NotUtf8", box, kNotUtf8, '.', notANumber(kNotUtf8), ""},
        };
        all.insert(all.end(), texts.begin(), texts.end());
    }
    return all;
}

class TypedText : public testing::TestWithParam<Case> {};

// Every cell of the grid other than the hidden echo columns 32 and 33.
void expectSameResults(const TForm_Main &got, const TForm_Main &want) {
    for (int row = 0; row < Grid::kRows; ++row)
        for (int c = 0; c < 32; ++c)
            ASSERT_EQ(got.G.at(c, row), want.G.at(c, row)) << "cell " << c << "," << row;
    EXPECT_EQ(got.tyreFields.a, want.tyreFields.a);
    EXPECT_EQ(got.tyreFields.b, want.tyreFields.b);
    EXPECT_EQ(got.tyreFields.diff, want.tyreFields.diff);
}

TEST_P(TypedText, GetsItsDefinedOutcome) {
    const Case &c = GetParam();
    StartedWindow window(c.separator);
    const Grid before = window->G;
    const TyreFields fieldsBefore = window->tyreFields;

    ASSERT_EQ(typeInto(*window, c.box, c.in), c.error);
    EXPECT_EQ(window->text(*FindCombo(c.box)), c.in);
    const bool rpm = c.box == "rpm";
    // The echo columns are written before any text of the chain is read,
    // except tyre A's, which the tyre panel reads first.
    const std::string echo = rpm ? before.at(33, 2) : c.in + " / 50 / 15";
    if (!c.error.empty()) {
        // The failure ends the chain at its first reading of the text: what
        // was written before stays, nothing after is written.
        for (int row = 2; row < Grid::kRows; ++row) {
            ASSERT_EQ(window->G.at(32, row), rpm ? c.in : before.at(32, row)) << row;
            ASSERT_EQ(window->G.at(33, row), before.at(33, row)) << row;
        }
        for (int row = 0; row < Grid::kRows; ++row)
            for (int col = 0; col < 32; ++col)
                ASSERT_EQ(window->G.at(col, row), before.at(col, row)) << col << "," << row;
        EXPECT_EQ(window->tyreFields.a, fieldsBefore.a);
        EXPECT_EQ(window->tyreFields.diff, fieldsBefore.diff);
    } else {
        StartedWindow like(c.separator);
        ASSERT_EQ(typeInto(*like, c.box, c.like), "");
        expectSameResults(*window, *like);
        for (int row = 2; row < Grid::kRows; ++row) {
            ASSERT_EQ(window->G.at(32, row), rpm ? c.in : "3000") << row;
            ASSERT_EQ(window->G.at(33, row), echo) << row;
        }
    }
    EXPECT_EQ(window->G.RowCount, 36);
    EXPECT_TRUE(window->Gear_Tables() == builtInTables());
}

INSTANTIATE_TEST_SUITE_P(BadInputs, TypedText, testing::ValuesIn(cases()),
                         [](const auto &info) { return info.param.box + info.param.name; });

// The values that read as zero: speeds of zero with no difference, and a tyre
// of width zero, which is only its wheel.
TEST(TypedText, ZeroEngineSpeedGivesZeroSpeedsWithoutDifferences) {
    StartedWindow window('.');
    TypeText(*window, "rpm", "-0");
    int speeds = 0;
    for (int row = 2; row < 36; ++row)
        for (int gear = 0; gear <= 6; ++gear) {
            const int a = 11 + 3 * gear;
            if (window->G.at(gear + 2, row).empty())
                continue; // no ratio, no speed
            ASSERT_EQ(window->G.at(a, row), "0") << a << "," << row;
            ASSERT_EQ(window->G.at(a + 1, row), "0") << a + 1 << "," << row;
            ASSERT_EQ(window->G.at(a + 2, row), "") << a + 2 << "," << row;
            ++speeds;
        }
    EXPECT_GT(speeds, 100);
}

TEST(TypedText, ZeroTyreWidthLeavesOnlyTheWheel) {
    StartedWindow window('.');
    TypeText(*window, "Width", "-0");
    EXPECT_EQ(window->tyreFields.a[kProfileHeight], "0 cm.");
    EXPECT_EQ(window->tyreFields.a[kWheelDiameter], "38.1 cm.");
    EXPECT_EQ(window->tyreFields.a[kTireDiameter], "38.1 cm.");
}

} // namespace
} // namespace drivolan
