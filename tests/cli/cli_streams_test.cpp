// The streams and the chart module under drivolan-cli: a script that fails to
// be read mid-way, and the chart module checked before it is called.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>

#include "cli/chart_module.h"
#include "cli/commands.h"

namespace drivolan {
namespace {

// A stream that gives its text and then fails as a disk does.
class FailingInput : public std::streambuf {
public:
    explicit FailingInput(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { throw std::system_error(EIO, std::generic_category()); }

private:
    std::string text_;
};

TEST(ScriptReading, AReadErrorMidScriptIsAScriptError) {
    FailingInput input("dump\ndump\ndu");
    std::istream in(&input);
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay(in, out, err, '.'), 2);
    EXPECT_EQ(err.str(),
              "drivolan-cli replay: cannot read the script after line 2: Input/output error\n");
    const std::string dumps = out.str();
    EXPECT_EQ(std::count(dumps.begin(), dumps.end(), '\n'), 2);
}

TEST(ChartModule, FromAnotherBuildIsRefused) {
    std::string error;
    EXPECT_EQ(LoadChartModule(DRIVOLAN_OTHER_CHART_MODULE, error), nullptr);
    EXPECT_NE(error.find("comes from another build"), std::string::npos) << error;
    EXPECT_NE(error.find("its version is '0.0 from another build'"), std::string::npos) << error;
#ifdef DRIVOLAN_CHART_MODULE
    error.clear();
    EXPECT_NE(LoadChartModule(DRIVOLAN_CHART_MODULE_FILE, error), nullptr) << error;
#endif
}

} // namespace
} // namespace drivolan
