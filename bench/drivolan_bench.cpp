// The speed budget of the core and of the command line, one benchmark for
// each figure:
//   SelectionPipeline/JB1   one run of the selection pipeline on the largest
//                           table, for each sort key and direction
//   Calculate_All/JB1       one run of the calculation chain with JB1 on show,
//                           for each speed unit and ratio mode
//   FormCreate              start-up of the window state: the controls, all 41
//                           tables filled and the first load
//   drivolan-cli/show_JB1_csv  the whole process `drivolan-cli show JB1 --format csv`
//   Find/<kind>             one search of the finder over every index: a lookup
//                           by a prefix, ratios, readings in two gears,
//                           relatives, readings in six gears and in one (the
//                           scoring of every index, the candidates and the
//                           reading to take next)
//   Perform/one             the performance model's run of one gearbox (JB1 175,
//                           a 55 kW engine in a 1000 kg car)
//   Perform/rank_all        every catalogue index ranked for that engine and car
// Every benchmark is repeated and reported by its median wall-clock time; a
// summary at the end sets the worst median of each against its budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/events.h"
#include "core/form.h"
#include "find/identify.h"
#include "perform/rank.h"

extern char **environ;

namespace drivolan {
namespace {

constexpr int kRepetitions = 9;

// The window state after start-up with "JB1 - 5 Gears" picked from the
// gearbox category, as a user does it (the entry list keeps the focus).
std::unique_ptr<TForm_Main> windowShowingJB1() {
    auto form = std::make_unique<TForm_Main>();
    form->FormCreate();
    form->FormShow();
    PickItem(*form, "ComboBox_Vehicle_Gearbox", "RENAULT Gearbox Models");
    PickItem(*form, "ComboBox_Models", "JB1 - 5 Gears");
    return form;
}

void SelectionPipeline(benchmark::State &state) {
    const auto form = windowShowingJB1();
    form->radio(Radio::Sort).ItemIndex = static_cast<int>(state.range(0));
    form->radio(Radio::AD).ItemIndex = static_cast<int>(state.range(1));
    for (auto _ : state) {
        form->ComboBox_Models_Select();
        benchmark::DoNotOptimize(form->G.at(1, 2).data());
    }
    if (form->G.RowCount != 184)
        state.SkipWithError("JB1 is not on show");
}

void CalculateAll(benchmark::State &state) {
    const auto form = windowShowingJB1();
    // Set the options without running the pipeline; the pipeline that a
    // change of option runs is measured above.
    form->radio(Radio::km_h_m_s).ItemIndex = static_cast<int>(state.range(0));
    form->radio(Radio::GearRatio_GearRatioNumber).ItemIndex = static_cast<int>(state.range(1));
    for (auto _ : state) {
        form->Calculate_All();
        benchmark::DoNotOptimize(form->G.at(11, 2).data());
    }
}

void FormCreate(benchmark::State &state) {
    for (auto _ : state) {
        auto form = std::make_unique<TForm_Main>();
        form->FormCreate();
        benchmark::DoNotOptimize(form->G.at(0, 0).data());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

void CliShowCsv(benchmark::State &state) {
    char program[] = DRIVOLAN_CLI;
    char show[] = "show";
    char entry[] = "JB1";
    char format[] = "--format";
    char csv[] = "csv";
    char *argv[] = {program, show, entry, format, csv, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start " DRIVOLAN_CLI);
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("drivolan-cli failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

// The finder's kinds of search, each over all indexes with many results.
void FindSearch(benchmark::State &state) {
    using namespace find;
    const GearboxIndex &index = GearboxIndex::BuiltIn();
    Query query;
    switch (state.range(0)) {
    case 0: // lookup: "jb" matches about half the catalogue
        query.index = "jb";
        break;
    case 1: // ratios: a common 1st gear and final drive within 3 %
        query.figures = {ReadFigure("1=41/11", Figure::kGear, '.'),
                         ReadFigure("final=4.067", Figure::kGear, '.')};
        query.tolerance = 3;
        break;
    case 2: // readings in two gears on a tyre
        query.circumference = ReadTyre("195/50 R15", '.');
        query.measurements = {ReadMeasurement("5=110@2900", '.'),
                              ReadMeasurement("4=90@3100", '.')};
        PrepareMeasurements(query);
        break;
    case 4: // readings in six gears
        query.circumference = ReadTyre("195/50 R15", '.');
        for (const char *reading :
             {"1=26@3000", "2=42@3000", "3=59@3000", "4=78@3000", "5=102@3000", "6=122@3000"})
            query.measurements.push_back(ReadMeasurement(reading, '.'));
        PrepareMeasurements(query);
        break;
    case 5: // one reading: the most candidates
        query.circumference = ReadTyre("195/50 R15", '.');
        query.measurements = {ReadMeasurement("1=15@2050", '.')};
        PrepareMeasurements(query);
        break;
    default:
        break;
    }
    const IndexedGearbox &jb1 = index.gearboxes()[100]; // a JB1 index
    for (auto _ : state) {
        if (state.range(0) == 3) {
            Relatives r = FindRelatives(index, jb1, 10);
            benchmark::DoNotOptimize(r.nearest.data());
        } else {
            std::vector<Match> matches = Search(index, query);
            benchmark::DoNotOptimize(matches.data());
            if (!query.measurements.empty()) {
                std::optional<NextReading> next = SuggestReading(matches, query);
                benchmark::DoNotOptimize(next);
            }
        }
    }
}

// A typical engine (55 kW at 5500 rpm, 140 N m at 3000 rpm) in a 1000 kg car.
perform::Model typicalModel() {
    perform::Engine engine;
    engine.torque = perform::StandardCurve(55, 5500, 140, 3000);
    perform::Car car;
    car.mass = 1000;
    car.dragArea = 0.65;
    car.rollingCircumference = perform::TyreCircumference("195", "50", "15");
    return perform::Model(engine, car);
}

void PerformOne(benchmark::State &state) {
    const perform::Model model = typicalModel();
    perform::GearSet box;
    for (const IndexedGearbox &g : GearboxIndex::BuiltIn().gearboxes())
        if (g.key == "JB1 175")
            box = perform::FromCatalogue(g)->box;
    for (auto _ : state) {
        perform::Report report = model.run(box);
        benchmark::DoNotOptimize(report.to100kmh);
    }
}

void PerformRankAll(benchmark::State &state) {
    const perform::Model model = typicalModel();
    const std::vector<perform::Candidate> candidates =
        perform::CatalogueCandidates(GearboxIndex::BuiltIn());
    for (auto _ : state) {
        std::vector<perform::Ranked> ranked =
            perform::Rank(model, candidates, perform::Figure::k0to100);
        benchmark::DoNotOptimize(ranked.data());
    }
    state.counters["gearboxes"] = static_cast<double>(candidates.size());
}

// The budget of each benchmark family, in milliseconds.
struct Budget {
    const char *name;
    double milliseconds;
    const char *what;
};
constexpr Budget kBudgets[] = {
    {"SelectionPipeline/JB1", 1.0, "selection pipeline on JB1, worst of 15 keys x 2 directions"},
    {"Calculate_All/JB1", 0.5, "Calculate_All with JB1, worst of 3 units x 3 ratio modes"},
    {"FormCreate", 2.0, "start-up of the window state (FormCreate)"},
    {"drivolan-cli/show_JB1_csv", 20.0, "drivolan-cli show JB1 --format csv, whole process"},
    {"Find", 0.2,
     "finder over every index, worst of lookup, ratios, relatives, readings in 1, 2 or 6 gears"},
    {"Perform/one", 2.0, "performance model, one gearbox (JB1 175)"},
    {"Perform/rank_all", 500.0, "performance model, every catalogue index ranked"},
};

void registerAll() {
    benchmark::RegisterBenchmark(kBudgets[0].name, SelectionPipeline)
        ->ArgsProduct({benchmark::CreateDenseRange(0, 14, 1), {0, 1}})
        ->ArgNames({"sort_key", "descending"})
        ->MinTime(0.05)
        ->UseRealTime();
    benchmark::RegisterBenchmark(kBudgets[1].name, CalculateAll)
        ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
        ->ArgNames({"speed_unit", "ratio_mode"})
        ->MinTime(0.05)
        ->UseRealTime();
    benchmark::RegisterBenchmark(kBudgets[2].name, FormCreate)->MinTime(0.1)->UseRealTime();
    benchmark::RegisterBenchmark(kBudgets[3].name, CliShowCsv)->MinTime(0.2)->UseRealTime();
    benchmark::RegisterBenchmark(kBudgets[4].name, FindSearch)
        ->DenseRange(0, 5, 1)
        ->ArgName("kind")
        ->MinTime(0.05)
        ->UseRealTime();
    benchmark::RegisterBenchmark(kBudgets[5].name, PerformOne)->MinTime(0.05)->UseRealTime();
    benchmark::RegisterBenchmark(kBudgets[6].name, PerformRankAll)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The console report, followed by a summary of the worst median of each
// family against its budget.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" ||
                run.error_occurred)
                continue;
            const double toMs = 1000 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Worst &worst = worst_[run.run_name.function_name];
            if (run.GetAdjustedRealTime() * toMs >= worst.wall) {
                worst.wall = run.GetAdjustedRealTime() * toMs;
                worst.cpu = run.GetAdjustedCPUTime() * toMs;
                worst.label = run.benchmark_name();
            }
        }
    }

    // The budget holds for the wall time, what the user waits. On a shared
    // machine that includes waiting for a core, which the CPU time leaves out
    // (for drivolan-cli the CPU time is only that of starting and waiting).
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-60s %12s %12s %10s\n", "budget row (worst median)", "wall", "cpu",
                    "budget");
        for (const Budget &budget : kBudgets) {
            const auto found = worst_.find(budget.name);
            if (found == worst_.end())
                continue;
            const Worst &worst = found->second;
            std::printf("%-60s %9.3f ms %9.3f ms %7.1f ms  %s\n", budget.what, worst.wall,
                        worst.cpu, budget.milliseconds,
                        worst.wall <= budget.milliseconds ? "met" : "MISSED");
            std::printf("  worst: %s\n", worst.label.c_str());
        }
    }

private:
    struct Worst {
        double wall = 0;
        double cpu = 0;
        std::string label;
    };
    std::map<std::string, Worst> worst_;
};

} // namespace
} // namespace drivolan

int main(int argc, char **argv) {
    drivolan::registerAll();
    // Repeat every benchmark and report the aggregates; command-line flags
    // may override both.
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(drivolan::kRepetitions);
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    drivolan::BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
