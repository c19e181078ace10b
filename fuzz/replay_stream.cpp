// Arbitrary bytes as the standard input of drivolan-cli replay, through the
// command's own stream loop (line counting, very long lines, bytes after the
// last line break). The first byte chooses the decimal separator. The command
// ends with status 0, or 2 and one message naming the line; every line it
// writes is an error object or a dump whose grid has 257 rows of 34 texts.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "checks.h"
#include "cli/commands.h"

using namespace drivolan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    // A ranking of the catalogue takes too long for one input (fuzz/replay.cpp).
    if (std::string_view(reinterpret_cast<const char *>(data), size).find("Button_Rank") !=
        std::string_view::npos)
        return 0;
    const char separator = data[0] & 1 ? ',' : '.';
    std::istringstream in(std::string(reinterpret_cast<const char *>(data) + 1, size - 1));
    std::ostringstream out, err;
    const int status = RunReplay(in, out, err, separator);
    const std::string message = err.str();
    if (status == 2) {
        if (message.rfind("drivolan-cli replay: line ", 0) != 0 || message.back() != '\n')
            fuzz::Fault("a script error that names no line:", message);
    } else if (status != 0) {
        fuzz::Fault("an exit status other than 0 and 2:", std::to_string(status));
    }
    fuzz::CheckOutput(out.str());
    return 0;
}
