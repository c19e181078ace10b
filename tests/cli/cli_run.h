// Runs drivolan-cli from the outside, as a shell would, in a temporary folder
// of its own that is removed afterwards.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "temp_folder.h"

namespace drivolan::testing_support {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script goes to standard input; `output` is the shell redirection of
// standard output (by default a file that becomes `out`), such as ">/dev/full"
// or ">&-" for a closed one. `prefix` runs before the program in the same
// shell, such as "ulimit -f 4;".
inline CliRun cli(const std::string &arguments, const std::string &script = "",
                  const std::string &output = "", const std::string &prefix = "") {
    const TempFolder folder;
    const std::string base = folder.file("run");
    std::ofstream(base + ".in", std::ios::binary) << script;
    const std::string command = prefix + " LC_ALL=C " + DRIVOLAN_CLI + " " + arguments + " <" +
                                base + ".in " + (output.empty() ? ">" + base + ".out" : output) +
                                " 2>" + base + ".err";
    CliRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadWholeFile(base + ".out");
    run.err = ReadWholeFile(base + ".err");
    return run;
}

} // namespace drivolan::testing_support
