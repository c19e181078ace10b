// The one runner of replay scripts, for every program that performs them:
// each line read, parsed and performed on the window; a `dump` and the
// message of a handler that fails written as JSON lines; a line that cannot
// be read and an action the window cannot perform end the script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/window.h"
#include "script/script.h"

namespace drivolan {

// Where the JSON lines of a script go: dumps, and {"error": MESSAGE} as the
// error box words it for a handler that fails.
struct ScriptOutput {
    // Writes one line; `after` is the script line it comes from (0 for the
    // start-up). Returns false to end the script (the output failed).
    std::function<bool(const std::string &line, std::uint64_t after)> write;
    // Whether `dump` is written; else it is skipped (a screenshot's replay).
    bool dumps = true;
};

// How the script ended.
enum class ScriptEnd { kDone, kClosed, kStopped };

// Starts the window (Window::Start) and writes the start-up's failure, if any.
// Returns false when the output ends the script.
bool StartWindow(Window &window, const ScriptOutput &output);

// Performs the script's lines on the window; `closing` says whether a window
// closed by "Exit" ends the script. Throws ScriptError naming the line for a
// line that cannot be read or parsed and for an action the window cannot perform.
ScriptEnd RunScript(Window &window, ScriptReader &reader, const ScriptOutput &output,
                    bool closing = true);

// Performs one action other than `dump`: the window's user events by name,
// and the verbs without a control (open-found, add-compare). Throws as the
// events do.
void Perform(Window &window, const Action &action);

// The dump that a `dump` action asks for: the catalogue page (as Dump), or
// the page it names ("find", "compare", "perform").
std::string DumpText(const Window &window, const Action &action);

} // namespace drivolan
