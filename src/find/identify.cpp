#include "find/identify.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/chart.h"
#include "find/results.h"

namespace drivolan::find {
namespace {

// A speedometer's needle read from reading to reading: its standard
// deviation, relative.
constexpr double kSpeedometerScatter = 0.005;
// The engine speed at which the next reading is proposed.
constexpr double kProposedRpm = 3000;
// Overall ratios this close (relative) are the same ratio written otherwise.
constexpr double kSameRatio = 1e-9;

std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string lowered(std::string_view text) {
    std::string out(trim(text));
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The digits typed after the decimal separator (either one).
int decimalsTyped(std::string_view text) {
    text = trim(text);
    const std::size_t point = text.find_first_of(".,");
    if (point == std::string_view::npos)
        return 0;
    int digits = 0;
    for (std::size_t i = point + 1;
         i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        ++digits;
    return digits;
}

// Half a unit of the last digit typed.
double halfStepTyped(std::string_view text) {
    return 0.5 * std::pow(10.0, -decimalsTyped(text));
}

// The coarsest of 100, 50, 10 and 1 rpm that an engine speed typed is a
// multiple of; a tenth, a hundredth ... for decimals.
double stepTyped(const Measurement &m) {
    const int decimals = decimalsTyped(m.rpmText);
    const double rpm = static_cast<double>(m.rpm);
    if (decimals > 0 || std::abs(rpm) >= 1e15 || rpm != std::floor(rpm))
        return std::pow(10.0, -std::max(decimals, 1));
    const auto whole = static_cast<std::int64_t>(rpm);
    for (const std::int64_t step : {100, 50, 10})
        if (whole % step == 0)
            return static_cast<double>(step);
    return 1;
}

// The parts of the uncertainty that change from reading to reading, as a
// variance of the logarithm, except the resolution.
double scatterVariance(const Uncertainty &u) {
    const double rpm = u.rpmError / 100 / 6;
    const double speed =
        u.source == SpeedSource::kGps ? u.effectiveSpeedError() / 100 / 2 : kSpeedometerScatter;
    return rpm * rpm + speed * speed;
}

// The readings as the score uses them.
struct Model {
    std::size_t count = 0;
    std::vector<double> logReduction; // ln R_i
    std::vector<double> weight;       // 1 / s_i^2
    std::vector<int> gear;            // 0-based
    double totalWeight = 0;
    double common = 0;        // t^2, the common normal variance
    double low = 0, high = 0; // the range of the bounded factors
    int maxGear = 0;
    std::vector<int> gears; // the distinct measured gears, 0-based
};

Model makeModel(const Query &query) {
    Model model;
    const Uncertainty &u = query.uncertainty;
    const double step = EffectiveRpmStep(query);
    const double scatter = scatterVariance(u);
    for (const Measurement &m : query.measurements) {
        const double rpm = static_cast<double>(m.rpm);
        const double speed = static_cast<double>(m.speed);
        const double rpmRes = step / 2 / rpm;
        const double speedRes = halfStepTyped(m.speedText) / speed;
        // A reading rounded to a step is off by up to half of it, evenly:
        // a variance of a third of the half step squared.
        const double variance = (rpmRes * rpmRes + speedRes * speedRes) / 3 + scatter;
        model.logReduction.push_back(std::log(static_cast<double>(m.reduction)));
        model.weight.push_back(1 / variance);
        model.gear.push_back(m.gear - 1);
        model.totalWeight += 1 / variance;
        model.maxGear = std::max(model.maxGear, m.gear);
        if (std::find(model.gears.begin(), model.gears.end(), m.gear - 1) == model.gears.end())
            model.gears.push_back(m.gear - 1);
    }
    model.count = query.measurements.size();
    const double t = u.rpmError / 100 / 2;
    model.common = t * t;
    // A speedometer reading high makes the measured speed too large: the
    // misfit ln(predicted / measured) lower.
    if (u.source == SpeedSource::kSpeedometer)
        model.low -= std::log1p(u.effectiveSpeedError() / 100);
    // A tyre larger than its size (by w) makes the true speed larger than
    // predicted: the misfit is -ln(1 + w).
    if (u.tyreWear) {
        model.low -= std::log1p(kTyreWear / 100);
        model.high -= std::log1p(-kTyreWear / 100);
    }
    return model;
}

struct Fit {
    double score = 0;
    double factor = 0;
};

// The score of a gearbox and its common factor; the gearbox has every
// measured gear.
Fit fit(const Model &model, const std::array<double, kMaxGears> &logReduction) {
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < model.count; ++i) {
        const double e =
            model.logReduction[i] - logReduction[static_cast<std::size_t>(model.gear[i])];
        sum += model.weight[i] * e;
        squares += model.weight[i] * e * e;
    }
    const double mean = sum / model.totalWeight;
    Fit f;
    f.score = std::max(0.0, squares - sum * mean);
    f.factor = mean;
    const double beyond = mean > model.high  ? mean - model.high
                          : mean < model.low ? mean - model.low
                                             : 0;
    if (beyond != 0) {
        // The normal common error and the readings share what lies beyond the
        // bounded factors' range, as two variances in series.
        const double inverse = 1 / model.totalWeight;
        f.score += beyond * beyond / (inverse + model.common);
        f.factor = mean - beyond * inverse / (inverse + model.common);
    }
    return f;
}

// The survival function of the chi-square distribution with n degrees of
// freedom, in closed form.
double chiSquareAbove(double x, int n) {
    const double half = x / 2;
    double sum = 0;
    double term = 0;
    if (n % 2 == 0) {
        term = std::exp(-half);
        for (int k = 0; k < n / 2; ++k) {
            sum += term;
            term *= half / (k + 1);
        }
        return sum;
    }
    sum = std::erfc(std::sqrt(half));
    term = std::exp(-half) * std::sqrt(half) * 2 / std::sqrt(std::numbers::pi); // k = 0
    for (int k = 0; k < (n - 1) / 2; ++k) {
        sum += term;
        term *= half / (k + 1.5);
    }
    return sum;
}

double chiSquarePoint(int n, double probability) {
    double low = 0, high = 10 + 10.0 * n;
    while (chiSquareAbove(high, n) > 1 - probability)
        high *= 2;
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double mid = (low + high) / 2;
        (chiSquareAbove(mid, n) > 1 - probability ? low : high) = mid;
    }
    return high;
}

// Two overall ratios, by their logarithms.
bool sameRatio(double a, double b) {
    return std::abs(a - b) <= kSameRatio;
}

bool alikeIn(const IndexedGearbox &a, const IndexedGearbox &b, const std::vector<int> &gears) {
    for (const int g : gears)
        if (!sameRatio(a.logReduction[g], b.logReduction[g]))
            return false;
    return true;
}

bool alikeEverywhere(const IndexedGearbox &a, const IndexedGearbox &b) {
    if (a.gears != b.gears)
        return false;
    for (int g = 0; g < a.gears; ++g)
        if (!sameRatio(a.logReduction[g], b.logReduction[g]))
            return false;
    return true;
}

Num percentError(Num value, Num given) {
    return Divide(value - given, given) * 100;
}

struct Scored {
    const IndexedGearbox *box;
    Fit fit;
    double first; // the logarithm of the first measured gear's overall ratio
    int rank;     // the key's rank
    std::size_t group;
};

} // namespace

SpeedSource ReadSpeedSource(std::string_view text) {
    const std::string t = lowered(text);
    if (t == "gps")
        return SpeedSource::kGps;
    if (t == "speedometer" || t == "speedo")
        return SpeedSource::kSpeedometer;
    throw QueryError(quoted(trim(text)) + " is not a source of road speeds: gps or speedometer");
}

std::string_view SpeedSourceName(SpeedSource source) {
    return source == SpeedSource::kGps ? "GPS" : "speedometer";
}

double ReadRpmStep(std::string_view text, char separator) {
    const Num step = ReadPositive(text, "engine speed step", separator);
    if (step > Num{kMaxRpmStep})
        throw QueryError("an engine speed step is at most 1000 rpm, not " + quoted(trim(text)));
    return static_cast<double>(step);
}

double ReadInstrumentError(std::string_view text, std::string_view what, char separator) {
    const std::string_view t = trim(text);
    std::optional<Num> value;
    try {
        value = ReadNumber(t, separator);
    } catch (const NumberError &) {
    }
    if (!value)
        throw QueryError(quoted(t) + " is not " + std::string(what) +
                         ": give per cent, such as 3 or 0.5");
    if (!(*value >= 0 && *value <= Num{kMaxInstrumentError}))
        throw QueryError(std::string(what) + " lies between 0 and 50 %, not " + quoted(t));
    return static_cast<double>(*value);
}

bool ReadYesNo(std::string_view text) {
    const std::string t = lowered(text);
    if (t == "yes")
        return true;
    if (t == "no")
        return false;
    throw QueryError(quoted(trim(text)) + ": give yes or no");
}

double PlausibleScore(std::size_t readings) {
    static const std::array<double, 33> table = [] {
        std::array<double, 33> t{};
        for (int n = 1; n < 33; ++n)
            t[static_cast<std::size_t>(n)] = chiSquarePoint(n, kPlausibility);
        return t;
    }();
    if (readings == 0)
        return 0;
    if (readings < table.size())
        return table[readings];
    return chiSquarePoint(static_cast<int>(std::min<std::size_t>(readings, 100000)), kPlausibility);
}

double EffectiveRpmStep(const Query &query) {
    if (query.uncertainty.rpmStep)
        return *query.uncertainty.rpmStep;
    double step = 100;
    for (const Measurement &m : query.measurements)
        step = std::min(step, stepTyped(m));
    return step;
}

std::vector<Match> Identify(const GearboxIndex &index, const Query &query,
                            std::span<const IndexedGearbox> own) {
    if (query.measurements.empty())
        return Search(index, query);
    std::vector<Match> out;
    if (!(query.circumference > 0))
        return out;
    const Model model = makeModel(query);
    const double bound = PlausibleScore(model.count);
    const IndexName named = ReadIndexName(query.index);

    const int first = model.gears.front();
    // Every gearbox that has the measured gears and meets the filters and the
    // ratios given, scored.
    std::vector<Scored> kept;
    std::vector<Num> figureErrors(query.figures.size());
    const auto consider = [&](const IndexedGearbox &box) {
        if (box.gears < model.maxGear || !box.hasFinal)
            return;
        if (!NamedByIndex(box, named))
            return;
        if (!query.family.empty() && box.family != query.family)
            return;
        if (query.gears != 0 && box.gears != query.gears)
            return;
        const Fit f = fit(model, box.logReduction);
        if (!(f.score <= bound))
            return;
        if (!query.figures.empty() && !MeetsFigures(box, query, figureErrors.data()))
            return;
        kept.push_back({&box, f, box.logReduction[first], box.keyRank, 0});
    };
    for (const IndexedGearbox &box : index.gearboxes())
        consider(box);
    for (const IndexedGearbox &box : own)
        consider(box);

    // Gearboxes alike in every measured gear make one candidate: sorted by
    // the first measured gear, each is compared with those that follow as long
    // as that gear's ratio is the same.
    std::sort(kept.begin(), kept.end(), [](const Scored &a, const Scored &b) {
        return a.first != b.first ? a.first < b.first : a.rank < b.rank;
    });
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    for (Scored &s : kept)
        s.group = kNone;
    std::size_t groups = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].group != kNone)
            continue;
        kept[i].group = groups++;
        for (std::size_t j = i + 1; j < kept.size() && kept[j].first - kept[i].first <= kSameRatio;
             ++j)
            if (kept[j].group == kNone && alikeIn(*kept[i].box, *kept[j].box, model.gears))
                kept[j].group = kept[i].group;
    }
    // Each candidate: its members in key order, the first one showing; the
    // candidates by score, ties by key.
    std::sort(kept.begin(), kept.end(), [](const Scored &a, const Scored &b) {
        return a.group != b.group ? a.group < b.group : a.rank < b.rank;
    });
    struct Candidate {
        std::size_t begin, end;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(groups);
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (i == 0 || kept[i].group != kept[i - 1].group)
            candidates.push_back({i, i + 1});
        else
            candidates.back().end = i + 1;
    std::sort(candidates.begin(), candidates.end(),
              [&kept](const Candidate &a, const Candidate &b) {
                  const Scored &x = kept[a.begin], &y = kept[b.begin];
                  return x.fit.score != y.fit.score ? x.fit.score < y.fit.score : x.rank < y.rank;
              });

    const double best = candidates.empty() ? 0 : kept[candidates.front().begin].fit.score;
    double total = 0;
    for (const Candidate &c : candidates)
        total += std::exp(-(kept[c.begin].fit.score - best) / 2);
    out.reserve(candidates.size());
    for (const Candidate &c : candidates) {
        const Scored &lead = kept[c.begin];
        const IndexedGearbox &box = *lead.box;
        Match match;
        match.box = &box;
        match.equals.reserve(c.end - c.begin - 1);
        for (std::size_t i = c.begin + 1; i < c.end; ++i)
            match.equals.push_back(kept[i].box);
        match.score = lead.fit.score;
        match.factor = lead.fit.factor;
        match.likelihood = 100 * std::exp(-(lead.fit.score - best) / 2) / total;
        match.errors.reserve(query.figures.size() + query.measurements.size());
        match.predicted.reserve(query.measurements.size());
        match.errors.resize(query.figures.size());
        if (!query.figures.empty())
            MeetsFigures(box, query, match.errors.data());
        for (const Measurement &meas : query.measurements) {
            const Num predicted = PredictedTenths(box, meas.gear, meas.rpm, query.circumference);
            match.predicted.push_back(predicted);
            match.errors.push_back(percentError(predicted, meas.tenths));
        }
        for (const Num e : match.errors)
            match.worst = std::max(match.worst, Abs(e));
        out.push_back(std::move(match));
    }
    return out;
}

