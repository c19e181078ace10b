/*
 * Runs a script from a stream against a fresh window and writes its output line by line. Store and
 * script errors end in status 2, a failed write in 1.
 */
#include <istream>
#include <ostream>

#include "cli/commands.h"
#include "script/run.h"

namespace drivolan {

int RunReplay(std::istream &in, std::ostream &out, std::ostream &err, char separator,
              const std::string &dataDir) {
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(dataDir);
    } catch (const StoreError &e) {
        err << "drivolan-cli replay: " << e.message() << '\n';
        return 2;
    }
    // Set ahead of StartWindow, so start-up and script both run with it.
    window->catalogue.DecimalSeparator = separator;
    const ScriptOutput output{[&out](const std::string &line, std::uint64_t) {
        out << line << '\n';
        return static_cast<bool>(out);
    }};
    try {
        if (StartWindow(*window, output)) {
            ScriptReader script(in);
            RunScript(*window, script, output);
        }
    } catch (const ScriptError &e) {
        // Lines already produced go out ahead of the message.
        out.flush();
        err << "drivolan-cli replay: " << e.message() << '\n';
        return 2;
    }
    // A failed write ends the replay; the caller reports it.
    return out ? 0 : 1;
}

} // namespace drivolan
