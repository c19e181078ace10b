// Identification of a gearbox from readings taken on the road: every gearbox
// scored by how well all the readings agree with it together, the implausible
// ones left out, the rest ranked, and the reading that would best tell the
// leading candidates apart.
//
// The score. A reading i in gear g gives the overall reduction R_i that its
// road speed and engine speed make on the tyre; a gearbox of overall ratio
// r_g in that gear predicts the speed measured times R_i / r_g, so its misfit
// is e_i = ln(R_i / r_g) = ln(predicted / measured speed). Of the reading's
// uncertainty (find/uncertainty.h), the parts that change from reading to
// reading (resolution, the tachometer's scatter, a GPS speed's error) make a
// standard uncertainty s_i; the parts common to all readings make one factor
// c, fitted for each gearbox: the tachometer's common error, normal with a
// deviation t of half its error, and the bounded factors (a speedometer that
// reads high by 0 to its error, a tyre within 2 % either way), which
// together keep c within [low, high] at no cost. The score is the chi-square
//     S = min over c of  sum_i ((e_i - c) / s_i)^2 + (d(c) / t)^2
// with d(c) the distance of c from [low, high]. For the true gearbox S
// follows the chi-square distribution with as many degrees of freedom as
// readings (the bounded factors only lower it), whatever the number of
// readings; a gearbox whose score lies beyond that distribution's
// kPlausibility point is implausible and left out. No single reading drops a
// gearbox on its own, and more readings sharpen the ranking.
//
// The candidates. Gearboxes with the same overall ratios in every measured
// gear cannot be told apart by the readings: they make one candidate, with
// all their keys. Each candidate's relative likelihood is exp(-S/2) over the
// sum of all candidates'. Ratios given beside the readings keep their
// tolerance and filter as in a search by ratios.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "find/search.h"

namespace drivolan::find {

// The share of true gearboxes that the bound keeps.
inline constexpr double kPlausibility = 0.9999;
// Candidates whose likelihood is at least this share of the best one's lead.
inline constexpr double kLeadingShare = 0.05;

// The score beyond which a gearbox is implausible for `readings` readings:
// the kPlausibility point of the chi-square distribution.
double PlausibleScore(std::size_t readings);

// The step the engine speeds were read to: as set, or the coarsest of 100,
// 50, 10 and 1 rpm that every engine speed typed is a multiple of (finer for
// decimals).
double EffectiveRpmStep(const Query &query);

// The candidates for a query with measurements, most likely first (ties by
// key), over the index and the user's own gearboxes; each within the
// plausible score, with its score, relative likelihood, common factor and the
// gearboxes equal to it by the readings. Prediction and error of each reading
// as Search gives them.
std::vector<Match> Identify(const GearboxIndex &index, const Query &query,
                            std::span<const IndexedGearbox> own = {});

// The reading that would best separate the leading candidates.
struct NextReading {
    int gear = 0;
    Num speed = 0; // in the query's unit, a round figure
    struct Prediction {
        std::vector<const IndexedGearbox *> boxes; // the leading gear sets that predict it
        long rpm = 0; // what the engine speed would read at that speed, to 10 rpm
    };
    // Each engine speed once, the most likely gear set's first.
    std::vector<Prediction> predictions;
};

// Nothing when one candidate leads clearly or no reading would tell the
// leading ones apart (gearboxes with the same ratios in every gear).
std::optional<NextReading> SuggestReading(const std::vector<Match> &matches, const Query &query);

// "Read 3rd gear at about 60 km/h: NG9 002 predicts 2480 rpm, JB1 175 2590 rpm."
// Gear sets that predict the same engine speed are named together: "JB0 008
// and JB0 023 predict 2980 rpm", "JB1 011 and 4 more 2830 rpm".
std::string NextReadingText(const NextReading &next, const Query &query, char separator);

// One line on how the readings were taken: "GPS speeds to 1 km/h, 1 % each;
// tachometer read to 50 rpm, 3 %".
std::string UncertaintyText(const Query &query, char separator);

} // namespace drivolan::find