std::optional<NextReading> SuggestReading(const std::vector<Match> &matches, const Query &query) {
    if (matches.empty() || query.measurements.empty() || !(query.circumference > 0))
        return std::nullopt;
    // The leading gear sets, most likely candidate first: of each leading
    // candidate, its members with distinct ratios in all gears, sharing the
    // candidate's likelihood.
    struct Hypothesis {
        const IndexedGearbox *box;
        double weight;
        double factor;
    };
    std::vector<Hypothesis> leading;
    const double lead = matches.front().likelihood;
    for (const Match &m : matches) {
        if (m.likelihood < kLeadingShare * lead)
            continue;
        std::vector<const IndexedGearbox *> sets;
        for (const IndexedGearbox *b : m.members())
            if (std::none_of(sets.begin(), sets.end(),
                             [b](const IndexedGearbox *o) { return alikeEverywhere(*o, *b); }))
                sets.push_back(b);
        for (const IndexedGearbox *b : sets)
            leading.push_back({b, m.likelihood / static_cast<double>(sets.size()), m.factor});
    }
    if (leading.size() < 2)
        return std::nullopt;

    const Uncertainty &u = query.uncertainty;
    const double rpmStep = EffectiveRpmStep(query);
    const double scatter = scatterVariance(u);
    const double tenthsPerUnit = static_cast<double>(TenthsPerUnit(query.unit));
    const double roundTo = query.unit == kKmh ? 10 : query.unit == kMph ? 5 : 2;
    // tenths = rpm x circumference x 0.006 / (r x e^c)
    const double perRpm = static_cast<double>(query.circumference) * 0.006;
    int bestGear = 0;
    double bestSeparation = 0, bestPair = 0, bestSpeed = 0;
    for (int g = 0; g < kMaxGears; ++g) {
        if (std::any_of(leading.begin(), leading.end(),
                        [g](const Hypothesis &h) { return h.box->gears <= g; }))
            continue;
        // The level each predicts in this gear: its mean, spread and range.
        // (Measured from the first, which keeps the sums small.)
        const double origin = leading.front().box->logReduction[g] + leading.front().factor;
        double weights = 0, sum = 0, squares = 0;
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        for (const Hypothesis &h : leading) {
            const double x = h.box->logReduction[g] + h.factor - origin;
            weights += h.weight;
            sum += h.weight * x;
            squares += h.weight * x * x;
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        }
        const double level = origin + sum / weights;
        const double speed =
            std::max(roundTo, roundTo * std::round(kProposedRpm * perRpm / std::exp(level) /
                                                   tenthsPerUnit / roundTo));
        const double rpmRes = rpmStep / 2 / kProposedRpm;
        const double speedRes = 0.5 / speed;
        const double variance = (rpmRes * rpmRes + speedRes * speedRes) / 3 + scatter;
        // The sum over pairs of w_j w_k (x_j - x_k)^2 is W sum w x^2 - (sum w x)^2;
        // the pair furthest apart spans the range.
        const double separation = std::max(0.0, weights * squares - sum * sum) / variance;
        const double pair = (highest - lowest) * (highest - lowest) / variance;
        if (separation > bestSeparation) {
            bestSeparation = separation;
            bestPair = pair;
            bestGear = g + 1;
            bestSpeed = speed;
        }
    }
    // A reading that cannot move any two of them a standard uncertainty apart
    // settles nothing.
    if (bestGear == 0 || bestPair < 1)
        return std::nullopt;
    NextReading next;
    next.gear = bestGear;
    next.speed = static_cast<Num>(bestSpeed);
    const double tenths = bestSpeed * tenthsPerUnit;
    // Each engine speed to 10 rpm once, with the gear sets that predict it.
    constexpr std::size_t kNamed = 4;
    for (const Hypothesis &h : leading) {
        const double rpm = tenths * std::exp(h.box->logReduction[bestGear - 1] + h.factor) / perRpm;
        const long rounded = 10 * std::lround(rpm / 10);
        const auto same =
            std::find_if(next.predictions.begin(), next.predictions.end(),
                         [rounded](const NextReading::Prediction &p) { return p.rpm == rounded; });
        if (same != next.predictions.end())
            same->boxes.push_back(h.box);
        else if (next.predictions.size() < kNamed)
            next.predictions.push_back({{h.box}, rounded});
    }
    return next;
}

