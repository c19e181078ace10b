// Arbitrary bytes as a replay script, run by the one script runner on the
// whole window as drivolan-cli's replay runs it: a line that cannot be read or
// an action that the window cannot perform ends the script with a script error
// naming the line; a failing handler gives one of the three number messages
// (or the comparison or the Performance page refuses) and the script goes on; a
// dump of any page is one JSON object whatever bytes the texts hold; no
// script changes a built-in table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include <sstream>

#include "calc/number.h"
#include "checks.h"
#include "script/run.h"
#include "started_window.h"

namespace {

using namespace drivolan;

[[noreturn]] void fault(const char *what, std::string_view detail) {
    std::fprintf(stderr, "%s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

fuzz::StartedWindow &started() {
    static fuzz::StartedWindow window;
    return window;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // A ranking of the catalogue takes too long for one input: the tests and
    // the record rank, the fuzzer leaves the scripts that click it.
    if (std::string_view(reinterpret_cast<const char *>(data), size).find("Button_Rank") !=
        std::string_view::npos)
        return 0;
    Window &window = started().freshWindow();
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    ScriptReader reader(in);
    const ScriptOutput output{[&window](const std::string &line, std::uint64_t) {
        fuzz::CheckOutputLine(line);
        const auto parsed = nlohmann::json::parse(line);
        if (parsed.contains("error") && parsed.size() == 1 &&
            !fuzz::IsErrorLine(window.catalogue, parsed["error"].get<std::string>()))
            fault("an unexpected error message:", line);
        return true;
    }};
    try {
        RunScript(window, reader, output);
    } catch (const ScriptError &e) {
        if (!startsWith(e.what(), "line ") && !startsWith(e.what(), "cannot read"))
            fault("a script error that names no line:", e.what());
    }
    return 0;
}
