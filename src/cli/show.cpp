/*
 * Finds a gearbox entry, loads it into a form without a screen and prints the outcome as aligned
 * text, CSV or a JSON line. StartEntry does the main work: it checks the entry, the sort key and
 * both tyre sizes, then creates the form, fills its boxes and selects the entry as a user would.
 * RunShow prints only after that has succeeded, so a refused request leaves the output stream
 * untouched. Names and sort captions are compared without regard to case.
 */
#include <algorithm>
#include <cctype>
#include <ostream>
#include <vector>

#include "calc/number.h"
#include "cli/commands.h"
#include "core/form.h"
#include "order/order.h"
#include "script/dump.h"
#include "script/grid_csv.h"

namespace drivolan {
namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may give.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Without a blank, find returns npos and the whole text is the key.
std::string_view keyOf(const Entry &entry) {
    return entry.listEntry.substr(0, entry.listEntry.find(' '));
}

void printText(std::ostream &out, const TForm_Main &form) {
    out << form.Label_Gearbox_Model << '\n' << form.Label_Lubricant_Capacity << "\n\n";
    // The empty first caption stands over the row labels A, B and Diff.; the others must keep the
    // order of the tyre figures, since they are matched by position alone.
    static constexpr const char *captions[] = {
        "",         "Wheel Diameter", "Profile Height", "Tire Diameter",
        "Circumf.", "Rolling Radius", "Tire Height",    "Rolling Circumf."};
    std::vector<std::vector<std::string>> panel(
        1, std::vector<std::string>(std::begin(captions), std::end(captions)));
    const std::pair<const char *, const std::array<std::string, kTyreFigureCount> *> tyreRows[] = {
        {"A", &form.tyreFields.a}, {"B", &form.tyreFields.b}, {"Diff.", &form.tyreFields.diff}};
    for (const auto &[label, fields] : tyreRows) {
        std::vector<std::string> line{label};
        line.insert(line.end(), fields->begin(), fields->end());
        panel.push_back(std::move(line));
    }
    PrintAligned(out, panel);
    out << '\n';
    PrintAligned(out, VisibleGridRows(form.G));
}

} // namespace

// Rows of texts in columns as wide as their widest text, two blanks apart.
void PrintAligned(std::ostream &out, const std::vector<std::vector<std::string>> &rows) {
    std::vector<std::size_t> widths;
    for (const auto &row : rows) {
        // Rows may differ in length. The vector only grows, and a new column starts at width 0.
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size())
                line.append(widths[c] - row[c].size() + 2, ' ');
        }
        // Empty cells at the end of a row would leave padding behind. For a line of blanks only,
        // find_last_not_of gives npos, npos + 1 wraps to 0 and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

// The full list text, matched exactly, wins over a key matched without case, and the first entry
// in table order wins among equal keys. Returns null when neither fits. The pointer leads into
// kEntries, which StartEntry needs to work out the entry's index.
const Entry *FindEntry(std::string_view name) {
    for (const Entry &entry : kEntries)
        if (entry.listEntry == name)
            return &entry;
    const std::string wanted = lower(name);
    for (const Entry &entry : kEntries)
        if (lower(keyOf(entry)) == wanted)
            return &entry;
    return nullptr;
}

// One or two digits are taken as a number and never tried as a caption: \"07\" gives 7, and a
// number of kSortKeyCount or more gives -1. The length limit also keeps std::stoi from
// overflowing.
int FindSortKey(std::string_view name) {
    if (name.size() <= 2 && !name.empty() &&
        std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int key = std::stoi(std::string(name));
        return key < kSortKeyCount ? key : -1;
    }
    for (int key = 0; key < kSortKeyCount; ++key)
        if (lower(kSortCaptions[key]) == lower(name))
            return key;
    return -1;
}

int RunList(std::ostream &out) {
    for (const Category &category : kCategories) {
        out << category.text << '\n';
        for (const Entry &entry : category.entries)
            out << "  " << entry.listEntry << '\n';
    }
    return 0;
}

