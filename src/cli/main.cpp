// drivolan-cli: the headless window on the command line.
//   list                 the categories and their entries
//   show ENTRY [options] one entry's results as text, CSV or JSON
//   chart GEARBOX...     the gear chart of indexes of any families and own gearboxes
//   chart ENTRY INDEX... the gear chart of some rows of one entry
//   gearbox ...          the user's own gearboxes (cli/gearbox.h)
//   replay [FILE]        a script of user actions, with JSON dumps of the state
//   find [TEXT] [options] gearboxes by index, ratios or measured speeds (cli/find.cpp)
#include <CLI/CLI.hpp>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "cli/find.h"
#include "cli/gearbox.h"
#include "core/events.h"
#include "core/locale.h"

namespace {

// The chart picture module: in the private library folder of the installed
// program, or beside the program in the build tree. Both are found from the
// program's own place, never from the working folder or the environment.
std::string chartModulePath(const std::filesystem::path &program) {
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path installed = folder / DRIVOLAN_MODULE_DIR / "drivolan_chart_png.so";
    const std::filesystem::path built = folder / "drivolan_chart_png.so";
    std::error_code error;
    return (std::filesystem::exists(installed, error) || !std::filesystem::exists(built, error)
                ? installed
                : built)
        .lexically_normal()
        .string();
}

// The chart's picture comes from a module loaded only here, so that the other
// commands start without loading Qt.
std::string writeChartPicture(const drivolan::Chart &chart, const std::string &path) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "cannot find the program's folder: " + error.message();
    const std::string module = chartModulePath(program);
    void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::string("this build draws no pictures: ") + dlerror();
    using Write = bool (*)(const drivolan::Chart *, const char *);
    const auto write = reinterpret_cast<Write>(dlsym(handle, "drivolan_write_chart_png"));
    // The module stays loaded: Qt keeps state until the process ends.
    if (!write || !write(&chart, path.c_str()))
        return "cannot write '" + path + "'";
    return {};
}

using drivolan::IsUsableSeparator;

// A decimal separator option: one character that can separate digits.
char separatorFrom(const std::string &text, char fallback) {
    if (text.empty())
        return fallback;
    return text[0];
}

std::string checkSeparator(const std::string &text) {
    if (text.size() != 1 || !IsUsableSeparator(text[0]))
        return "a decimal separator is one character other than a digit, a sign, E or a blank";
    return {};
}

} // namespace

