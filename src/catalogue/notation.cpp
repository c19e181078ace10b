/*
 * Parses the compact text of a block into the rows of its table and stops at the first breach of
 * the notation. Scanner cuts a list into records of tokens; fillRows numbers the entries and hands
 * each to FamilyFill or VehicleFill together with the scanner of the full list. Vehicle rows copy
 * cells from family rows, so the family tables must be filled first. Faults travel as DataError up
 * to fillFamily and fillVehicle, which put the table code in front; rows written before a fault
 * stay written.
 */
#include "catalogue/notation.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace drivolan::catalogue {
namespace {

// Must keep the order of TableKey, whose values index this array: JB1 is 5 in both. A code out of
// place would mislabel messages and make vehicle rows copy from the wrong table.
constexpr std::array<std::string_view, kTableCount> kTableCodes{
    "JB0",  "JB2",  "JB4",  "JA3",  "JA5",  "JB1",  "JB3",  "JB5",  "JC5", "JC7", "JH1",
    "JH3",  "JR5",  "NG7",  "NG9",  "UN1",  "UN5",  "UN7",  "ND0",  "ND4", "PA0", "PF6",
    "PK4",  "TL4",  "TL8",  "X40",  "X48",  "X53",  "X57",  "XA0",  "X56", "XG0", "X54",
    "X53C", "XA0H", "XZ0K", "JA0C", "JA1F", "EF0H", "CB1A", "DZ1N",
};
// Bounds the search in familyTable, so a vehicle row cannot copy from another vehicle table. It
// has to grow with each family added before X40.
constexpr int kFamilyCount = 25; // the family tables come first in key order

constexpr std::string_view kInFull = "in full below";
constexpr std::string_view kIndexOnly = "index only";
// The closing blank is part of the text, so the group letter stands directly behind it.
constexpr std::string_view kRowOfGroup = "the row of group ";

// A fault in a block; turned into the CatalogueFault that the fill throws.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

// The length must match exactly: "56" and "0056" both fail where three digits are wanted.
bool isDigits(std::string_view text, std::size_t count) {
    if (text.size() != count)
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// The tooth-count texts of the catalogue: "39/11", "34/9 " or "35/9".
bool isToothCounts(std::string_view t) {
    // The length is tested first, so the characters read after it exist. A closing blank as in
    // "34/9 " can come just from a quoted text, because a bare word ends at a blank.
    if (t.size() < 4 || t.size() > 5 || !isDigit(t[0]) || !isDigit(t[1]) || t[2] != '/' ||
        !isDigit(t[3]))
        return false;
    return t.size() == 4 || isDigit(t[4]) || t[4] == ' ';
}

enum class Kind { Word, Quoted, Note };

// The text is a view into the block's own text, without the quotes or brackets, so the block must
// outlive the token.
struct Token {
    Kind kind = Kind::Word;
    std::string_view text;
};

// The fields of one entry of a list, and its text for messages.
struct Record {
    // The longest valid record, a full row of a six-speed family, has 10 fields. The spare places
    // let a slightly overlong record reach the count checks and their clearer messages.
    static constexpr int kMaxTokens = 12;
    std::array<Token, kMaxTokens> tokens{};
    // Tokens at or beyond this count may be left over from an earlier record, so test the count
    // before reading them.
    int count = 0;
    std::string_view text;
};

std::string_view trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\n'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n'))
        t.remove_suffix(1);
    return t;
}

// Splits one list of a block into records: entries separated by commas (where
// line breaks are blanks) or lines (where blank lines are skipped). Within a
// record, fields are bare words, "quoted texts" or (notes).
class Scanner {
public:
    Scanner(std::string_view text, char separator) : text_(text), separator_(separator) {}

