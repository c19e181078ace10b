#include "cli/gearbox.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "compare/store.h"
#include "files/files.h"
#include "script/streams.h"

namespace drivolan {
namespace {

constexpr const char *kCommand = "drivolan-cli gearbox";

// A text of the file as `list` prints it: a name may hold any character,
// but no control byte (a line break included) reaches the output raw.
std::string listed(std::string_view text) {
    std::string out;
    for (const char c : TerminalText(text))
        out += c == '\n' ? std::string("\\x0a") : std::string(1, c);
    return out;
}

std::string ratiosText(const Gearbox &box) {
    std::string text;
    for (const std::string &ratio : box.gears)
        if (!ratio.empty())
            text += (text.empty() ? "" : " ") + ratio;
    return text;
}

// A slip in the options of `add`: the message says what is wrong.
class UsageError : public MessageError {
public:
    using MessageError::MessageError;
};

// The gearbox that `add` describes; throws UsageError.
Gearbox build(const GearboxOptions &options) {
    Gearbox box;
    box.name = options.name;
    box.own = true;
    if (!options.from.empty() && !options.ratios.empty())
        throw UsageError("give either --from INDEX or --ratios, not both");
    if (!options.from.empty()) {
        const auto base = FindCatalogueGearbox(options.from);
        if (!base)
            throw UsageError("the catalogue has no index '" + options.from + "'");
        box.gears = base->gears;
        box.finalDrive = base->finalDrive;
        box.base = base->name;
    } else if (!options.ratios.empty()) {
        if (options.ratios.size() > kMaxGears)
            throw UsageError("at most six gear ratios");
        for (std::size_t g = 0; g < options.ratios.size(); ++g) {
            const auto ratio = RatioFromUser(options.ratios[g]);
            if (!ratio)
                throw UsageError(
                    "gear " + std::to_string(g + 1) + ": '" + options.ratios[g] +
                    "' is not a ratio (a number such as 3.545 or tooth counts such as 39/11)");
            box.gears[g] = *ratio;
        }
        if (options.finalDrive.empty())
            throw UsageError("--ratios needs --final RATIO");
    } else {
        throw UsageError(
            "give --from INDEX (a catalogue index to start from) or --ratios R1 R2 ...");
    }
    for (const std::string &assignment : options.gears) {
        GearAssignment gear;
        try {
            gear = ReadGearAssignment(assignment, true);
        } catch (const GrammarError &) {
            throw UsageError("--gear takes N=RATIO with N from 1 to 6, 1st to 6th or final, not '" +
                             assignment + "'");
        }
        const auto ratio = RatioFromUser(gear.ratio);
        if (!ratio)
            throw UsageError("--gear " + assignment + ": not a ratio");
        if (gear.gear == kFinalDriveGear)
            box.finalDrive = *ratio;
        else
            box.gears[static_cast<std::size_t>(gear.gear - 1)] = *ratio;
    }
    if (!options.finalDrive.empty()) {
        const auto ratio = RatioFromUser(options.finalDrive);
        if (!ratio)
            throw UsageError("--final '" + options.finalDrive + "' is not a ratio");
        box.finalDrive = *ratio;
    }
    return box;
}

} // namespace

CLI::App *AddGearboxCommand(CLI::App &app, GearboxOptions &options) {
    CLI::App *command = app.add_subcommand("gearbox", "Manage your own gearboxes");
    command->require_subcommand(1);
    const auto dataDir = [&options](CLI::App *sub) {
        sub->add_option("--data-dir", options.dataDir,
                        "The folder of gearboxes.json (default: $XDG_DATA_HOME/drivolan or "
                        "~/.local/share/drivolan)");
        sub->callback([sub, &options] { options.action = sub->get_name(); });
    };
    dataDir(command->add_subcommand("list", "Print your gearboxes"));
    CLI::App *add = command->add_subcommand(
        "add", "Add a gearbox: a catalogue index with other ratios, or ratios of your own");
    add->add_option("NAME", options.name, "Its name, such as \"my JB3 4.21\"")->required();
    add->add_option("--from", options.from, "The catalogue index to start from, such as JB3 010");
    add->add_option("--gear", options.gears,
                    "Replace a gear: GEAR=RATIO, e.g. 5=31/41, 5th=0.756 or final=59/14");
    add->add_option("--ratios", options.ratios, "All forward gear ratios, first gear first");
    add->add_option("--final", options.finalDrive, "The final drive, e.g. 4.21 or 59/14");
    dataDir(add);
    CLI::App *remove = command->add_subcommand("remove", "Remove a gearbox");
    remove->add_option("NAME", options.name, "Its name")->required();
    dataDir(remove);
    CLI::App *exportCommand =
        command->add_subcommand("export", "Write your gearboxes as a file to share");
    exportCommand->add_option("FILE", options.file, "The file; standard output when not given");
    dataDir(exportCommand);
    CLI::App *importCommand =
        command->add_subcommand("import", "Add the gearboxes of an exported file");
    importCommand->add_option("FILE", options.file, "The file")->required();
    dataDir(importCommand);
    return command;
}

int RunGearbox(const GearboxOptions &options, std::ostream &out, std::ostream &err) {
    GearboxStore store(DataFolder(options.dataDir));
    store.load();
    const std::string command = std::string(kCommand) + " " + options.action;
    if (store.locked()) {
        err << command << ": " << store.problem()
            << "\nThe file is left as it is. Fix it, or move it away to start a new one "
               "(the window offers to do that).\n";
        return 2;
    }
    try {
        if (options.action == "list") {
            if (store.gearboxes().empty())
                out << "No gearboxes of your own in " << store.file().string() << "\n";
            for (const Gearbox &box : store.gearboxes()) {
                out << listed(box.name) << ": " << listed(ratiosText(box)) << ", final drive "
                    << listed(box.finalDrive);
                if (!box.base.empty())
                    out << " (from " << listed(box.base) << ")";
                out << "\n";
            }
        } else if (options.action == "add") {
            Gearbox box;
            try {
                box = build(options);
            } catch (const UsageError &e) {
                err << command << ": " << e.message() << "\n";
                return 2;
            }
            store.add(box);
            out << "Added \"" << box.name << "\": " << ratiosText(box) << ", final drive "
                << box.finalDrive << "\n";
        } else if (options.action == "remove") {
            store.remove(options.name);
            out << "Removed \"" << options.name << "\"\n";
        } else if (options.action == "export") {
            const std::string text = store.text();
            if (options.file.empty() || options.file == "-") {
                out << text;
            } else if (const Problem error = ReplaceFile(options.file, text)) {
                err << command << ": cannot write '" << options.file << "': " << *error << "\n";
                return 1;
            }
        } else if (options.action == "import") {
            const FileContent content = ReadFile(options.file, kMaxGearboxFileBytes);
            if (!content.problem.empty() || content.tooLarge) {
                err << command << ": cannot read '" << options.file << "': "
                    << (content.tooLarge
                            ? "it is larger than " + std::to_string(kMaxGearboxFileBytes >> 20) +
                                  " MiB, the most this program reads"
                            : content.problem)
                    << "\n";
                return 2;
            }
            out << "Imported " << store.import(content.text, options.file) << " gearboxes\n";
        }
    } catch (const StoreError &e) {
        err << command << ": " << e.message() << "\n";
        return 2;
    }
    return 0;
}

} // namespace drivolan
