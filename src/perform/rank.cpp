/*
 * Turns model reports into rounded figures and orders gearboxes by one of them.
 * CatalogueCandidates takes the usable gearboxes from the index, tells apart those that share a
 * key, and passes them through Filtered. Rank then runs one gearbox per distinct set of ratios on
 * several threads, copies each result to its duplicates and sorts by the rounded figure. The table
 * in Figures gives names, labels and decimals to lookup, rounding and ranking alike.
 */
#include "perform/rank.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <system_error>
#include <thread>

namespace drivolan::perform {
namespace {

constexpr double kToKmh = 3.6;
constexpr double kKmPerMile = 1.609344;

// Maps a to z alone, so the result does not hang on the locale and bytes outside ASCII pass
// unchanged.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Worth a thread of its own: a share of some tens of runs.
constexpr std::size_t kRunsPerWorker = 32;
// Gearboxes run together by one worker.
constexpr std::size_t kRunsTogether = 4;

} // namespace

std::size_t Workers(std::size_t runs) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)runs;
    (void)kRunsPerWorker;
    return 1;
#else
    // hardware_concurrency() may return 0 when the count is unknown; at least 1 keeps the clamp's
    // upper bound from falling below its lower one, which std::clamp does not allow.
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    // The division rounds down: 31 runs give 0, raised to 1 worker; 100 runs give 3 where there
    // are that many cores; 1000 runs give 31, cut to 8 or the core count.
    return std::clamp<std::size_t>(runs / kRunsPerWorker, 1, std::min<std::size_t>(cores, 8));
#endif
}

const std::vector<FigureInfo> &Figures() {
    static const std::vector<FigureInfo> figures = {
        {Figure::k0to100, "0-100", "t_0_100_s", "0-100 km/h", 2, false},
        {Figure::k0to60mph, "0-60", "t_0_60mph_s", "0-60 mph", 2, false},
        {Figure::k0to400m, "0-400m", "t_0_400m_s", "0-400 m", 2, false},
        {Figure::k80to120in4th, "80-120-4th", "t_80_120_4th_s", "80-120 km/h in 4th", 2, false},
        {Figure::k80to120in5th, "80-120-5th", "t_80_120_5th_s", "80-120 km/h in 5th", 2, false},
        {Figure::kTopSpeed, "top-speed", "top_speed_kmh", "top speed", 1, true},
        {Figure::kCruiseRpm, "cruise-rpm", "rpm_at_130_top", "rpm at 130 km/h in top", 0, false},
    };
    return figures;
}

const FigureInfo &Info(Figure figure) {
    for (const FigureInfo &info : Figures())
        if (info.figure == figure)
            return info;
    // Reached for a value without a row; the first row is returned because a reference must refer
    // to something.
    return Figures().front();
}

std::optional<Figure> FigureNamed(std::string_view name) {
    for (const FigureInfo &info : Figures())
        if (info.name == name)
            return info.figure;
    return std::nullopt;
}

std::optional<double> ExactValue(const Report &report, Figure figure) {
    switch (figure) {
    case Figure::k0to100:
        return report.to100kmh;
    case Figure::k0to60mph:
        return report.to60mph;
    case Figure::k0to400m:
        return report.to400m;
    case Figure::k80to120in4th:
        return report.from80to120[0];
    case Figure::k80to120in5th:
        return report.from80to120[1];
    case Figure::kTopSpeed:
        // Has a value for any report, unlike the times and the cruising speed, so callers may
        // dereference it.
        return report.topSpeed * kToKmh;
    case Figure::kCruiseRpm:
        return report.rpmAt130;
    }
    return std::nullopt;
}

std::optional<double> FigureValue(const Report &report, Figure figure) {
    const auto exact = ExactValue(report, figure);
    if (!exact)
        return std::nullopt;
    const double scale = std::pow(10.0, Info(figure).decimals);
    // With 2 decimals 10.526 becomes 1052.6, rounds to 1053 and gives 10.53.
    return std::round(*exact * scale) / scale;
}

