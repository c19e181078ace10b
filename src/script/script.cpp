#include "script/script.h"

#include <charconv>
#include <istream>
#include <system_error>
#include <vector>

#include "core/events.h"

namespace drivolan {
namespace {

[[noreturn]] void bad(std::uint64_t lineNumber, const std::string &what) {
    throw ScriptError("line " + std::to_string(lineNumber) + ": " + what);
}

// Splits a line into words; a word may be a quoted string.
std::vector<std::string> words(std::string_view line, std::uint64_t lineNumber) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            return out;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\'))
                        bad(lineNumber, "bad escape in a quoted text");
                    word += line[i++];
                } else {
                    word += c;
                }
            }
            if (!closed)
                bad(lineNumber, "unterminated quoted text");
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                bad(lineNumber, "text after a closing quote");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"')
                    bad(lineNumber, "a quote inside a bare word");
                word += line[i++];
            }
        }
        out.push_back(std::move(word));
    }
}

int indexOf(const std::string &number, std::uint64_t lineNumber) {
    int index = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (ec != std::errc() || end != number.data() + number.size())
        bad(lineNumber, "'" + number + "' is not an item index");
    return index;
}

} // namespace

std::string_view VerbName(Action::Verb verb) {
    static constexpr std::string_view kNames[] = {
        "type",      "pick", "click",      "select",      "focus",          "page",
        "separator", "dump", "open-found", "add-compare", "relatives-found"};
    return kNames[static_cast<int>(verb)];
}

std::optional<Action> ParseLine(std::string_view line, std::uint64_t lineNumber) {
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#')
        return std::nullopt;
    std::vector<std::string> w = words(line, lineNumber);
    const std::string &verb = w[0];
    const auto expect = [&](std::size_t count) {
        if (w.size() != count + 1)
            bad(lineNumber, "'" + verb + "' takes " + std::to_string(count) + " argument" +
                                (count == 1 ? "" : "s"));
    };
    Action action;
    if (verb == "type" || verb == "pick") {
        expect(2);
        action.verb = verb == "type" ? Action::Verb::Type : Action::Verb::Pick;
        action.name = w[1];
        action.text = w[2];
    } else if (verb == "click" || verb == "focus") {
        expect(1);
        action.verb = verb == "click" ? Action::Verb::Click : Action::Verb::Focus;
        action.name = w[1];
    } else if (verb == "select") {
        expect(2);
        action.verb = Action::Verb::Select;
        action.name = w[1];
        action.index = indexOf(w[2], lineNumber);
    } else if (verb == "open-found" || verb == "relatives-found") {
        expect(1);
        action.verb = verb == "open-found" ? Action::Verb::OpenFound : Action::Verb::RelativesFound;
        action.index = indexOf(w[1], lineNumber);
    } else if (verb == "add-compare") {
        if (w.size() < 3)
            expect(2);
        action.verb = Action::Verb::AddCompare;
        action.name = w[1];
        action.index = indexOf(w[2], lineNumber);
        for (std::size_t i = 3; i < w.size(); ++i)
            action.more.push_back(indexOf(w[i], lineNumber));
    } else if (verb == "page") {
        expect(2);
        action.verb = Action::Verb::Page;
        action.name = w[1];
        action.text = w[2];
    } else if (verb == "separator") {
        expect(1);
        if (w[1].size() != 1)
            bad(lineNumber, "a decimal separator is one character");
        action.verb = Action::Verb::Separator;
        action.name = w[1];
    } else if (verb == "dump") {
        // The catalogue page, or the page named.
        if (w.size() == 2 && (w[1] == kDumpFind || w[1] == kDumpCompare || w[1] == kDumpPerform ||
                              w[1] == kDumpTyres))
            action.text = w[1];
        else if (w.size() != 1)
            bad(lineNumber, "'dump' takes no argument, or 'find', 'compare', 'perform' or 'tyres'");
        action.verb = Action::Verb::Dump;
    } else {
        bad(lineNumber, "unknown verb '" + verb + "'");
    }
    return action;
}

bool ScriptReader::next(std::string &line) {
    line.clear();
    std::streambuf *in = in_.rdbuf();
    if (!in)
        return false;
    try {
        using Traits = std::streambuf::traits_type;
        bool any = false;
        for (Traits::int_type c = in->sbumpc(); !Traits::eq_int_type(c, Traits::eof());
             c = in->sbumpc()) {
            any = true;
            if (c == '\n')
                break;
            if (line.size() == kMaxLineBytes)
                bad(lineNumber_ + 1,
                    "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
            line += Traits::to_char_type(c);
        }
        if (!any)
            return false;
    } catch (const std::system_error &e) {
        throw ScriptError("cannot read the script" +
                          (lineNumber_ ? " after line " + std::to_string(lineNumber_) : "") + ": " +
                          e.code().message());
    }
    if (++lineNumber_ == 1 && line.starts_with("\xEF\xBB\xBF"))
        line.erase(0, 3);
    return true;
}

void Perform(TForm_Main &form, const Action &action) {
    switch (action.verb) {
    case Action::Verb::Type:
        return TypeText(form, action.name, action.text);
    case Action::Verb::Pick:
        return PickItem(form, action.name, action.text);
    case Action::Verb::Click:
        return ClickControl(form, action.name);
    case Action::Verb::Select:
        return SelectItem(form, action.name, action.index);
    case Action::Verb::Focus:
        return MoveFocus(form, action.name);
    case Action::Verb::Page:
        return ShowPage(form, action.name, action.text);
    case Action::Verb::Separator:
        return ChangeSeparator(form, action.name[0]);
    case Action::Verb::Dump:
        return;
    case Action::Verb::OpenFound:
    case Action::Verb::AddCompare:
    case Action::Verb::RelativesFound:
        throw ActionError("the catalogue page alone has neither a finder nor a comparison");
    }
}

} // namespace drivolan
