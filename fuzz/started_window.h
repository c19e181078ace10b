// A started window for the fuzzers that drive the whole window. One window is
// started per process; before each input the working window is made a copy of
// it. The built-in tables are shared read-only by both, so a copy is cheap.
#pragma once

#include <cstring>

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
        window_ = pristine_;
        return window_;
    }

    const TForm_Main &pristine() const { return pristine_; }

private:
    TForm_Main pristine_;
    TForm_Main window_;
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

} // namespace drivolan::fuzz