std::string FigureText(double value, int decimals) {
    return DecimalText(value, decimals);
}

Figure InUnit(Figure figure, bool mph) {
    if (figure == Figure::k0to100 || figure == Figure::k0to60mph)
        return mph ? Figure::k0to60mph : Figure::k0to100;
    return figure;
}

std::optional<double> ValueInUnit(const Report &report, Figure figure, bool mph) {
    figure = InUnit(figure, mph);
    if (figure != Figure::kTopSpeed || !mph)
        return FigureValue(report, figure);
    // Converted from the exact speed, not from the rounded km/h, so it is rounded once: 50 m/s is
    // 180 km/h, 111.847 mph, shown as 111.8.
    return std::round(report.topSpeed * kToKmh / kKmPerMile * 10) / 10;
}

std::string_view SpeedUnitName(bool mph) {
    return mph ? "mph" : "km/h";
}

std::string_view LimitName(SpeedLimit limit) {
    return limit == SpeedLimit::kRedline ? "redline" : "power";
}

std::optional<Candidate> FromCatalogue(const IndexedGearbox &box) {
    if (box.gears == 0 || !box.hasFinal)
        return std::nullopt;
    Candidate c;
    c.key = box.key;
    c.group = box.group;
    c.family = box.family;
    c.box.name = box.key;
    for (int g = 0; g < box.gears; ++g)
        c.box.ratios.push_back(static_cast<double>(box.ratio[static_cast<std::size_t>(g)]));
    c.box.finalDrive = static_cast<double>(box.finalRatio);
    return c;
}

std::vector<Candidate> CatalogueCandidates(const GearboxIndex &index, std::string_view family,
                                           int gears) {
    std::vector<const IndexedGearbox *> boxes;
    std::map<std::string, int> rowsOfKey;
    for (const IndexedGearbox &box : index.gearboxes()) {
        if (box.gears == 0 || !box.hasFinal)
            continue;
        boxes.push_back(&box);
        // Counts usable rows alone: a key whose other rows lack gears or a final drive keeps its
        // plain name.
        ++rowsOfKey[box.normalized];
    }
    std::stable_sort(
        boxes.begin(), boxes.end(),
        [](const IndexedGearbox *a, const IndexedGearbox *b) { return a->keyRank < b->keyRank; });
    std::vector<Candidate> out;
    for (const IndexedGearbox *box : boxes) {
        // Has a value here, since the loop above left out what FromCatalogue refuses.
        auto c = FromCatalogue(*box);
        // The index holds each table row of a family once, with every vehicle
        // table that lists it; a key in two rows has other ratios in each.
        if (rowsOfKey[box->normalized] > 1 && !box->group.empty())
            c->box.name += " (" + box->group + ")";
        else
            c->group.clear();
        out.push_back(std::move(*c));
    }
    // Filtering comes after the naming, so a gearbox has the same name whatever family or number
    // of gears is asked for.
    return Filtered(std::move(out), family, gears);
}

std::vector<Candidate> Filtered(std::vector<Candidate> candidates, std::string_view family,
                                int gears) {
    const std::string code = upper(family);
    std::erase_if(candidates, [&](const Candidate &c) {
        // An empty code or a gear count of 0 sets no limit; letter case in the family does not
        // matter.
        return (!code.empty() && upper(c.family) != code) ||
               (gears > 0 && static_cast<int>(c.box.ratios.size()) != gears);
    });
    return candidates;
}

