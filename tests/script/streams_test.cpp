// The replay language's streams: diagnostics escaped for the terminal and
// scripts read with bounded lines and their numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "script/script.h"
#include "script/streams.h"

namespace drivolan {
namespace {

template <std::size_t N> std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

struct EscapeCase {
    const char *name;
    std::string in;
    std::string want;
};

class TerminalTextOf : public testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalTextOf, EscapesControlBytesAndBrokenUtf8) {
    EXPECT_EQ(TerminalText(GetParam().in), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TerminalTextOf,
    testing::Values(EscapeCase{"PlainAndLineBreaks", "line 2: 'x'\nnext\n", "line 2: 'x'\nnext\n"},
                    EscapeCase{"ControlBytes", bytes("a\0b\x1b[2J\t\r\x7f"),
                               "a\\x00b\\x1b[2J\\x09\\x0d\\x7f"},
                    EscapeCase{"WellFormedUtf8", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                               "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
                    EscapeCase{"LoneContinuationAndBadLead",
                               "\x80"
                               "a\xff\xfe",
                               "\\x80a\\xff\\xfe"},
                    EscapeCase{"Overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
                    EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    EscapeCase{"AboveTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
                    EscapeCase{"CutShort", "\xe2\x82", "\\xe2\\x82"}),
    [](const auto &info) { return info.param.name; });

TEST(ScriptReading, LinesAndTheirNumbers) {
    std::istringstream in(bytes("\xEF\xBB\xBF"
                                "a\r\n\n\xEF\xBB\xBF"
                                "b\nlast"));
    ScriptReader reader(in);
    std::vector<std::pair<std::string, std::uint64_t>> lines;
    for (std::string line; reader.next(line);)
        lines.emplace_back(line, reader.lineNumber());
    const std::vector<std::pair<std::string, std::uint64_t>> want{{"a\r", 1},
                                                                  {"", 2},
                                                                  {"\xEF\xBB\xBF"
                                                                   "b",
                                                                   3},
                                                                  {"last", 4}};
    EXPECT_EQ(lines, want);
}

TEST(ScriptReading, LineNumbersBeyond32Bits) {
    try {
        ParseLine("press Button", 3'000'000'000ULL);
        FAIL() << "an unknown verb was read";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.message(), "line 3000000000: unknown verb 'press'");
    }
}

} // namespace
} // namespace drivolan