std::string NextReadingText(const NextReading &next, const Query &query, char separator) {
    std::string text = "Read " + std::string(GearName(next.gear)) + " gear at about " +
                       NumberText(next.speed, separator) + " " + std::string(UnitName(query.unit)) +
                       ":";
    for (std::size_t i = 0; i < next.predictions.size(); ++i) {
        const auto &p = next.predictions[i];
        std::string names = p.boxes[0]->key;
        if (p.boxes.size() == 2)
            names += " and " + p.boxes[1]->key;
        else if (p.boxes.size() > 2)
            names += " and " + std::to_string(p.boxes.size() - 1) + " more";
        const std::string verb = p.boxes.size() == 1 ? " predicts " : " predict ";
        text += (i ? ", " : " ") + names + (i ? " " : verb) + std::to_string(p.rpm) + " rpm";
    }
    return text + ".";
}

std::string UncertaintyText(const Query &query, char separator) {
    const Uncertainty &u = query.uncertainty;
    const auto percent = [separator](double value) {
        return NumberText(RoundDec(static_cast<Num>(value), 2), separator) + " %";
    };
    std::string text = u.source == SpeedSource::kGps
                           ? "road speeds from GPS, each within " + percent(u.effectiveSpeedError())
                           : "road speeds from the speedometer, reading high by up to " +
                                 percent(u.effectiveSpeedError());
    text += "; engine speeds read to " +
            NumberText(RoundDec(static_cast<Num>(EffectiveRpmStep(query)), 2), separator) + " rpm" +
            (u.rpmStep ? "" : " (as typed)") + ", tachometer within " + percent(u.rpmError);
    if (u.tyreWear)
        text += "; tyre within " + percent(kTyreWear) + " of its size";
    return text;
}

} // namespace drivolan::find