std::vector<Ranked> Rank(const Model &model, std::vector<Candidate> candidates, Figure by) {
    std::vector<Ranked> rows(candidates.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].candidate = std::move(candidates[i]);
    // Gearboxes with the same ratios and final drive (many indexes differ only
    // in what the ratios are written with, or in nothing the model sees) give
    // the same figures: each set of ratios is run once.
    std::map<std::vector<double>, std::size_t> firstOfSet;
    std::vector<std::size_t> runs, sameAs(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<double> key = rows[i].candidate.box.ratios;
        // The final drive goes last, so two keys are equal just when the ratios and the final
        // drive are exactly equal as doubles.
        key.push_back(rows[i].candidate.box.finalDrive);
        // emplace keeps an entry already there, so at->second is the lowest row with this set. If
        // rows 0 and 2 are alike, runs is {0, 1} and sameAs {0, 1, 0}.
        const auto [at, added] = firstOfSet.emplace(std::move(key), i);
        sameAs[i] = at->second;
        if (added)
            runs.push_back(i);
    }
    // Each run is independent of the others: the runs are shared out among
    // the processor's cores, every worker taking every n-th one, and each
    // worker runs a few gearboxes together, their integrations taking turns
    // (Model::runMany).
    const auto work = [&](std::size_t first, std::size_t stride) {
        std::vector<std::size_t> batch;
        std::vector<GearSet> boxes;
        // With 10 runs and 3 workers, worker 1 takes runs 1, 4 and 7. No row falls to two workers,
        // so rows is written without a lock.
        for (std::size_t r = first; r < runs.size(); r += stride) {
            const std::size_t i = runs[r];
            batch.push_back(i);
            boxes.push_back(rows[i].candidate.box);
            // A batch goes out when it is full or when this worker has no further run, so a short
            // last batch is not lost.
            if (boxes.size() < kRunsTogether && r + stride < runs.size())
                continue;
            std::vector<Outcome> outcomes = model.runMany(boxes);
            for (std::size_t b = 0; b < batch.size(); ++b) {
                rows[batch[b]].report = std::move(outcomes[b].report);
                rows[batch[b]].problem = std::move(outcomes[b].problem);
            }
            batch.clear();
            boxes.clear();
        }
    };
    const std::size_t workers = Workers(runs.size());
    // A failure in a worker (no memory) is thrown again here, once all have
    // ended.
    std::vector<std::exception_ptr> failures(workers);
    const auto guarded = [&](std::size_t w) {
        // An exception leaving a thread's function would end the program, so it is kept in the
        // worker's own slot.
        try {
            work(w, workers);
        } catch (...) {
            failures[w] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread does the share of worker 0 itself.
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(guarded, w);
        } catch (const std::system_error &) {
            guarded(w); // no thread to be had: its rows are run here
        }
    }
    guarded(0);
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Ranked &first = rows[sameAs[i]];
        if (sameAs[i] == i)
            continue;
        if (first.report) {
            rows[i].report = first.report;
            // The copied report carries the first gearbox's name; this puts back the row's own.
            rows[i].report->box = rows[i].candidate.box;
        } else {
            // The reason names the gearbox: its own run gives its own.
            try {
                rows[i].report = model.run(rows[i].candidate.box);
            } catch (const InputError &e) {
                rows[i].problem = e.message();
            }
        }
    }
    const bool higher = Info(by).higherIsBetter;
    const auto place = [&](const Ranked &row) {
        // 0: with the figure, 1: without it, 2: not taken.
        if (!row.report)
            return std::pair<int, double>{2, 0};
        // The rounded figure is compared: 10.521 and 10.524 both count as 10.52 and tie.
        const auto value = FigureValue(*row.report, by);
        if (!value)
            return std::pair<int, double>{1, 0};
        // Negated where higher is better, so one ascending sort serves both: -186.3 comes before
        // -180.0.
        return std::pair<int, double>{0, higher ? -*value : *value};
    };
    std::vector<std::pair<std::pair<int, double>, std::size_t>> order;
    for (std::size_t i = 0; i < rows.size(); ++i)
        order.push_back({place(rows[i]), i});
    // Compares the places alone, not the row numbers; the stable sort is what keeps ties in the
    // candidates' order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Ranked> sorted;
    sorted.reserve(rows.size());
    for (const auto &entry : order)
        sorted.push_back(std::move(rows[entry.second]));
    return sorted;
}

} // namespace drivolan::perform
