#include "find/session.h"

#include <cctype>

#include "core/chart.h"
#include "core/events.h"

namespace drivolan::find {
namespace {

bool blank(const std::string &text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

const Category *categoryOf(const Entry &entry) {
    for (const Category &category : kCategories)
        for (const Entry &e : category.entries)
            if (&e == &entry)
                return &category;
    return nullptr;
}

const Entry *entryOf(TableKey table) {
    for (const Entry &entry : kEntries)
        if (entry.table == table)
            return &entry;
    return nullptr;
}

} // namespace

std::string TyreOfForm(const TForm_Main &form) {
    return form.text(Combo::Width) + "/" + form.text(Combo::Profile) + " R" +
           form.text(Combo::Wheel);
}

FindSession::FindSession(const GearboxIndex &index) : index_(&index) {
    run();
}

void FindSession::SetText(const TForm_Main &form, Field f, std::string text) {
    // A tyre typed here stays; an emptied field follows tyre A again.
    if (f == Field::Tyre)
        followTyre_ = text.find_first_not_of(" \t") == std::string::npos;
    texts_[static_cast<int>(f)] = std::move(text);
    Update(form);
}

void FindSession::SetUnit(const TForm_Main &form, int unit) {
    unit_ = unit;
    followUnit_ = false;
    unitKept_ = false;
    Update(form);
}

void FindSession::Clear(const TForm_Main &form) {
    texts_.fill({});
    followTyre_ = true;
    followUnit_ = true;
    unitKept_ = false;
    Update(form);
}

void FindSession::SetOwnGearboxes(std::vector<IndexedGearbox> boxes) {
    own_ = std::move(boxes);
    // After the catalogue's keys, in the order given.
    const int first = static_cast<int>(index_->gearboxes().size());
    for (std::size_t i = 0; i < own_.size(); ++i)
        own_[i].order = own_[i].keyRank = first + static_cast<int>(i);
    run();
}

void FindSession::Update(const TForm_Main &form) {
    separator_ = form.DecimalSeparator;
    if (followTyre_)
        texts_[static_cast<int>(Field::Tyre)] = TyreOfForm(form);
    pageUnit_ = form.itemIndex(Radio::km_h_m_s);
    if (followUnit_ && pageUnit_ != unit_) {
        bool typed = false;
        for (int g = 0; g < kMaxGears; ++g)
            typed = typed || !blank(text(Field::Speed1 + g));
        if (typed) {
            // The speeds typed keep their unit: the unit stays, for good.
            followUnit_ = false;
            unitKept_ = true;
        } else {
            unit_ = pageUnit_;
        }
    }
    run();
}

void FindSession::SetMeasuredTyreA(std::optional<double> circumference, std::string text) {
    if (circumference == measuredA_ && text == measuredAText_)
        return;
    measuredA_ = circumference;
    measuredAText_ = circumference ? std::move(text) : std::string();
    run();
}

std::string FindSession::measuredText() const {
    return followTyre_ && measuredA_ ? measuredAText_ : std::string();
}

void FindSession::Choose(int result) {
    if (result < -1 || result >= static_cast<int>(matches_.size()))
        throw ActionError("the results have no row " + std::to_string(result));
    current_ = result;
}

void FindSession::ShowRelatives(int result) {
    if (result < 0 || result >= static_cast<int>(matches_.size()))
        throw ActionError("the results have no row " + std::to_string(result));
    const IndexedGearbox &box = *matches_[static_cast<std::size_t>(result)].box;
    const Relatives relatives = FindRelatives(*index_, box, kNearestRelatives);
    ++revision_;
    relativesOf_ = &box;
    matches_.clear();
    const auto add = [this](const IndexedGearbox *other, const char *relation,
                            std::optional<Num> difference) {
        Match m;
        m.box = other;
        m.relation = relation;
        m.difference = difference;
        matches_.push_back(std::move(m));
    };
    for (const IndexedGearbox *other : relatives.sameGears)
        add(other, "same gears", std::nullopt);
    for (const Relative &r : relatives.nearest)
        add(r.box, "nearest", r.distance);
    for (const IndexedGearbox *other : relatives.sameFinal)
        add(other, "same final drive", std::nullopt);
    columns_ = RelativeColumns();
    current_ = matches_.empty() ? -1 : 0;
    next_.reset();
    hint_.clear();
    halfTyped_.clear();
    const auto count = [](std::size_t n, const char *what) {
        return (n == 0 ? std::string("none") : std::to_string(n)) + " with " + what;
    };
    std::string nearest;
    if (!relatives.nearest.empty())
        nearest = ", the " + std::to_string(relatives.nearest.size()) + " nearest of " +
                  std::to_string(box.gears) + " gears";
    else if (box.gears > 0 && box.hasFinal)
        nearest = ", no other of " + std::to_string(box.gears) + " gears";
    status_ = "Relatives of " + box.key + ": " +
              count(relatives.sameGears.size(), "the same gears") + nearest + ", " +
              count(relatives.sameFinal.size(), "the same final drive") +
              ". Change a field to search again.";
}

void FindSession::run() {
    ++revision_;
    relativesOf_ = nullptr;
    errors_.fill({});
    query_ = Query{};
    query_.unit = unit_;
    std::string missing;
    // Reads one field into the query; a failure marks the field.
    const auto read = [this](Field f, const auto &use) {
        const std::string &t = texts_[static_cast<int>(f)];
        if (blank(t))
            return;
        try {
            use(t);
        } catch (const QueryError &e) {
            errors_[static_cast<int>(f)] = e.message();
        } catch (const NumberError &e) {
            errors_[static_cast<int>(f)] = ErrorBoxText(e.message());
        }
    };
    const char sep = separator_;
    query_.index = texts_[static_cast<int>(Field::Index)];
    if (blank(query_.index))
        query_.index.clear();
    for (int g = 1; g <= kMaxGears; ++g) {
        read(Field::Ratio1 + (g - 1), [&](const std::string &t) {
            query_.figures.push_back({Figure::kGear, g, ReadRatio(t, sep), t});
        });
    }
    read(Field::Final, [&](const std::string &t) {
        query_.figures.push_back({Figure::kFinal, 0, ReadRatio(t, sep), t});
    });
    for (int g = 1; g <= kMaxGears; ++g) {
        read(Field::Overall1 + (g - 1), [&](const std::string &t) {
            query_.figures.push_back({Figure::kOverall, g, ReadRatio(t, sep), t});
        });
    }
    bool tyreRead = false;
    read(Field::Tyre, [&](const std::string &t) {
        query_.circumference = ReadTyre(t, sep);
        query_.tyre = t;
        tyreRead = true;
    });
    if (tyreRead && followTyre_ && measuredA_)
        query_.circumference = *measuredA_;
    for (int g = 1; g <= kMaxGears; ++g) {
        const Field speedField = Field::Speed1 + (g - 1);
        const Field rpmField = Field::Rpm1 + (g - 1);
        Measurement m;
        m.gear = g;
        bool haveSpeed = false, haveRpm = false;
        read(speedField, [&](const std::string &t) {
            m.speed = ReadRoadSpeed(t, unit_, sep);
            m.speedText = t;
            haveSpeed = true;
        });
        read(rpmField, [&](const std::string &t) {
            m.rpm = ReadEngineSpeed(t, sep);
            m.rpmText = t;
            haveRpm = true;
        });
        const bool speedBlank = blank(text(speedField));
        const bool rpmBlank = blank(text(rpmField));
        if (haveSpeed && haveRpm) {
            if (tyreRead)
                query_.measurements.push_back(m);
        } else if (speedBlank != rpmBlank && missing.empty()) {
            missing = std::string(GearName(g)) + ": give " +
                      (speedBlank ? "the road speed" : "the engine speed") + " as well";
        }
    }
    if (!tyreRead && missing.empty())
        for (int g = 0; g < kMaxGears; ++g)
            if (!blank(text(Field::Speed1 + g)) && !blank(text(Field::Rpm1 + g)))
                missing = "the measured speeds need a tyre size";
    read(Field::Tolerance, [&](const std::string &t) { query_.tolerance = ReadTolerance(t, sep); });
    read(Field::Gears, [&](const std::string &t) { query_.gears = ReadGearCount(t); });
    read(Field::Family, [&](const std::string &t) { query_.family = ReadFamily(t, *index_); });
    Uncertainty &u = query_.uncertainty;
    read(Field::SpeedSource, [&](const std::string &t) { u.source = ReadSpeedSource(t); });
    read(Field::SpeedError, [&](const std::string &t) {
        u.speedError = ReadInstrumentError(t, "a road speed error", sep);
    });
    read(Field::RpmStep, [&](const std::string &t) { u.rpmStep = ReadRpmStep(t, sep); });
    read(Field::RpmError, [&](const std::string &t) {
        u.rpmError = ReadInstrumentError(t, "a tachometer error", sep);
    });
    read(Field::TyreWear, [&](const std::string &t) { u.tyreWear = ReadYesNo(t); });
    // The readers bound every figure, so the arithmetic holds; should it
    // fail all the same, the page says so and shows nothing.
    std::string failure;
    try {
        PrepareMeasurements(query_);
        matches_ =
            query_.measurements.empty() ? Search(*index_, query_) : Identify(*index_, query_, own_);
        next_ = SuggestReading(matches_, query_);
        hint_ = next_ ? NextReadingText(*next_, query_, sep) : std::string();
    } catch (const NumberError &e) {
        matches_.clear();
        next_.reset();
        hint_.clear();
        failure = ErrorBoxText(e.message());
    }
    current_ = matches_.empty() ? -1 : 0;
    columns_ = ResultColumns(query_);
    if (!failure.empty()) {
        status_ = "The search failed: " + failure;
    } else if (query_.empty()) {
        status_ = "Type an index (such as JB3 010 or jb3), ratios, or speeds measured in a gear.";
    } else if (!missing.empty()) {
        status_ = missing + ".";
    } else if (!query_.measurements.empty()) {
        status_ = matches_.empty()       ? "No gearbox fits the readings."
                  : matches_.size() == 1 ? "1 candidate fits the readings."
                                         : std::to_string(matches_.size()) +
                                               " candidates fit the readings, most likely first.";
        std::string how = UncertaintyText(query_, sep);
        how[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(how[0])));
        status_ += " " + how + ".";
        if (!query_.figures.empty())
            status_ += " Ratios within " + NumberText(query_.effectiveTolerance(), sep) + " %.";
    } else {
        status_ = matches_.empty()       ? "No gearbox matches."
                  : matches_.size() == 1 ? "1 gearbox matches."
                                         : std::to_string(matches_.size()) + " gearboxes match.";
        if (!query_.figures.empty())
            status_ += " Tolerance " + NumberText(query_.effectiveTolerance(), sep) + " %.";
    }
    halfTyped_ = !missing.empty() && status_ != missing + "." ? missing + "." : std::string();
    if (unitKept_ && pageUnit_ != unit_)
        status_ += " The speeds typed stay in " + std::string(UnitName(unit_)) +
                   "; the Gearboxes page shows " + std::string(UnitName(pageUnit_)) + ".";
}

const Listing *HomeListing(const IndexedGearbox &box) {
    for (const Listing &listing : box.listings)
        if (listing.family)
            return &listing;
    return box.listings.empty() ? nullptr : &box.listings.front();
}

int OpenInCatalogue(TForm_Main &form, const IndexedGearbox &box) {
    const Listing *home = HomeListing(box);
    const Entry *entry = home ? entryOf(home->table) : nullptr;
    const Category *category = entry ? categoryOf(*entry) : nullptr;
    if (!category)
        return -1;
    if (form.text(Combo::Vehicle_Gearbox) != category->text)
        PickItem(form, kComboNames[static_cast<int>(Combo::Vehicle_Gearbox)], category->text);
    PickItem(form, kComboNames[static_cast<int>(Combo::Models)], entry->listEntry);
    const std::vector<int> rows = FindGridRows(form, box.key);
    for (const int row : rows) {
        std::string group = form.G.at(0, row);
        std::erase(group, ' ');
        if (group == home->group)
            return row;
    }
    return rows.empty() ? -1 : rows.front();
}

} // namespace drivolan::find
