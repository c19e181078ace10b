// The replay scripts of the record: generated here, the same on every
// platform and with every standard library, so that a build anywhere can be
// checked against the record made by another.
#pragma once

#include <string>
#include <vector>

namespace drivolan::record {

struct Script {
    std::string name;  // letters, digits, '-' and '_': also a file name
    std::string text;  // replay lines, each ending with a line break
    bool full = false; // the record keeps its whole output, not only digests
    // The window keeps its own gearboxes in a folder of its own that holds
    // OwnGearboxesFile() as its file at the start.
    bool ownGearboxes = false;
};

// The text of the own gearboxes' file of the scripts that have one.
const std::string &OwnGearboxesFile();

// The scripts of the Find and Compare pages (page_scripts.cpp).
void PageScripts(std::vector<Script> &out);

// Every entry of every category under every sort key and direction in each
// speed unit and ratio mode; the worked examples; seeded random sequences
// over every control; one window through every entry in turn with other
// engine speeds and length units, in each decimal separator. New scripts go
// at the end, so that the record's existing lines keep their places.
std::vector<Script> MakeScripts();

} // namespace drivolan::record