int main(int argc, char **argv) {
    CLI::App app{"Drivolan: gear ratios, road speeds and tyre geometry of manual gearboxes",
                 "drivolan-cli"};
    app.set_version_flag("--version", "drivolan-cli v20120808");
    app.require_subcommand(1);
    const char localeSeparator = drivolan::LocaleDecimalSeparator();

    app.add_subcommand("list", "Print the four categories and their entries");

    drivolan::ShowOptions show;
    std::string showSeparator;
    CLI::App *showCommand = app.add_subcommand("show", "Print one entry's results");
    showCommand->add_option("ENTRY", show.entry, "A list entry or its key, such as X57 or jb3")
        ->required();
    showCommand->add_option("--rpm", show.rpm, "Engine speed")->capture_default_str();
    showCommand->add_option("--tyre-a", show.tyreA, "Tyre A as W/P/R, e.g. 195/50R15")
        ->capture_default_str();
    showCommand->add_option("--tyre-b", show.tyreB, "Tyre B as W/P/R")->capture_default_str();
    showCommand->add_flag("--default-tyre", show.defaultTyre,
                          "Tyres A and B become the entry's default tyre");
    const std::map<std::string, int> ratios{
        {"gear-ratio", 0}, {"gear-number", 1}, {"absolute-ratio", 2}};
    showCommand->add_option("--ratio", show.ratio, "gear-ratio, gear-number or absolute-ratio")
        ->transform(CLI::CheckedTransformer(ratios));
    const std::map<std::string, int> speeds{{"km/h", 0}, {"m/s", 1}, {"mph", 2}};
    showCommand->add_option("--speed", show.speed, "km/h, m/s or mph")
        ->transform(CLI::CheckedTransformer(speeds));
    const std::map<std::string, int> lengths{{"cm", 0}, {"in", 1}, {"mm", 2}};
    showCommand->add_option("--length", show.length, "cm, in or mm")
        ->transform(CLI::CheckedTransformer(lengths));
    showCommand
        ->add_option("--sort", show.sort,
                     "Sort key: 0 to 14 or its caption, such as \"1-st Gear Speed\"")
        ->capture_default_str();
    showCommand->add_flag("--descending", show.descending, "Descending order");
    showCommand->add_option("--decimal-separator", showSeparator, "Default: the user's locale")
        ->check(checkSeparator);
    showCommand->add_option("--format", show.format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}))
        ->capture_default_str();

    drivolan::ChartOptions chart;
    std::string chartSeparator;
    CLI::App *chartCommand = app.add_subcommand(
        "chart", "Print the gear chart of some rows of one entry: speed lines, upshifts, "
                 "cruising rpm and spread");
    std::vector<std::string> chartNames;
    chartCommand
        ->add_option("GEARBOX", chartNames,
                     "Up to eight index keys of any families (\"JB1 023\") and names of your "
                     "own gearboxes; or an entry (a list entry or its key, such as jb3) "
                     "followed by index keys of its table")
        ->required();
    chartCommand->add_option("--data-dir", chart.dataDir, "The folder of your gearboxes' file");
    chartCommand->add_option("--rpm", chart.show.rpm, "Engine speed")->capture_default_str();
    chartCommand->add_option("--tyre-a", chart.show.tyreA, "Tyre A as W/P/R, e.g. 195/50R15")
        ->capture_default_str();
    chartCommand->add_option("--tyre-b", chart.show.tyreB, "Tyre B as W/P/R")
        ->capture_default_str();
    chartCommand->add_option("--speed", chart.show.speed, "km/h, m/s or mph")
        ->transform(CLI::CheckedTransformer(speeds));
    chartCommand->add_option("--decimal-separator", chartSeparator, "Default: the user's locale")
        ->check(checkSeparator);
    chartCommand->add_option("--format", chart.format, "csv, json or png")
        ->check(CLI::IsMember({"csv", "json", "png"}))
        ->capture_default_str();
    chartCommand->add_option("--output", chart.output, "The picture file of --format png");
    chartCommand->add_flag("--full-lines", chart.fullLines,
                           "Draw each gear from standstill, not as a shift plot");

    drivolan::GearboxOptions gearbox;
    CLI::App *gearboxCommand = drivolan::AddGearboxCommand(app, gearbox);

    std::string replayFile;
    std::string replaySeparator;
    CLI::App *replayCommand =
        app.add_subcommand("replay", "Perform a script of user actions and print dumps");
    replayCommand->add_option("FILE", replayFile, "The script; standard input when not given");
    replayCommand->add_option("--decimal-separator", replaySeparator, "Default: the user's locale")
        ->check(checkSeparator);

    drivolan::FindOptions find;
    std::string findSeparator;
    CLI::App *findCommand = drivolan::AddFindCommand(app, find);
    findCommand->add_option("--decimal-separator", findSeparator, "Default: the user's locale")
        ->check(checkSeparator);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (app.got_subcommand("list"))
        return drivolan::RunList(std::cout);
    if (app.got_subcommand(showCommand)) {
        show.separator = separatorFrom(showSeparator, localeSeparator);
        return drivolan::RunShow(show, std::cout, std::cerr);
    }
    if (app.got_subcommand(gearboxCommand))
        return drivolan::RunGearbox(gearbox, std::cout, std::cerr);
    if (app.got_subcommand(chartCommand)) {
        // An entry first and index keys of its table after it, or gearboxes
        // of any families.
        if (chartNames.size() >= 2 && drivolan::FindEntry(chartNames.front())) {
            chart.show.entry = chartNames.front();
            chart.indexes.assign(chartNames.begin() + 1, chartNames.end());
        } else {
            chart.gearboxes = chartNames;
        }
        chart.show.separator = separatorFrom(chartSeparator, localeSeparator);
        return drivolan::RunChart(chart, std::cout, std::cerr, writeChartPicture);
    }
    if (app.got_subcommand(findCommand)) {
        find.separator = separatorFrom(findSeparator, localeSeparator);
        return drivolan::RunFind(find, std::cout, std::cerr);
    }
    const char separator = separatorFrom(replaySeparator, localeSeparator);
    if (replayFile.empty() || replayFile == "-")
        return drivolan::RunReplay(std::cin, std::cout, std::cerr, separator);
    std::ifstream script(replayFile, std::ios::binary);
    if (!script) {
        std::cerr << "drivolan-cli replay: cannot open '" << replayFile << "'\n";
        return 2;
    }
    return drivolan::RunReplay(script, std::cout, std::cerr, separator);
}
