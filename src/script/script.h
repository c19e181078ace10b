// The replay language: one user action a line, performed on the headless
// window exactly as the window performs that user action.
//
//   type NAME TEXT     pick NAME TEXT     click NAME       select NAME INDEX
//   focus NAME         page NAME TAB      separator C
//   dump [find|compare|perform]
//   open-found INDEX   relatives-found INDEX   add-compare NAME INDEX...
//
// `dump` writes the catalogue page, `dump find`, `dump compare` and `dump
// perform` the other three. `open-found` opens a result of the finder in the
// catalogue (the double-click on it); `relatives-found` lists the relatives of
// a result in place of the results (its context menu's "Show relatives");
// `add-compare` adds results of the finder
// (Find_Results) or grid rows (G) to the comparison at once (the context
// menu's "Add to comparison" or Ctrl+D on the rows selected).
//
// TEXT is a double-quoted string with \" and \\ as its only escapes, or one
// bare word. Blank lines and lines starting with # are skipped. A line holds at
// most kMaxLineBytes bytes, so that one action brings in a bounded text (the
// grid copies some texts into each of its rows). A UTF-8 byte order mark
// before the first line is skipped.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/form.h"
#include "stores/message_error.h"

namespace drivolan {

class ScriptError : public MessageError {
public:
    using MessageError::MessageError;
};

// The longest line of a script, without its line break.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

struct Action {
    enum class Verb {
        Type,
        Pick,
        Click,
        Select,
        Focus,
        Page,
        Separator,
        Dump,
        OpenFound,
        AddCompare,
        RelativesFound
    };
    Verb verb = Verb::Dump;
    std::string name;      // the control, or the separator for `separator`
    std::string text;      // the text of type and pick, the tab of page, the page of dump
    int index = 0;         // the item of select, open-found, relatives-found and add-compare
    std::vector<int> more; // the items of add-compare after the first
};

// The word of a verb in a script.
std::string_view VerbName(Action::Verb verb);

// The pages that `dump` can name besides the catalogue.
inline constexpr std::string_view kDumpFind = "find";
inline constexpr std::string_view kDumpCompare = "compare";
inline constexpr std::string_view kDumpPerform = "perform";
inline constexpr std::string_view kDumpTyres = "tyres";

// Reads one line; nothing for a blank or comment line. Throws ScriptError
// naming the line number for a line that cannot be read.
std::optional<Action> ParseLine(std::string_view line, std::uint64_t lineNumber);

// Reads the lines of a script. Throws ScriptError for a line longer than
// kMaxLineBytes and for a read error, with the system's reason.
class ScriptReader {
public:
    explicit ScriptReader(std::istream &in) : in_(in) {}

    // The next line without its line break; false at the end of the script.
    bool next(std::string &line);
    // The number of the line that next() returned last, from 1.
    std::uint64_t lineNumber() const { return lineNumber_; }

private:
    std::istream &in_;
    std::uint64_t lineNumber_ = 0;
};

// Performs an action other than `dump` on the catalogue page alone (the
// whole window: script/run.h). Throws ActionError for an action the page
// cannot perform and NumberError when a handler fails.
void Perform(TForm_Main &form, const Action &action);

} // namespace drivolan
