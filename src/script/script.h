// The replay language: one user action a line, performed on the headless
// window exactly as the window performs that user action.
//
//   type NAME TEXT     pick NAME TEXT     click NAME       select NAME INDEX
//   focus NAME         page NAME TAB      separator C      dump
//
// TEXT is a double-quoted string with \" and \\ as its only escapes, or one
// bare word. Blank lines and lines starting with # are skipped.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/form.h"

namespace drivolan {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Action {
    enum class Verb { Type, Pick, Click, Select, Focus, Page, Separator, Dump };
    Verb verb = Verb::Dump;
    std::string name; // the control, or the separator for `separator`
    std::string text; // the text of type and pick, the tab of page
    int index = 0;    // the item of select
};

// Reads one line; nothing for a blank or comment line. Throws ScriptError
// naming the line number for a line that cannot be read.
std::optional<Action> ParseLine(std::string_view line, int lineNumber);

// Performs an action other than `dump` on the window. Throws ActionError for
// an action the window cannot perform and NumberError when a handler fails.
void Perform(TForm_Main &form, const Action &action);

} // namespace drivolan
