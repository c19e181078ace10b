// The catalogue notation: the compact text form in which the built-in tables
// are written in the source, and the fill that turns it into table rows.
// catalogue.cpp describes the notation.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "stores/message_error.h"

namespace drivolan::catalogue {

// One gearbox family table.
struct FamilyBlock {
    TableKey key;
    int gears = 0;           // forward gears of every row: 4, 5 or 6
    std::string_view sets;   // one gear set a line: its name, then 1st to top gear
    std::string_view rows;   // the rows in stored order, separated by commas
    std::string_view full{}; // the rows marked "(in full below)", one a line
};

// One vehicle, specific-version or sport-version table.
struct VehicleBlock {
    TableKey key;
    std::string_view rows;   // the indexes in stored order, separated by commas
    std::string_view full{}; // the rows marked "(in full below)", one a line
};

// The key of a table as text: its family code ("JB0") or vehicle key ("X53C").
std::string_view tableCode(TableKey key);

// A fault in a block of the notation; the message names the table.
class CatalogueFault : public MessageError {
public:
    using MessageError::MessageError;
};

// Fills columns 0 to 10 of the rows that `block` lists into `table`. Throws
// CatalogueFault naming the table and the fault in the block.
void fillFamily(GearString &table, const FamilyBlock &block);

// Fills the vehicle table of `block` in `tables`. Rows that repeat a family row
// are copied from that family's table, which must already be filled. Throws
// CatalogueFault naming the table and the fault in the block.
void fillVehicle(GearTables &tables, const VehicleBlock &block);

} // namespace drivolan::catalogue