    // Reads the next record; false when the list is used up.
    bool next(Record &record) {
        // Goes round again just for line lists, to pass over blank lines; in a comma list an empty
        // record throws.
        for (;;) {
            skipBlanks();
            // A comma at the very end leaves expectRecord_ set, so the scan goes on, finds no
            // field and reports an empty entry. A list that is empty from the start simply has no
            // records.
            if (pos_ == text_.size() && !expectRecord_)
                return false;
            const std::size_t start = pos_;
            record.count = 0;
            for (;;) {
                skipBlanks();
                if (pos_ == text_.size()) {
                    expectRecord_ = false;
                    break;
                }
                if (text_[pos_] == separator_) {
                    ++pos_;
                    // After "000 A 58/15," another entry is owed, whereas a line break may well be
                    // the last character of a list.
                    expectRecord_ = separator_ == ',';
                    break;
                }
                if (record.count == Record::kMaxTokens)
                    throw DataError("too many fields in \"" + recordText(start) + "\"");
                record.tokens[record.count++] = token(start);
            }
            record.text = trim(text_.substr(start, pos_ - start));
            // The slice runs up to pos_, which already stands behind the separator, so the
            // separator is taken off here.
            if (record.text.ends_with(separator_))
                record.text = trim(record.text.substr(0, record.text.size() - 1));
            if (record.count > 0) {
                last_ = record.text;
                return true;
            }
            if (separator_ == ',')
                throw DataError("empty entry after \"" + std::string(last_) + "\"");
        }
    }

private:
    // In a line list the line break is the separator and so no blank; in a comma list entries may
    // run over several lines.
    bool isBlank(char c) const { return c == ' ' || c == '\t' || (c == '\n' && separator_ != c); }

    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }

    Token token(std::size_t recordStart) {
        const char open = text_[pos_];
        if (open == '"' || open == '(') {
            const char close = open == '"' ? '"' : ')';
            // A quoted text or note ends on its own line and within its record.
            const std::size_t end =
                text_.find_first_of(std::string{close, '\n', separator_}, pos_ + 1);
            if (end == std::string_view::npos || text_[end] != close)
                throw DataError(std::string("unclosed ") + open + " in \"" +
                                recordText(recordStart) + "\"");
            Token t{open == '"' ? Kind::Quoted : Kind::Note,
                    text_.substr(pos_ + 1, end - pos_ - 1)};
            pos_ = end + 1;
            return t;
        }
        // next() calls this at neither a blank, a separator nor the end, so the word has at least
        // one character and the scan moves forward. A word also stops at a quote or bracket, which
        // begins a field of its own.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != separator_ &&
               text_[pos_] != '"' && text_[pos_] != '(')
            ++pos_;
        return {Kind::Word, text_.substr(start, pos_ - start)};
    }

    // The record from `start` up to the next separator, for messages.
    std::string recordText(std::size_t start) const {
        const std::size_t end = std::min(text_.find(separator_, start), text_.size());
        return std::string(trim(text_.substr(start, end - start)));
    }

    std::string_view text_;
    char separator_;
    std::size_t pos_ = 0;
    bool expectRecord_ = false; // a comma was read, so another entry must follow
    std::string_view last_;
};

