// A started window for the fuzzers that drive the whole window. One window is
// started per process; before each input the working window is made a copy of
// it. The built-in tables are shared read-only by both, so a copy is cheap.
// The Find and Compare pages of the working window start new for each input.
#pragma once

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/window.h"
#include "calc/number.h"
#include "core/form.h"

namespace drivolan::fuzz {

class StartedWindow {
public:
    StartedWindow() {
        pristine_.FormCreate();
        pristine_.FormShow();
    }

    // The window as after start-up and first show.
    TForm_Main &fresh() {
        whole_.catalogue = pristine_;
        return whole_.catalogue;
    }

    // The whole window as after start-up and first show: the catalogue as
    // fresh() leaves it, the Find and Compare pages new and following it.
    Window &freshWindow() {
        fresh();
        whole_.ResetPages();
        return whole_;
    }

    const TForm_Main &pristine() const { return pristine_; }

private:
    TForm_Main pristine_;
    Window whole_;
};

// True for the three messages that a handler may fail with, the first naming
// the whole text of one of the boxes that hold numbers. what() is a C string,
// so a text with a NUL byte is compared up to it.
inline bool IsHandlerMessage(const TForm_Main &form, const char *what) {
    if (what == kInvalidOperation || what == kDivisionByZero)
        return true;
    for (const Combo c : {Combo::Width, Combo::Profile, Combo::Wheel, Combo::Width_2,
                          Combo::Profile_2, Combo::Wheel_2, Combo::rpm})
        if (std::strcmp(what, NotANumberMessage(form.text(c)).c_str()) == 0)
            return true;
    return false;
}

// True for an error line of a replay: a handler's message as the error box
// words it, a change of the comparison refused, or what the Performance page
// refuses.
// A text as a dump line carries it: bytes that are no UTF-8 replaced.
inline std::string AsDumped(const std::string &text) {
    return nlohmann::json::parse(
               nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        .get<std::string>();
}

inline bool IsErrorLine(const TForm_Main &form, const std::string &message) {
    for (const std::string_view what : {kInvalidOperation, kDivisionByZero})
        if (message == ErrorBoxText(what))
            return true;
    for (const Combo c : {Combo::Width, Combo::Profile, Combo::Wheel, Combo::Width_2,
                          Combo::Profile_2, Combo::Wheel_2, Combo::rpm})
        if (message == AsDumped(ErrorBoxText(NotANumberMessage(form.text(c)))))
            return true;
    for (const char *start : {"The comparison holds up to eight gearboxes",
                              "Already compared: ", "A gearbox with an empty name was not added."})
        if (message.starts_with(start))
            return true;
    // The Performance page's, without a data folder for engines and cars.
    for (const char *start :
         {"The catalogue cannot be ranked yet: ",
          "Select the gearboxes to add in the ranking first.",
          "there is no data folder to keep engines in", "there is no data folder to keep cars in",
          "type a name for the engine first", "type a name for the car first"})
        if (message.starts_with(start))
            return true;
    return false;
}

} // namespace drivolan::fuzz
