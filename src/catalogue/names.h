// The texts a user writes to name a gearbox, a tyre or a gear: one grammar
// each, read here for every front end (the window, each command of
// drivolan-cli and the web page). A text that does not follow its grammar
// throws GrammarError with the message for the user.
#pragma once

#include <string>
#include <string_view>

#include "stores/message_error.h"

namespace drivolan {

class GrammarError : public MessageError {
public:
    using MessageError::MessageError;
};

// --- Index keys ------------------------------------------------------------------

// An index of the catalogue as a user names it: the key in any spelling
// (ComparableKey: "jb3010", "JB3-010", " JB3 010"), and, where an index stands
// in two groups of one table, its group letter after a blank: "JB3 020 D".
// A last word of one letter is read as the group only when the text before
// it is an index with a row of that group, and the whole text is no index.
struct IndexName {
    std::string key;   // comparable form: "JB3020"
    std::string group; // the group letter in capitals ("D"), or empty
};
IndexName ReadIndexName(std::string_view text);

// True when the text names an index of the built-in catalogue as
// ReadIndexName reads it: " jb3-010" and "JB3 020 D" are indexes.
bool IsIndexKey(std::string_view text);

// The name of a row of the catalogue as ReadIndexName reads it back: the key
// as given, with the row's group letter after a blank ("JB3 020 D") where the
// index stands in rows of two groups or more, so that those rows can be told
// apart wherever they meet; the key alone otherwise.
std::string IndexNameText(std::string_view key, std::string_view group);

// True when a row's index cell and group cell are the row that `name` names.
bool NamesRow(const IndexName &name, std::string_view keyCell, std::string_view groupCell);

// --- Tyre sizes ------------------------------------------------------------------

// The three texts of a tyre size, each without blanks around it.
struct TyreSize {
    std::string width, profile, wheel;
};
// "195/50 R15", "195/50R15", "195/50r15", "195/50/15" or "195/50 15". Whether
// each part is a number is for the reader of the numbers to say.
TyreSize ReadTyreSize(std::string_view text);

// --- Gears and ratios ------------------------------------------------------------

inline constexpr int kFinalDriveGear = 0;

// A forward gear: "1" to "6", or "1st", "2nd", "3rd", "4th", "5th", "6th", in any
// case. With `withFinal`, also the final drive: "final", "f" or "fd", read as
// kFinalDriveGear.
int ReadGearName(std::string_view text, bool withFinal);

struct GearAssignment {
    int gear = 0;      // 1 to 6, or kFinalDriveGear
    std::string ratio; // the text after "=", without blanks around it
};
// "GEAR=RATIO": "5=31/39", "5th=0.795", "final=59/14". The ratio is left to
// the ratio reader of the caller.
GearAssignment ReadGearAssignment(std::string_view text, bool withFinal);

// A ratio as a user writes it: tooth counts, the first over the second
// ("41/11"), or a decimal ("3.727", or "3,727" with a comma as the decimal
// separator). Blanks around the whole text are dropped; what each part holds
// is for the reader of the numbers to say. Throws GrammarError, naming
// `separator` in its example, for a text with an empty count or a second "/".
struct RatioWriting {
    std::string first;  // the decimal, or the first count
    std::string second; // the second count; empty for a decimal
    bool teeth = false; // written as tooth counts
};
RatioWriting ReadRatioWriting(std::string_view text, char separator);

// The message for a text that is not a ratio, with an example in `separator`.
std::string NotARatioMessage(std::string_view text, char separator);

} // namespace drivolan
