/*
 * Turns the program's arguments into the run of one subcommand. addCommands registers the options,
 * and CLI11 writes their values straight into the fields of one Commands object, which therefore
 * has to stay in place until the chosen command has run. RunCommandLine parses, answers an unknown
 * word or a usage error with status 2, and then settles what parsing leaves open: the decimal
 * separator, the gearbox data folder and the meaning of the chart's names. It hands the options to
 * the Run function of the command that was given. For replay, the input stream is opened here
 * first.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <istream>
#include <memory>
#include <string>
#include <unistd.h>

#include "cli/chart_module.h"
#include "cli/commands.h"
#include "cli/find.h"
#include "cli/gearbox.h"
#include "cli/perform.h"
#include "cli/tyres.h"
#include "compare/store.h"
#include "core/events.h"
#include "core/locale.h"
#include "drivolan_version.h"
#include "script/script.h"
#include "script/streams.h"

namespace drivolan {
namespace {

// A decimal separator option: one character that can separate digits.
char separatorFrom(const std::string &text, char fallback) {
    // checkSeparator lets through one-character texts alone, so an empty text here means that the
    // option was not given.
    if (text.empty())
        return fallback;
    return text[0];
}

// A CLI11 validator accepts a value by returning an empty string; other text is the error message.
// The size counts bytes, so a separator that takes two bytes in UTF-8 is refused as well.
std::string checkSeparator(const std::string &text) {
    if (text.size() != 1 || !IsUsableSeparator(text[0]))
        return "a decimal separator is one character other than a digit, a sign, E or a blank";
    return {};
}

// ReadTyreSize is called just to see whether it throws. Its result is dropped, and the option
// keeps the text as typed.
std::string checkTyre(const std::string &text) {
    try {
        ReadTyreSize(text);
    } catch (const GrammarError &) {
        return std::string(kTyreSizeForm);
    }
    return {};
}

// The options that `show` and `chart` share.
void addEntryOptions(CLI::App &command, ShowOptions &show, std::string &separator) {
    // capture_default_str copies the field's present value into the help text, so the initializers
    // of ShowOptions are both the defaults and what --help prints.
    command.add_option("--rpm", show.rpm, "Engine speed")->capture_default_str();
    command.add_option("--tyre-a", show.tyreA, "Tyre A as W/P/R, e.g. 195/50R15")
        ->capture_default_str()
        ->check(checkTyre);
    command.add_option("--tyre-b", show.tyreB, "Tyre B as W/P/R")
        ->capture_default_str()
        ->check(checkTyre);
    // The transformer replaces the word by its number before CLI11 converts it to int: "mph"
    // becomes 2. The numbers must agree with the meanings noted at ShowOptions::speed.
    const std::map<std::string, int> speeds{{"km/h", 0}, {"m/s", 1}, {"mph", 2}};
    command.add_option("--speed", show.speed, "km/h, m/s or mph")
        ->transform(CLI::CheckedTransformer(speeds));
    // The text goes to a string of its own, not to show.separator, because the default depends on
    // the locale and is filled in after parsing by separatorFrom.
    command.add_option("--decimal-separator", separator, "Default: the user's locale")
        ->check(checkSeparator);
}

// Targets of the parsed options and handles to the subcommands. CLI11 keeps references to these
// fields, so the object must not be copied or moved once addCommands has run. The pointers are not
// owned here; the CLI::App they come from owns what they point to.
struct Commands {
    CLI::App *show = nullptr;
    CLI::App *chart = nullptr;
    CLI::App *replay = nullptr;
    // Kept so that runReplay can ask whether FILE was given: replayPath is empty both without it
    // and with an explicit "".
    CLI::Option *replayFile = nullptr;
    std::string unknown; // a first word that names no command
    ShowOptions showOptions;
    std::string showSeparator;
    ChartOptions chartOptions;
    std::string chartSeparator;
    std::string replayPath;
    std::string replaySeparator;
    std::string replayDataDir;
    // The names as typed; RunCommandLine sorts them into an entry with its indexes or a list of
    // gearboxes.
    std::vector<std::string> chartNames;
    CLI::App *gearbox = nullptr;
    GearboxOptions gearboxOptions;
    CLI::App *find = nullptr;
    FindOptions findOptions;
    std::string findSeparator;
    CLI::App *perform = nullptr;
    CLI::App *rank = nullptr;
    // Bound to both perform and rank. They can share it because one run accepts exactly one
    // subcommand.
    PerformOptions performOptions;
    CLI::App *tyres = nullptr;
    TyresOptions tyresOptions;
    CLI::App *engine = nullptr;
    CLI::App *car = nullptr;
    ProfileOptions engineOptions, carOptions;
};

// The usage line of the program itself names the command word, which the
// hidden catch-all for unknown commands would otherwise print as "[]".
class UsageFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App *app, std::string name) const override {
        if (app->get_parent() == nullptr)
            return "Usage: " + name + " [OPTIONS] COMMAND [ARGS]...\n";
        return CLI::Formatter::make_usage(app, std::move(name));
    }
};

// Registers the subcommands and binds their options to the fields of `c`; nothing is run here. A
// new subcommand also needs its own branch in RunCommandLine.
void addCommands(CLI::App &app, Commands &c) {
    app.formatter(std::make_shared<UsageFormatter>());
    app.set_version_flag("--version", std::string("drivolan-cli ") + kVersionText);
    // Exactly one subcommand is required, which is what lets RunCommandLine test them one after
    // another.
    app.require_subcommand(1);
    // A word that names no command lands here, to be named in the message.
    app.add_option("COMMAND", c.unknown)->group("");

    // No handle is kept for this one, as it has no options; RunCommandLine asks for it by name.
    app.add_subcommand("list", "Print the four categories and their entries");

    ShowOptions &show = c.showOptions;
    c.show = app.add_subcommand("show", "Print one entry's results");
    c.show->add_option("ENTRY", show.entry, "A list entry or its key, such as X57 or jb3")
        ->required();
    addEntryOptions(*c.show, show, c.showSeparator);
    c.show->add_flag("--default-tyre", show.defaultTyre,
                     "Tyres A and B become the entry's default tyre");
    const std::map<std::string, int> ratios{
        {"gear-ratio", 0}, {"gear-number", 1}, {"absolute-ratio", 2}};
    c.show->add_option("--ratio", show.ratio, "gear-ratio, gear-number or absolute-ratio")
        ->transform(CLI::CheckedTransformer(ratios));
    const std::map<std::string, int> lengths{{"cm", 0}, {"in", 1}, {"mm", 2}};
    c.show->add_option("--length", show.length, "cm, in or mm")
        ->transform(CLI::CheckedTransformer(lengths));
    c.show
        ->add_option("--sort", show.sort,
                     "Sort key: 0 to 14 or its caption, such as \"1-st Gear Speed\"")
        ->capture_default_str();
    c.show->add_flag("--descending", show.descending, "Descending order");
    c.show->add_option("--format", show.format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}))
        ->capture_default_str();

    ChartOptions &chart = c.chartOptions;
    c.chart = app.add_subcommand(
        "chart", "Print the gear chart of some rows of one entry or of gearboxes of any "
                 "families: speed lines, upshifts, cruising rpm and spread");
    c.chart
        ->add_option("GEARBOX", c.chartNames,
                     "Up to eight index keys of any families (\"JB1 023\") and names of your "
                     "own gearboxes; or an entry (a list entry or its key, such as jb3) "
                     "followed by index keys of its table")
        ->required();
    c.chart->add_option("--data-dir", chart.dataDir, "The folder of your gearboxes' file");
    addEntryOptions(*c.chart, chart.show, c.chartSeparator);
    c.chart->add_option("--format", chart.format, "csv, json, png or svg")
        ->check(CLI::IsMember({"csv", "json", "png", "svg"}))
        ->capture_default_str();
    c.chart->add_option("--output", chart.output,
                        "The picture file of --format png or svg (svg: standard output "
                        "without it)");
    c.chart->add_flag("--full-lines", chart.fullLines,
                      "Draw each gear from standstill, not as a shift plot");
    // A vector option would otherwise go on taking the words after its first value. With one value
    // per --shift, `--shift 1=5500 "JB1 023"` leaves "JB1 023" to GEARBOX.
    c.chart
        ->add_option("--shift", chart.shifts,
                     "GEAR=RPM: shift up out of this gear at this engine speed, not at --rpm "
                     "(repeat for each gear, such as --shift 1=5500 --shift 2=6000)")
        ->allow_extra_args(false);
    c.chart->add_option("--circumference-a", chart.circumferenceA,
                        "MM: the rolling circumference of tyre A measured by rolling the car one "
                        "turn of the wheel, in place of the tyre's own");
    c.chart->add_option("--circumference-b", chart.circumferenceB, "MM: the same for tyre B");

    c.gearbox = AddGearboxCommand(app, c.gearboxOptions);

    c.replay = app.add_subcommand("replay", "Perform a script of user actions and print dumps");
    c.replayFile = c.replay->add_option(
        "FILE", c.replayPath,
        "The script; standard input when it is - or not given. A line holds at most " +
            std::to_string(kMaxLineBytes) + " bytes");
    c.replay->add_option("--decimal-separator", c.replaySeparator, "Default: the user's locale")
        ->check(checkSeparator);
    c.replay->add_option("--data-dir", c.replayDataDir,
                         "The folder of your gearboxes' file; without it the comparison has "
                         "none of your gearboxes");

    c.find = AddFindCommand(app, c.findOptions);
    c.find->add_option("--decimal-separator", c.findSeparator, "Default: the user's locale")
        ->check(checkSeparator);

    c.perform = AddPerformCommand(app, c.performOptions);
    c.rank = AddRankCommand(app, c.performOptions);

    c.tyres = AddTyresCommand(app, c.tyresOptions);
    c.tyres
        ->add_option("--decimal-separator", c.tyresOptions.separatorText,
                     "Default: the user's locale")
        ->check(checkSeparator);
    // The flag tells the two profile commands apart, false for engine and true for car.
    // RunCommandLine must pass the same value to RunProfile.
    c.engine = AddProfileCommand(app, false, c.engineOptions);
    c.car = AddProfileCommand(app, true, c.carOptions);
}

// Names the word that is no command and lists the commands.
int unknownCommand(const CLI::App &app, const std::string &word, std::ostream &err) {
    err << "drivolan-cli: unknown command '" << word << "'; the commands are:";
    const char *separator = " ";
    // With a filter, get_subcommands returns the registered subcommands that pass it; without one
    // it would return those that were parsed. Hence the filter that accepts everything.
    for (const CLI::App *command : app.get_subcommands([](const CLI::App *) { return true; })) {
        err << separator << command->get_name();
        separator = ", ";
    }
    err << "\nRun with --help for more information.\n";
    return 2;
}

// Runs the script from standard input or from a file. The data folder is settled before the script
// is opened, so a bad folder ends with status 2 and none of the script performed.
int runReplay(const Commands &c, char separator, std::ostream &out, std::ostream &err) {
    // Stays empty without --data-dir, which RunReplay takes as having no gearboxes of the user's
    // own.
    std::string dataDir;
    if (!c.replayDataDir.empty()) {
        try {
            dataDir = DataFolder(c.replayDataDir).string();
        } catch (const StoreError &e) {
            err << "drivolan-cli replay: " << e.message() << '\n';
            return 2;
        }
    }
    if (c.replayFile->count() == 0 || c.replayPath == "-") {
        DescriptorInput input(STDIN_FILENO);
        std::istream in(&input);
        return RunReplay(in, out, err, separator, dataDir);
    }
    // A missing FILE was dealt with above, so an empty path here was given explicitly.
    if (c.replayPath.empty()) {
        err << "drivolan-cli replay: the script's file name is empty (- reads standard input)\n";
        return 2;
    }
    const int descriptor = ::open(c.replayPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        err << "drivolan-cli replay: cannot open '" << c.replayPath
            << "': " << std::generic_category().message(errno) << '\n';
        return 2;
    }
    DescriptorInput input(descriptor);
    std::istream in(&input);
    // The status is held in a variable so that the descriptor opened above can be closed after the
    // script has been read. Standard input, in the branch above, is left open.
    const int status = RunReplay(in, out, err, separator, dataDir);
    ::close(descriptor);
    return status;
}

} // namespace

int RunCommandLine(int argc, char **argv, std::ostream &out, std::ostream &err) {
    CLI::App app{"Drivolan: gear ratios, road speeds and tyre geometry of manual gearboxes",
                 "drivolan-cli"};
    Commands c;
    addCommands(app, c);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // The catch-all may have taken a word before the parse failed, for instance for want of a
        // subcommand. Naming that word tells the user more than CLI11's own message.
        if (!c.unknown.empty())
            return unknownCommand(app, c.unknown, err);
        // CLI11 reports --help and --version as exceptions too, with exit code 0. Its various
        // other codes are reduced to 2, the status of a usage error.
        return app.exit(e, out, err) == 0 ? 0 : 2;
    }
    // The parse can also succeed with an unknown word, as in `foo list`, where foo goes to the
    // catch-all and list is a valid command. Nothing is run then.
    if (!c.unknown.empty())
        return unknownCommand(app, c.unknown, err);

    const char localeSeparator = LocaleDecimalSeparator();
    if (app.got_subcommand("list"))
        return RunList(out);
    if (app.got_subcommand(c.show)) {
        c.showOptions.separator = separatorFrom(c.showSeparator, localeSeparator);
        return RunShow(c.showOptions, out, err);
    }
    if (app.got_subcommand(c.gearbox)) {
        // The data folder is settled first: there must be one, and a folder.
        try {
            c.gearboxOptions.dataDir = DataFolder(c.gearboxOptions.dataDir).string();
        } catch (const StoreError &e) {
            err << "drivolan-cli gearbox " << c.gearboxOptions.action << ": " << e.message()
                << '\n';
            return 2;
        }
        return RunGearbox(c.gearboxOptions, out, err);
    }
    if (app.got_subcommand(c.chart)) {
        // An entry first and index keys of its table after it, or gearboxes
        // of any families.
        ChartOptions &chart = c.chartOptions;
        // An entry needs at least one index after it. `jb3 "JB3 010"` gives the entry jb3 and one
        // index, while `jb3` alone goes to the gearboxes, as do names whose first is no entry.
        if (c.chartNames.size() >= 2 && FindEntry(c.chartNames.front())) {
            chart.show.entry = c.chartNames.front();
            chart.indexes.assign(c.chartNames.begin() + 1, c.chartNames.end());
        } else {
            chart.gearboxes = c.chartNames;
        }
        c.chartOptions.show.separator = separatorFrom(c.chartSeparator, localeSeparator);
        return RunChart(c.chartOptions, out, err, WriteChartPicture);
    }
    if (app.got_subcommand(c.perform))
        return RunPerform(c.performOptions, out, err);
    if (app.got_subcommand(c.rank))
        return RunRank(c.performOptions, out, err);
    if (app.got_subcommand(c.tyres)) {
        c.tyresOptions.separator = separatorFrom(c.tyresOptions.separatorText, localeSeparator);
        return RunTyres(c.tyresOptions, out, err);
    }
    if (app.got_subcommand(c.engine))
        return RunProfile(false, c.engineOptions, out, err);
    if (app.got_subcommand(c.car))
        return RunProfile(true, c.carOptions, out, err);
    if (app.got_subcommand(c.find)) {
        c.findOptions.separator = separatorFrom(c.findSeparator, localeSeparator);
        return RunFind(c.findOptions, out, err);
    }
    // Replay is what remains, since one subcommand is required and the others are tested above. A
    // command without a branch of its own would end up here.
    return runReplay(c, separatorFrom(c.replaySeparator, localeSeparator), out, err);
}

} // namespace drivolan