// Returns 0 with the form loaded, 2 for an entry, sort key or tyre size that cannot be used, and 1
// for a number error raised while the form is filled or the entry loaded. The reason goes to
// `err`.
int StartEntry(TForm_Main &form, const ShowOptions &options, std::string_view command,
               std::ostream &err) {
    const Entry *entry = FindEntry(options.entry);
    if (!entry) {
        err << "drivolan-cli " << command << ": unknown entry '" << options.entry << "'";
        const std::string wanted = lower(options.entry);
        std::vector<std::string_view> close;
        for (const Entry &candidate : kEntries) {
            const std::string text = lower(candidate.listEntry);
            // Close means that the entry's text contains what was typed, that what was typed
            // contains the key, or that both begin with the same two characters. Empty input is
            // kept out because every text contains the empty string.
            if (!wanted.empty() && (text.find(wanted) != std::string::npos ||
                                    wanted.find(lower(keyOf(candidate))) != std::string::npos ||
                                    lower(keyOf(candidate)).substr(0, 2) == wanted.substr(0, 2)))
                close.push_back(candidate.listEntry);
        }
        if (!close.empty()) {
            err << "; close matches:";
            for (const std::string_view text : close)
                err << "\n  " << text;
        }
        err << "\n(run 'drivolan-cli list' for every entry)\n";
        return 2;
    }
    const int sortKey = FindSortKey(options.sort);
    if (sortKey < 0) {
        err << "drivolan-cli " << command << ": unknown sort key '" << options.sort
            << "' (a number from 0 to 14 or a caption such as \"1-st Gear Speed\")\n";
        return 2;
    }
    form.DecimalSeparator = options.separator;
    // Width, profile and wheel of tyre A, then of tyre B: the order of tyreBoxes below. Both sizes
    // are read before FormCreate, so a bad one is refused early.
    std::string texts[6];
    try {
        TyreSize a = ReadTyreSize(options.tyreA), b = ReadTyreSize(options.tyreB);
        texts[0] = std::move(a.width), texts[1] = std::move(a.profile),
        texts[2] = std::move(a.wheel);
        texts[3] = std::move(b.width), texts[4] = std::move(b.profile),
        texts[5] = std::move(b.wheel);
    } catch (const GrammarError &) {
        err << "drivolan-cli " << command << ": " << kTyreSizeForm << '\n';
        return 2;
    }
    try {
        // The boxes are filled after these two calls, so the options have the last word over
        // anything the calls put there.
        form.FormCreate();
        form.FormShow();
        const Combo tyreBoxes[] = {Combo::Width,   Combo::Profile,   Combo::Wheel,
                                   Combo::Width_2, Combo::Profile_2, Combo::Wheel_2};
        for (int i = 0; i < 6; ++i)
            form.combo(tyreBoxes[i]).Text = texts[i];
        form.combo(Combo::rpm).Text = options.rpm;
        form.radio(Radio::GearRatio_GearRatioNumber).ItemIndex = options.ratio;
        form.radio(Radio::km_h_m_s).ItemIndex = options.speed;
        form.radio(Radio::cm_in_mm).ItemIndex = options.length;
        form.radio(Radio::Sort).ItemIndex = sortKey;
        form.radio(Radio::AD).ItemIndex = options.descending ? 1 : 0;
        // The entry's category fills the entry list; the entry is then chosen
        // from it. With --default-tyre the list holds the focus and the box is
        // ticked, so the load applies the entry's default tyre.
        const auto index = static_cast<std::size_t>(entry - kEntries.data());
        for (std::size_t c = 0; c < kCategories.size(); ++c) {
            // Each category's entries are a stretch of kEntries, so pointer differences give index
            // ranges: a category that starts at 10 and holds 5 entries covers 10 to 14.
            const auto first =
                static_cast<std::size_t>(kCategories[c].entries.data() - kEntries.data());
            if (index < first || index >= first + kCategories[c].entries.size())
                continue;
            form.combo(Combo::Vehicle_Gearbox).Text = kCategories[c].text;
            // The cases follow the order of kCategories; a change of that order must be made here
            // too.
            switch (c) {
            case 0:
                form.Append_Models();
                break;
            case 1:
                form.Append_Gearboxes();
                break;
            case 2:
                form.Append_Specific_Models();
                break;
            default:
                form.Append_Sport_Models();
                break;
            }
        }
        ComboBox &models = form.combo(Combo::Models);
        models.Text = entry->listEntry;
        form.CheckBox_Default_Tire_Size = true;
        form.focus = options.defaultTyre ? std::string(kComboNames[static_cast<int>(Combo::Models)])
                                         : std::string(kPageControl1);
        // Comes last, when tyres, engine speed, units, sorting, entry and focus are all in place
        // for the load.
        form.ComboBox_Models_Select();
    } catch (const NumberError &e) {
        err << ErrorBoxText(e.message()) << '\n';
        return 1;
    }
    return 0;
}

int RunShow(const ShowOptions &options, std::ostream &out, std::ostream &err) {
    TForm_Main form;
    if (const int status = StartEntry(form, options, "show", err))
        return status;
    if (options.format == "csv")
        out << GridCsv(form.G);
    else if (options.format == "json")
        out << DumpLine(Dump(form)) << '\n';
    else
        printText(out, form);
    return 0;
}

} // namespace drivolan
