// drivolan-cli perform and rank from the outside: the JSON keys scripts rely
// on, the three formats, ranking with filters and your own gearboxes, and bad
// input as a message with status 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct CliRun {
    // Stays -1 if the command did not end by exiting, so such a run cannot pass for status 0 or 2.
    int status = -1;
    std::string out, err;
};

// The sports car of the validation table.
const std::string kSportsCar =
    " --ratios 4.71,3.14,2.11,1.67,1.29,1.00,0.84,0.67 --final 3.31 --tyre 295/30R20"
    " --mass 1741 --cd 0.36 --area 2.42"
    " --torque 1000:306,2020:385,2990:439,3500:450,5000:450,6500:367";
// A small engine in a small car, on the standard curve.
const std::string kSmallCar = " --power 55@5500 --peak-torque 140@3000 --mass 1000 --cda 0.65";

// A data folder of its own for each test (for your own gearboxes), removed at
// its end.
class PerformCli : public testing::Test {
protected:
    // The process id keeps test programs running in parallel apart; the tests of one process
    // follow each other, and each removes the folder before the next one makes it again.
    PerformCli()
        : dir_(std::filesystem::path(testing::TempDir()) /
               ("drivolan_perform_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~PerformCli() override { std::filesystem::remove_all(dir_); }

    // Every command gets the test's data folder added at its end, so the arguments must not name
    // one themselves and must belong to a command that takes --data-dir. The folder data is not
    // made here: the program makes it when it first saves something. out and err lie beside it, so
    // they never mix with saved files.
    CliRun cli(const std::string &arguments) {
        const std::string out = (dir_ / "out").string();
        const std::string err = (dir_ / "err").string();
        const std::string command = std::string("LC_ALL=C ") + DRIVOLAN_CLI + " " + arguments +
                                    " --data-dir " + (dir_ / "data").string() + " >" + out + " 2>" +
                                    err;
        CliRun run;
        const int raw = std::system(command.c_str());
        // system gives a wait status, from which the exit code has to be taken; a command ended by
        // a signal has none.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const auto slurp = [](const std::string &path) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        run.out = slurp(out);
        run.err = slurp(err);
        return run;
    }

protected:
    // Data stays here between the runs of one test, which is how a gearbox, engine or car added by
    // one command is known to the next.
    std::filesystem::path dir_;
};

TEST_F(PerformCli, JsonHoldsTheFiguresUnderTheirKeys) {
    const CliRun run = cli("perform" + kSportsCar + " --format json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json["gearboxes"].size(), 1U);
    const auto &box = json["gearboxes"][0];
    // Each key is tested with contains, because subscripting a const JSON object with a missing
    // key is not allowed. The loop goes on after a failure, so one run names all the missing keys.
    for (const char *key : {"top_speed_kmh", "top_speed_limit", "top_speed_gear", "t_0_100_s",
                            "t_0_400m_s", "t_80_120_4th_s", "t_80_120_5th_s", "upshift_rpm",
                            "rpm_at_130_top", "envelope", "resistance"})
        EXPECT_TRUE(box.contains(key)) << key;
    // The figures here are JSON numbers, not text, so scripts can calculate with them directly.
    EXPECT_TRUE(box["t_0_100_s"].is_number());
    EXPECT_EQ(box["top_speed_limit"], "power");
    // Eight ratios were typed, so there are seven changes from one gear to the next, and eight
    // entries in the envelope.
    EXPECT_EQ(box["upshift_rpm"].size(), 7U);
    EXPECT_EQ(box["envelope"].size(), 8U);
    EXPECT_TRUE(box["rpm_at_130_top"].is_number_integer());
    // The tyre is given back in one standard form: 295/30R20 was typed without the blank.
    EXPECT_EQ(json["car"]["tyre"], "295/30 R20");
}

TEST_F(PerformCli, CatalogueOwnAndTypedGearboxesInThreeFormats) {
    // ASSERT and not EXPECT: without the saved gearbox the next command would fail for a reason
    // that has nothing to do with what it tests.
    ASSERT_EQ(cli("gearbox add \"short JB3\" --from \"JB3 010\" --final 4.21").status, 0);
    // One call mixes all the sources: two catalogue indices, a saved gearbox, and one typed with
    // --ratios, which has no name and is listed under its option.
    CliRun run = cli("perform \"JB3 010\" jb1175 \"short JB3\" --ratios 3.8,2.1,1.4,1.0,0.8 "
                     "--final 4.0" +
                     kSmallCar);
    ASSERT_EQ(run.status, 0) << run.err;
    // JB3 010 stands in two rows with other ratios: both.
    for (const char *name : {"JB3 010 (A)", "JB3 010 (C)", "JB1 175", "short JB3", "--ratios"})
        EXPECT_NE(run.out.find(name), std::string::npos) << name << "\n" << run.out;
    EXPECT_NE(run.out.find("0-100 km/h (s)"), std::string::npos);
    EXPECT_NE(run.out.find("1st to 2nd"), std::string::npos);

    // The unit changes more than the values: the speed column is headed speed_mph and the sprint
    // is 0 to 60 mph instead of 0 to 100 km/h.
    run = cli("perform jb1175 --format csv --speed mph" + kSmallCar);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("gearbox,figure,gear,speed_mph,value\r\n", 0), 0U) << run.out;
    // The commas on both sides make each text a whole field; the 1 after force_n and upshift_rpm
    // is the gear.
    for (const char *figure :
         {",t_0_60mph_s,", ",top_speed_mph,", ",force_n,1,", ",resistance_n,", ",upshift_rpm,1,"})
        EXPECT_NE(run.out.find(figure), std::string::npos) << figure;
}

TEST_F(PerformCli, RankListsEachIndexOnceWithinTheFilters) {
    ASSERT_EQ(cli("gearbox add \"my JB3\" --from \"JB3 010\" --final 4.21").status, 0);
    // This one is there to be filtered out: it comes from a six-speed of another family, so
    // neither --family jb3 nor --gears 5 lets it through.
    ASSERT_EQ(cli("gearbox add \"my PK6\" --from \"PK6 012\"").status, 0);
    CliRun run = cli("rank --by 0-100 --family jb3 --gears 5 --format json" + kSmallCar);
    ASSERT_EQ(run.status, 0) << run.err;
    auto json = nlohmann::json::parse(run.out);
    std::set<std::string> names;
    bool own = false;
    // Starting at 0 lets the first time pass; after that no time may be smaller than the one
    // before. Equal times are allowed.
    double last = 0;
    for (const auto &box : json["gearboxes"]) {
        const std::string name = box["gearbox"];
        // insert reports false for a name already in the set. JB3 010 has two rows in the
        // catalogue, so it would come twice if rows were ranked instead of indices.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(box["gears"], 5);
        // A saved gearbox passes the family filter through the one it was made from, so my JB3
        // counts as a JB3 although its name does not start that way.
        EXPECT_TRUE(name.rfind("JB3 ", 0) == 0 || name == "my JB3") << name;
        own = own || name == "my JB3";
        const double t = box["t_0_100_s"];
        EXPECT_GE(t, last);
        last = t;
    }
    EXPECT_TRUE(own);
    EXPECT_EQ(json["count"], names.size());
    // Keeps the loop above from passing on a nearly empty list, where its checks would prove
    // little.
    EXPECT_GT(names.size(), 100U);

    run = cli("rank --by top-speed --limit 3" + kSmallCar);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("ranked by top speed, best first:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the first 3 shown"), std::string::npos);
    // Rows start with their rank, so a row 3 without a row 4 shows that exactly the limit was
    // printed.
    EXPECT_NE(run.out.find("\n3  "), std::string::npos);
    EXPECT_EQ(run.out.find("\n4  "), std::string::npos);
}

struct BadInput {
    const char *name;
    std::string arguments;
    std::string message; // the whole line on standard error
};

void PrintTo(const BadInput &input, std::ostream *os) {
    *os << input.name;
}

// Takes cli and the folder from PerformCli and adds only the parameter, since a second
// testing::Test base would make the class ambiguous.
class PerformBadInput : public PerformCli, public testing::WithParamInterface<BadInput> {};

TEST_P(PerformBadInput, IsAMessageWithStatusTwo) {
    const CliRun run = cli(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Standard error must be this one line and nothing more, so any change in the wording of a
    // message has to be made in the table too.
    EXPECT_EQ(run.err, GetParam().message + "\n");
}

// Valid pieces from which the cases are built. Each case spoils or leaves out one thing, so its
// message can come from that alone.
const std::string kBox = "perform \"JB1 175\"";
const std::string kCar = " --mass 1000 --cda 0.65";
// The curve runs from 1000 to 6000 rpm, the range that the launch speed of 7000 rpm falls outside
// of.
const std::string kEngine = " --torque 1000:100,6000:120";

// In PeaksThatDoNotFit the torque follows from the power: 100 kW at 5000 rpm, or 523.6 rad/s,
// needs 100000 / 523.6 = 191 N m, more than the 150 given as the peak. UnknownFigure and
// UnknownFamily spell out whole lists in their order, so a new figure or family changes these rows
// as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, PerformBadInput,
    testing::ValuesIn(std::vector<BadInput>{
        {"OneTorquePoint", kBox + " --torque 3000:100" + kCar,
         "drivolan-cli perform: the torque curve needs at least two points (RPM:NM), not 1"},
        {"RpmNotIncreasing", kBox + " --torque 1000:100,3500:150,3000:160" + kCar,
         "drivolan-cli perform: the torque curve's engine speeds must increase: 3000 rpm follows "
         "3500 rpm"},
        {"TorqueNotAPair", kBox + " --torque 1000:100,3000" + kCar,
         "drivolan-cli perform: the torque point '3000' is not RPM:NM (two numbers, such as "
         "3500:450)"},
        {"NegativeMass", kBox + kEngine + " --mass -5 --cda 0.65",
         "drivolan-cli perform: the mass must be above zero, not -5 kg"},
        {"NoMass", kBox + kEngine + " --cda 0.65",
         "drivolan-cli perform: give the car's mass with driver: --mass KG"},
        {"NoDrag", kBox + kEngine + " --mass 1000",
         "drivolan-cli perform: give the car's drag: --cda M2, or --cd C with --area M2"},
        {"NoEngine", kBox + kCar,
         "drivolan-cli perform: give the engine's torque curve with --torque RPM:NM,RPM:NM,... "
         "or its peaks with --power KW@RPM --peak-torque NM@RPM"},
        {"MassNotANumber", kBox + kEngine + " --mass 1,5t --cda 0.65",
         "drivolan-cli perform: --mass: '1,5t' is not a number (write it with a full stop)"},
        {"EfficiencyAboveOne", kBox + kEngine + kCar + " --efficiency 1.2",
         "drivolan-cli perform: the driveline efficiency must be above 0 and at most 1, not 1.2"},
        {"GripWithoutShare", kBox + kEngine + kCar + " --grip 1.0",
         "drivolan-cli perform: --grip MU and --driven-share F go together"},
        {"LaunchAboveTheCurve", kBox + kEngine + kCar + " --launch-rpm 7000",
         "drivolan-cli perform: the launch speed 7000 rpm lies outside the engine's range with "
         "torque (1000 to 6000 rpm)"},
        {"RedlineBelowIdle", kBox + kEngine + kCar + " --idle 3000 --redline 2000",
         "drivolan-cli perform: the redline 2000 rpm must be above the idle speed 3000 rpm"},
        {"PeaksThatDoNotFit", kBox + kCar + " --power 100@5000 --peak-torque 150@3000",
         "drivolan-cli perform: peak power 100 kW at 5000 rpm needs 191 N m there, more than "
         "the peak torque 150 N m"},
        {"CannotReach100", kBox + " --torque 1000:20,5000:24" + kCar,
         "drivolan-cli perform: JB1 175 cannot reach 100 km/h with this engine and car (top "
         "speed 94.5 km/h)"},
        {"CannotMove", "perform --ratios 0.9,0.5 --final 1.0" + kEngine + kCar,
         "drivolan-cli perform: --ratios: the car cannot move: the wheel force stays below the "
         "rolling and air resistance in every gear"},
        {"RatiosThatRise", "perform --ratios 3.5,3.8,1.3 --final 4.0" + kEngine + kCar,
         "drivolan-cli perform: --ratios: the ratios must fall from gear to gear, but gear 2 "
         "(3.8) is not below gear 1 (3.5)"},
        {"RatioNotANumber", "perform --ratios 3.5,x,1.3 --final 4.0" + kEngine + kCar,
         "drivolan-cli perform: --ratios: gear 2: 'x' is not a ratio above zero (a number such "
         "as 3.545 or tooth counts such as 39/11)"},
        {"UnknownGearbox", "perform \"XX9 999\"" + kEngine + kCar,
         "drivolan-cli perform: 'XX9 999' is neither an index of the catalogue with gears and a "
         "final drive nor a gearbox of your own"},
        {"UnknownFigure", "rank --by quickest" + kEngine + kCar,
         "drivolan-cli rank: --by: 'quickest' is not a figure; the figures are 0-100, 0-60, "
         "0-400m, 80-120-4th, 80-120-5th, top-speed, cruise-rpm"},
        {"UnknownFamily", "rank --by 0-100 --family XYZ" + kEngine + kCar,
         "drivolan-cli rank: 'XYZ' is not a gearbox family; the families are JB0, JB2, JB4, "
         "JA3, JA5, JB1, JB3, JB5, JC5, JC7, JH1, JH3, JR5, NG7, NG9, UN1, UN5, UN7, ND0, ND4, "
         "PA0, PF6, PK4, TL4, TL8, PK1, PK6, PK7"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// Saved engines and cars stand for their options: added with the options of
// perform, listed, taken by --engine and --car (options beside them win),
// refused with a message when bad, removed; an unreadable file is left as it
// is.
TEST_F(PerformCli, SavedEnginesAndCarsStandForTheirOptions) {
    ASSERT_EQ(cli("engine add small --power 55@5500 --peak-torque 140@3000").status, 0);
    ASSERT_EQ(cli("car add clio --mass 1000 --cda 0.65").status, 0);
    // The options are saved split up: 55@5500 becomes power_kw and power_rpm.
    EXPECT_EQ(cli("engine list").out,
              "small: power_kw=55 power_rpm=5500 peak_torque_nm=140 peak_torque_rpm=3000\n");
    const CliRun saved = cli("perform \"JB1 175\" --engine small --car clio --format json");
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The two outputs must agree byte for byte, so the JSON cannot mention that the engine and the
    // car were saved ones.
    EXPECT_EQ(saved.out, cli("perform \"JB1 175\"" + kSmallCar + " --format json").out);
    // Only the mass is overridden: 1200 replaces the 1000 saved for clio, while the drag of 0.65
    // must still come from it.
    const CliRun heavier =
        cli("rank --by 0-100 --limit 5 --engine small --car clio --mass 1200 --format csv");
    ASSERT_EQ(heavier.status, 0) << heavier.err;
    EXPECT_EQ(heavier.out, cli("rank --by 0-100 --limit 5 --power 55@5500 --peak-torque 140@3000 "
                               "--mass 1200 --cda 0.65 --format csv")
                               .out);
    // The order of steps matters: small must still be saved here, so that adding it again is
    // refused instead of replacing it.
    const std::pair<std::string, std::string> refused[] = {
        {"car add bad --mass -3", "drivolan-cli car add: Mass with driver (kg): must be above 0\n"},
        {"engine add bare", "drivolan-cli engine add: give the torque curve with --torque "
                            "RPM:NM,... or the peaks with --power KW@RPM --peak-torque NM@RPM\n"},
        {"engine add small --torque 1000:100,3000:140",
         "drivolan-cli engine add: there is already an engine named \"small\"\n"},
        {"perform \"JB1 175\" --engine none --car clio",
         "drivolan-cli perform: --engine: there is no saved engine named \"none\" (see "
         "drivolan-cli engine list)\n"},
        {"car remove none", "drivolan-cli car remove: there is no car named \"none\"\n"},
    };
    for (const auto &[arguments, message] : refused) {
        const CliRun run = cli(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.err, message) << arguments;
    }
    EXPECT_EQ(cli("car remove clio").status, 0);
    // Only the beginning is compared, because the folder named after it differs from run to run.
    EXPECT_EQ(cli("car list").out.rfind("No saved cars in ", 0), 0U);
    const std::filesystem::path engines = dir_ / "data" / "engines.json";
    { std::ofstream(engines) << "{broken"; }
    // A well-formed engine, so the broken file is the only reason to refuse. Starting a new list
    // instead would wipe out whatever the user could still repair in the old one.
    const CliRun locked = cli("engine add other --torque 1000:100,3000:140");
    EXPECT_EQ(locked.status, 2);
    EXPECT_NE(locked.err.find("not valid JSON"), std::string::npos) << locked.err;
    std::ifstream in(engines);
    // The stream buffer iterator takes the bytes as they are, blanks included, and the braces
    // stand for its end.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{broken");
}

// A car's measured rolling circumference, in mm: saved and listed; a saved car
// with it stands for --circumference, unless a tyre is given (it was the saved
// tyre's); one that is none is refused.
TEST_F(PerformCli, SavedCarKeepsTheMeasuredCircumference) {
    ASSERT_EQ(cli("car add measured --mass 1000 --cda 0.65 --circumference 1790.7").status, 0);
    EXPECT_EQ(cli("car list").out, "measured: mass=1000 cda=0.65 circumference=1790.7\n");
    // Kept apart from the car, since the runs below take mass and drag from the saved one.
    const std::string engine = " --power 55@5500 --peak-torque 140@3000";
    const CliRun saved = cli("perform \"JB1 175\"" + engine + " --car measured --format json");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out,
              cli("perform \"JB1 175\"" + kSmallCar + " --circumference 1790.7 --format json").out);
    // Guards the comparison above: if the circumference were ignored everywhere, those two outputs
    // would agree as well.
    EXPECT_NE(saved.out, cli("perform \"JB1 175\"" + kSmallCar + " --format json").out);
    // With a tyre on the command line the saved 1790.7 mm must drop out, so the result equals that
    // of a car for which no circumference was given.
    EXPECT_EQ(
        cli("perform \"JB1 175\"" + engine + " --car measured --tyre 205/55R16 --format json").out,
        cli("perform \"JB1 175\"" + kSmallCar + " --tyre 205/55R16 --format json").out);
    // Mass and drag are valid, so the 12 mm, far below the lower bound of 1000, is the only thing
    // to refuse.
    const CliRun bad = cli("car add bad --mass 1000 --cda 0.65 --circumference 12");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "drivolan-cli car add: --circumference: '12' is not a measured rolling "
                       "circumference: give a length in mm from 1000 to 4000\n");
}

} // namespace
