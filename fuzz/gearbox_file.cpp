// The reader of the own-gearbox file on any bytes, with a round trip through
// its writer. A text is read or refused with a store error that names the
// file, never anything else (a library error, a crash, a stack overflow);
// the message of a text that is UTF-8 is UTF-8. What was read is written,
// and the written text reads back as the same gearboxes and writes again as
// the same text, every member kept; the gearboxes alone, written by the
// writer of new files, read back as themselves.
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"
#include "compare/store.h"
#include "stores/utf8.h"

using namespace drivolan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    GearboxFile file;
    try {
        file = GearboxFile::Parse(text, "gearboxes.json");
    } catch (const StoreError &e) {
        if (!e.message().starts_with("gearboxes.json: "))
            fuzz::Fault("a message that does not name the file:", e.message());
        if (IsUtf8(text) && !IsUtf8(e.message()))
            fuzz::Fault("a message that is not UTF-8:", e.message());
        return 0;
    }
    std::string written;
    try {
        written = file.text();
        const GearboxFile again = GearboxFile::Parse(written, "written");
        if (again.gearboxes() != file.gearboxes())
            fuzz::Fault("the written file reads as other gearboxes:", written);
        if (again.text() != written)
            fuzz::Fault("the written file writes as another text:", again.text());
        if (ParseGearboxes(GearboxesJson(file.gearboxes()), "new") != file.gearboxes())
            fuzz::Fault("the gearboxes written alone read back as others:", written);
    } catch (const StoreError &e) {
        fuzz::Fault("a file that was read cannot be written and read again:", e.message());
    }
    return 0;
}