// Counts one more row of a table; a table holds at most 255.
int nextRow(int &row) {
    // The counter starts at 0 and is raised before use, so the first entry lands in row 1.
    if (++row > GearString::kRows)
        throw DataError("more than " + std::to_string(GearString::kRows) + " rows");
    return row;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool isNote(const Token &t, std::string_view note) {
    return t.kind == Kind::Note && t.text == note;
}

std::string_view ratio(const Token &t) {
    // Quoted texts are accepted as well as words, because that is how a ratio with a closing blank
    // is written.
    if ((t.kind != Kind::Word && t.kind != Kind::Quoted) || !isToothCounts(t.text))
        throw DataError("not a tooth-count ratio: " + quoted(t.text));
    return t.text;
}

// A ratio, or "-" for an empty cell.
std::string_view ratioOrEmpty(const Token &t) {
    // The dash must be a bare word; a quoted "-" goes on to ratio() and is refused.
    if (t.kind == Kind::Word && t.text == "-")
        return {};
    return ratio(t);
}

// The texts of one table row, columns 0 to 10; columns 2 and 10 stay empty.
struct RowTexts {
    std::string group;
    std::string index;
    // Gears that a family lacks stay empty views: a four-speed row fills the first four places and
    // leaves columns 7 and 8 blank.
    std::array<std::string_view, 6> gears{};
    std::string_view finalDrive;
};

// An empty view may carry a null pointer, which must not reach the copy.
void setCell(std::string &cell, std::string_view text) {
    if (text.empty())
        cell.clear();
    else
        cell.assign(text);
}

// Sets each of the columns 0 to 10, so nothing an earlier row text held survives: group, index, an
// empty cell, gears in 3 to 8, final drive in 9 and an empty cell.
void writeRow(GearString &table, int row, const RowTexts &texts) {
    table.at(0, row) = texts.group;
    table.at(1, row) = texts.index;
    table.at(2, row).clear();
    for (int g = 0; g < 6; ++g)
        setCell(table.at(3 + g, row), texts.gears[g]);
    setCell(table.at(9, row), texts.finalDrive);
    table.at(10, row).clear();
}

// Fills a block's rows in stored order, each from its entry and, where the
// entry is marked, from the next line of the full list; a full row that no
// entry marks is a fault.
template <typename FillRow>
void fillRows(std::string_view rowsText, std::string_view fullText, FillRow fillRow) {
    Scanner rows(rowsText, ',');
    Scanner full(fullText, '\n');
    Record record;
    int row = 0;
    // Both scanners keep their own place, so the marked entries must take the full rows in the
    // same order. Table rows after the last entry are not touched.
    while (rows.next(record))
        fillRow(nextRow(row), record, full);
    if (full.next(record))
        throw DataError("no row is marked for the full row " + quoted(record.text));
}

// Checks the row number that opens a full row against the marker's place.
void expectRowNumber(const Token &t, int row, const std::string &index) {
    // Compared as text, so "07" does not match row 7.
    if (t.kind != Kind::Word || t.text != std::to_string(row))
        throw DataError("the full row " + quoted(t.text) + " stands where row " +
                        std::to_string(row) + " (" + index + ") is marked");
}

void expectIndex(const Token &t, const std::string &index) {
    // The index has to be quoted and equal to the last blank. For a four-speed family in a vehicle
    // table that includes the leading one, as in " JB0 009".
    if (t.kind != Kind::Quoted || t.text != index)
        throw DataError("the full row for " + quoted(index) + " names " + quoted(t.text));
}

// Fills one family table from one block. The sets are read before the rows that look them up, and
// the check for unused sets has to wait until the last row is done. The counters start at zero and
// are not reset, so an object serves for a single run.
class FamilyFill {
public:
    FamilyFill(GearString &table, const FamilyBlock &block)
        : table_(table), block_(block), code_(tableCode(block.key)) {}

    void run() {
        // The gear arrays have six places and are filled up to this number, so the check must
        // precede readSets.
        if (block_.gears < 4 || block_.gears > 6)
            throw DataError("gears must be 4, 5 or 6");
        readSets();
        fillRows(block_.rows, block_.full, [this](int row, const Record &entry, Scanner &full) {
            fillRow(row, entry, full);
        });
        // A set is marked as used by entries that name it; a full row with the same group letter
        // does not count.
        for (int s = 0; s < setCount_; ++s)
            if (!sets_[s].used)
                throw DataError("gear set " + std::string(sets_[s].name) + " is not used");
    }

private:
    struct GearSet {
        std::string_view name;
        std::array<std::string_view, 6> gears{};
        bool used = false;
    };

    void readSets() {
        Scanner lines(block_.sets, '\n');
        Record record;
        while (lines.next(record)) {
            // next() returns true just for records with at least one field, so the first token is
            // present.
            const Token &name = record.tokens[0];
            const bool letter = name.text.size() == 1 && isCapital(name.text[0]);
            // A number must be the next in line: after two sets the third has to be called "3".
            // The first set decides between letters and numbers, and a set of the other sort is
            // then refused.
            const bool number = name.text == std::to_string(setCount_ + 1);
            if (name.kind != Kind::Word || !(letter || number) ||
                (setCount_ > 0 && letter != lettered_))
                throw DataError("bad gear set name " + quoted(name.text) +
                                " (letters, or numbers 1, 2, 3 ... in order)");
            if (letter && findSet(name.text) != nullptr)
                throw DataError("gear set " + std::string(name.text) + " defined twice");
            // Tested before the ratios are read, so that no token left over from a longer line is
            // taken for a gear.
            if (record.count != 1 + block_.gears)
                throw DataError("gear set " + std::string(name.text) + " needs " +
                                std::to_string(block_.gears) + " ratios");
            // Must come before the slot is taken, as it guards the write into the fixed array.
            if (setCount_ == static_cast<int>(sets_.size()))
                throw DataError("more than " + std::to_string(sets_.size()) + " gear sets");
            lettered_ = letter;
            GearSet &set = sets_[setCount_++];
            set.name = name.text;
            for (int g = 0; g < block_.gears; ++g)
                set.gears[g] = ratio(record.tokens[1 + g]);
        }
    }

    // The pointer stays good for the life of this object, since the sets lie in an array that does
    // not move.
    GearSet *findSet(std::string_view name) {
        for (int s = 0; s < setCount_; ++s)
            if (sets_[s].name == name)
                return &sets_[s];
        return nullptr;
    }

    std::string indexText(const Token &t) const {
        // A bare number gets the family code in front: 056 in the JB3 block becomes "JB3 056". A
        // quoted index is taken whole and may not be empty, which familyRow relies on to find the
        // end of a table.
        if (t.kind == Kind::Word && isDigits(t.text, 3))
            return std::string(code_) + " " + std::string(t.text);
        if (t.kind == Kind::Quoted && !t.text.empty())
            return std::string(t.text);
        throw DataError("bad index " + quoted(t.text));
    }

    void fillRow(int row, const Record &record, Scanner &full) {
        RowTexts texts;
        texts.index = indexText(record.tokens[0]);
        // The shape of the entry selects the case. An "index only" entry has no group, gears or
        // final drive, so writeRow blanks those cells.
        if (record.count == 2 && isNote(record.tokens[1], kIndexOnly)) {
            writeRow(table_, row, texts);
        } else if (record.count == 2 && isNote(record.tokens[1], kInFull)) {
            fillFullRow(row, texts, full);
        } else if (record.count == 3 && record.tokens[1].kind == Kind::Word) {
            GearSet *set = findSet(record.tokens[1].text);
            if (set == nullptr)
                throw DataError("unknown gear set in \"" + std::string(record.text) + "\"");
            useSet(*set);
            // The letter is stored with a blank on each side, the three-character form that
            // familyRow compares against.
            if (lettered_)
                texts.group = " " + std::string(set->name) + " ";
            texts.gears = set->gears;
            texts.finalDrive = ratio(record.tokens[2]);
            writeRow(table_, row, texts);
        } else {
            throw DataError("expected index, set and final drive in \"" + std::string(record.text) +
                            "\"");
        }
    }

    // Numbered sets are numbered in order of first use.
    void useSet(GearSet &set) {
        // With set 1 alone used so far, firstUses_ is 1, so the next new set must be "2" and a
        // first use of "3" is a fault. Lettered sets may come in any order, and using a set again
        // does not move the count.
        if (!set.used && !lettered_ && set.name != std::to_string(firstUses_ + 1))
            throw DataError("gear set " + std::string(set.name) + " is used before set " +
                            std::to_string(firstUses_ + 1));
        if (!set.used)
            ++firstUses_;
        set.used = true;
    }

    void fillFullRow(int row, RowTexts &texts, Scanner &full) {
        Record record;
        if (!full.next(record))
            throw DataError("no full row for " + quoted(texts.index));
        // Row number, group, index and final drive are the four fixed fields, so a five-speed row
        // needs nine and its final drive is token 8.
        if (record.count != 4 + block_.gears)
            throw DataError("the full row \"" + std::string(record.text) + "\" needs " +
                            std::to_string(4 + block_.gears) + " fields");
        expectRowNumber(record.tokens[0], row, texts.index);
        const Token &group = record.tokens[1];
        if (group.kind != Kind::Word ||
            !(group.text == "-" || (group.text.size() == 1 && isCapital(group.text[0]))))
            throw DataError("bad group " + quoted(group.text) + " in the full row of " +
                            texts.index);
        if (group.text != "-")
            texts.group = " " + std::string(group.text) + " ";
        expectIndex(record.tokens[2], texts.index);
        for (int g = 0; g < block_.gears; ++g)
            texts.gears[g] = ratioOrEmpty(record.tokens[3 + g]);
        texts.finalDrive = ratioOrEmpty(record.tokens[3 + block_.gears]);
        writeRow(table_, row, texts);
    }

    GearString &table_;
    const FamilyBlock &block_;
    std::string_view code_;
    std::array<GearSet, 26> sets_{};
    int setCount_ = 0;
    bool lettered_ = false;
    int firstUses_ = 0;
};

// Fills one vehicle table, mostly by copying from the family tables in the same GearTables; table_
// refers to an element of tables_.
class VehicleFill {
public:
    VehicleFill(GearTables &tables, const VehicleBlock &block)
        : tables_(tables), block_(block), table_(table(tables, block.key)) {}

    void run() {
        fillRows(block_.rows, block_.full, [this](int row, const Record &entry, Scanner &full) {
            fillRow(row, entry, full);
        });
    }

private:
    void fillRow(int row, const Record &record, Scanner &full) {
        const Token &code = record.tokens[0];
        // With a single field the code stands in for the number, so no leftover token is read; the
        // count test then rejects the entry.
        const Token &number = record.count > 1 ? record.tokens[1] : code;
        if (record.count < 2 || record.count > 3 || code.kind != Kind::Word ||
            code.text.size() != 3 || number.kind != Kind::Word || !isDigits(number.text, 3))
            throw DataError("expected a family code and an index number in \"" +
                            std::string(record.text) + "\"");
        const std::string index = std::string(code.text) + " " + std::string(number.text);
        RowTexts texts;
        // Indexes of the four-speed families are set off by one leading blank.
        const bool fourSpeed = code.text == "JB0" || code.text == "JB2" || code.text == "JB4";
        // The blank goes into the stored text alone. The family row is looked up by index, without
        // it, as family tables store that form.
        texts.index = fourSpeed ? " " + index : index;

        std::string_view group;
        if (record.count == 3) {
            const Token &note = record.tokens[2];
            if (isNote(note, kInFull)) {
                fillFullRow(row, texts, full);
                return;
            }
            // Exactly one character must follow the fixed words: "the row of group A" gives the
            // group "A". A letter that no row carries is caught in familyRow.
            if (note.kind != Kind::Note || !note.text.starts_with(kRowOfGroup) ||
                note.text.size() != kRowOfGroup.size() + 1)
                throw DataError("unknown note in \"" + std::string(record.text) + "\"");
            group = note.text.substr(kRowOfGroup.size());
        }
        const GearString &family = familyTable(code.text, index);
        const int source = familyRow(family, index, group);
        // Columns 0 and 1 are left out of the copy, because the group stays empty here and the
        // index may need its leading blank.
        for (int c = 2; c <= 10; ++c)
            table_.at(c, row) = family.at(c, source);
        table_.at(0, row).clear();
        table_.at(1, row) = texts.index;
    }

    const GearString &familyTable(std::string_view code, const std::string &index) const {
        for (int k = 0; k < kFamilyCount; ++k)
            if (kTableCodes[k] == code)
                return tables_[k];
        throw DataError(index + " has no family table; write its row in full");
    }

    // The one family row with this index (and group letter, when given).
    static int familyRow(const GearString &family, const std::string &index,
                         std::string_view group) {
        int found = 0;
        int matches = 0;
        // Family rows run without gaps from row 1, so the first empty index ends the table. The
        // search goes on after a match in order to count repeats, as an index in two groups must
        // be told apart by a note.
        for (int r = 1; r <= GearString::kRows && !family.at(1, r).empty(); ++r) {
            const std::string &g = family.at(0, r);
            // The stored group is " A ", so its middle character is compared with the letter from
            // the note. Without a note, rows of every group match.
            if (family.at(1, r) == index &&
                (group.empty() || (g.size() == 3 && g.substr(1, 1) == group))) {
                found = found == 0 ? r : found;
                ++matches;
            }
        }
        if (matches == 0)
            throw DataError(index + (group.empty() ? "" : " group " + std::string(group)) +
                            " is not in its family table");
        if (matches > 1)
            throw DataError(index + " occurs " + std::to_string(matches) +
                            " times in its family table; name the group");
        return found;
    }

    void fillFullRow(int row, RowTexts &texts, Scanner &full) {
        Record record;
        if (!full.next(record))
            throw DataError("no full row for " + quoted(texts.index));
        // Row number, index, six gears and final drive, with no group field. The count is the same
        // for every family, so a five-speed row writes "-" for 6th gear.
        if (record.count != 9)
            throw DataError("the full row \"" + std::string(record.text) + "\" needs 9 fields");
        expectRowNumber(record.tokens[0], row, texts.index);
        expectIndex(record.tokens[1], texts.index);
        for (int g = 0; g < 6; ++g)
            texts.gears[g] = ratioOrEmpty(record.tokens[2 + g]);
        texts.finalDrive = ratioOrEmpty(record.tokens[8]);
        writeRow(table_, row, texts);
    }

    GearTables &tables_;
    const VehicleBlock &block_;
    GearString &table_;
};

CatalogueFault failure(TableKey key, const DataError &e) {
    return CatalogueFault(std::string(tableCode(key)) + ": " + e.what());
}

} // namespace

std::string_view tableCode(TableKey key) {
    return kTableCodes[static_cast<int>(key)];
}

void fillFamily(GearString &table, const FamilyBlock &block) {
    try {
        FamilyFill(table, block).run();
    } catch (const DataError &e) {
        throw failure(block.key, e);
    }
}

void fillVehicle(GearTables &tables, const VehicleBlock &block) {
    try {
        VehicleFill(tables, block).run();
    } catch (const DataError &e) {
        throw failure(block.key, e);
    }
}

} // namespace drivolan::catalogue
