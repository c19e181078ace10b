// drivolan-cli find from the outside: each kind of search, the three formats
// and the exit statuses with their messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {

struct CliRun {
    // Stays -1 if the command did not end by exiting, a value that no expected status equals.
    int status = -1;
    std::string out, err;
};

// A temporary folder of its own for each test, removed at its end.
class FindCli : public testing::Test {
protected:
    // The process id keeps test programs that run at the same time apart. Tests inside one process
    // share the name, which works because they run one after another and each removes the folder.
    FindCli()
        : dir_(std::filesystem::path(testing::TempDir()) /
               ("drivolan_find_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~FindCli() override { std::filesystem::remove_all(dir_); }

    // Runs the find command through the shell and reads back what it wrote. LC_ALL=C keeps the
    // system's error texts in English, which some expected messages rely on. The arguments go into
    // the command line as they are, so a caller has to quote blanks for the shell.
    CliRun cli(const std::string &arguments) {
        const std::string out = (dir_ / "out").string();
        const std::string err = (dir_ / "err").string();
        // The user's own gearboxes come from the test's folder.
        const std::string command = "LC_ALL=C XDG_DATA_HOME=" + dir_.string() + " " + DRIVOLAN_CLI +
                                    " find " + arguments + " >" + out + " 2>" + err;
        CliRun run;
        // The result is a wait status and not the exit code, so it has to be taken apart before it
        // is compared.
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Binary mode keeps the CRLF line ends that the CSV checks compare. An empty file gives an
        // empty string.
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

    // Shared by all runs of one test: each run overwrites out and err here, while a drivolan
    // folder written by the test stays for the runs that follow.
    std::filesystem::path dir_;
};

TEST_F(FindCli, LookupAsTextCsvAndJson) {
    // Small letters and a missing blank still find JB3 010. It stands in two rows, group A and
    // group C, and both must be shown.
    CliRun run = cli("jb3010");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("JB3 010  group A\n  family JB3, 5 gears\n  lubricant capacity 3.400 l"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("JB3 010  group C"), std::string::npos);
    EXPECT_NE(run.out.find("X48 - RENAULT 21"), std::string::npos);

    run = cli("\"JB3 01\" --format csv --limit 2");
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole output is compared, which fixes the CRLF line ends, the column order and the row
    // order. Five-speed boxes leave the 6th column empty, and "JB3 A, X48" is quoted because it
    // holds a comma.
    EXPECT_EQ(run.out, "Index,Group,Gears,1st,2nd,3rd,4th,5th,6th,Final,Listed in\r\n"
                       "JB3 010,A,5,3.727,2.053,1.32,0.967,0.794,,3.562,\"JB3 A, X48\"\r\n"
                       "JB3 010,C,5,3.727,2.048,1.321,0.967,0.795,,3.562,JB3 C\r\n");

    run = cli("\" JB0 009\" --format json --decimal-separator ,");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 1U);
    EXPECT_EQ(json[0]["index"], "JB0 009");
    // Ratios are strings in this JSON, since they follow the chosen decimal separator: 3.727
    // becomes "3,727", which could not be a JSON number.
    EXPECT_EQ(json[0]["ratios"][0]["ratio"], "3,727");
    EXPECT_EQ(json[0]["tables"][1]["table"], "X40");
    EXPECT_EQ(json[0]["tables"][1]["tyre"], "155/70 R13");
}

TEST_F(FindCli, RatioAndMeasuredSearches) {
    // A ratio can be given as tooth counts or as a decimal: 41/13 stands for about 3.154.
    CliRun run = cli("--ratio 1=41/13 --ratio final=4.07 --gears 6 --format csv");
    ASSERT_EQ(run.status, 0) << run.err;
    // The header and the start of the first row are searched as one piece, so ND0 000 has to be
    // the best match and not merely among the rows.
    EXPECT_NE(run.out.find("1st error %,Final error %,Worst error %,Listed in\r\nND0 000,"),
              std::string::npos)
        << run.out;

    run = cli("--tyre 195/50R15 --measured 5=110@2900 --limit 5");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("measured 5th: 110 km/h at 2900 rpm, overall ratio"), std::string::npos)
        << run.out;
    // No setting is given in this run, so this sentence fixes the defaults: 1 % for the speed, 100
    // rpm for the step and 3 % for the tachometer.
    EXPECT_NE(run.out.find("road speeds from GPS, each within 1 %; engine speeds read to 100 rpm "
                           "(as typed), tachometer within 3 %\n"),
              std::string::npos);
    // The text starts after the number of candidates, so a change in that number does not break
    // the test.
    EXPECT_NE(run.out.find(" candidates, most likely first, the first 5 shown\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("5th km/h at 2900"), std::string::npos);

    run = cli("--relatives \"JB0 000\" --limit 3");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Relatives of JB0 000 (A), final drive 3.867"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("JB0 003 (A) 4.214"), std::string::npos);
    EXPECT_NE(run.out.find("JB0 004 (A)  0 %"), std::string::npos);
}

// PK4 008 and PK6 012 differ in 3rd gear only: readings of PK6 012 in the
// other gears leave them one candidate, and the hint on standard error names
// 3rd gear; the same columns in every format.
TEST_F(FindCli, IdentificationColumnsAndHint) {
    // 3rd gear is left out on purpose: it is the one gear that tells the two gearboxes apart.
    const std::string readings = "--tyre 195/50R15 --measured 1=21.5@3000 --measured 2=40.0@3000 "
                                 "--measured 4=76.3@3000 --measured 5=93.8@3000 "
                                 "--measured 6=111.3@3000 --limit 2 ";
    // The engine speeds follow the 3rd gear ratios, 1.387 for PK4 008 and 1.483 for PK6 012: 1.483
    // / 1.387 is about 1.07, and so is 3170 / 2970.
    const std::string hint =
        "Read 3rd gear at about 60 km/h: PK4 008 predicts 2970 rpm, PK6 012 3170 rpm.\n";
    CliRun run = cli(readings);
    ASSERT_EQ(run.status, 0) << run.err;
    // The hint must be the whole of standard error, and it is the same in the CSV run below, where
    // standard output has to stay plain data.
    EXPECT_EQ(run.err, hint);
    EXPECT_NE(run.out.find("\nPK4 008 +1 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nPK4 008 +1: PK4 008, PK6 012 (the same overall ratios in the "
                           "measured gears)\n"),
              std::string::npos)
        << run.out;

    run = cli(readings + "--format csv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, hint);
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the header.
    EXPECT_EQ(run.out.rfind("Index,Group,Gears,Likelihood %,Score,1st,", 0), 0U) << run.out;
    // The merged candidate is one row: both names share a quoted field, the group is empty, and
    // only 3rd gear shows two values, "1.387 / 1.483".
    EXPECT_NE(
        run.out.find("\r\n\"PK4 008, PK6 012\",,6,98.6,0.02,3.909,2.105,1.387 / 1.483,1.103,"),
        std::string::npos)
        << run.out;

    run = cli(readings + "--format json");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    // The limit of 2 counts candidates and not gearboxes, so PK6 012 does not use up a place; it
    // appears inside the first entry instead.
    ASSERT_EQ(json.size(), 2U);
    EXPECT_EQ(json[0]["index"], "PK4 008");
    EXPECT_EQ(json[0]["same_by_readings"][0]["index"], "PK6 012");
    EXPECT_EQ(json[0]["score"], "0.02");
    EXPECT_EQ(json[0]["likelihood_percent"], "98.6");

    // Every setting, as the text says them.
    run = cli("--tyre 195/50R15 --measured 5=110@3000 --speed-source speedometer "
              "--speed-error 8 --rpm-step 50 --rpm-error 5 --tyre-wear --limit 1");
    ASSERT_EQ(run.status, 0) << run.err;
    // None of the figures given equals its default, so a setting that was ignored would show up in
    // this sentence.
    EXPECT_NE(run.out.find("road speeds from the speedometer, reading high by up to 8 %; engine "
                           "speeds read to 50 rpm, tachometer within 5 %; tyre within 2 % of its "
                           "size\n"),
              std::string::npos)
        << run.out;
}

// Readings are scored against the user's own gearboxes too: one with the
// ratios of PK6 012 joins its candidate, one that cannot be read is named and
// left out, and a file that cannot be read leaves them all out; the search
// goes on.
TEST_F(FindCli, OwnGearboxesAreScoredToo) {
    std::filesystem::create_directories(dir_ / "drivolan");
    // Opening the stream empties the old file, and the temporary closes it at the end of the
    // statement, so the next run reads just this text.
    const auto write = [this](const std::string &text) {
        std::ofstream(dir_ / "drivolan" / "gearboxes.json") << text;
    };
    // Tooth counts of the ratios of PK6 012; the third, 43/29, is the 1.483 that sets it apart
    // from PK4 008.
    const std::string pk6 = R"("ratios": ["43/11", "40/19", "43/29", "43/39", "35/39", "31/41"])";
    write(R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
          R"({"name": "my PK6", )" +
          pk6 + R"(, "final": "64/17"}]})");
    // With 3rd gear read at 3170 rpm, the engine speed the hint predicts for PK6 012, the
    // catalogue gearbox PK4 008 no longer fits as well.
    const std::string readings = "--tyre 195/50R15 --measured 1=21.5@3000 --measured 2=40.0@3000 "
                                 "--measured 3=60@3170 --measured 4=76.3@3000 "
                                 "--measured 5=93.8@3000 --measured 6=111.3@3000 --limit 1 ";
    CliRun run = cli(readings + "--format json");
    ASSERT_EQ(run.status, 0) << run.err;
    // Silence means two things here: the file was read without complaint, and there is no gear
    // left to suggest.
    EXPECT_EQ(run.err, "");
    nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json[0]["index"], "PK6 012");
    EXPECT_EQ(json[0]["same_by_readings"],
              nlohmann::json::parse(R"([{"index": "my PK6", "group": ""}])"));
    // Ratio searches and lookups stay with the catalogue.
    EXPECT_EQ(cli("\"my PK6\"").status, 1);

    // A lone brace is not valid JSON, so the file as a whole cannot be read. That costs a notice,
    // not the search: the catalogue's PK6 012 is still found.
    write("{");
    run = cli(readings);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.rfind("drivolan-cli find: your own gearboxes are left out: ", 0), 0U)
        << run.err;
    EXPECT_NE(run.out.find("\nPK6 012 "), std::string::npos) << run.out;
}

// Two readings in one gear: each keeps its own figures in JSON, which the
// other formats show as columns.
TEST_F(FindCli, JsonKeepsEveryReadingOfAGear) {
    // The separator option works on input too: 3,667 and 2,77 are read as decimals. The two
    // readings share 5th gear and differ in speed and engine speed.
    const std::string query =
        "\"JB1 175\" --tyre 195/50R15 --measured 5=110@2900 --measured 5=100@2600 "
        "--ratio final=3,667 --overall 5=2,77 --decimal-separator ,";
    CliRun run = cli(query + " --format json");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 1U);
    // The errors are the prediction against the reading, worked out before rounding. At 2900 rpm
    // about 110.48 km/h is predicted, +0.44 % on 110. At 2600 rpm that becomes 110.48 * 2600 /
    // 2900 = 99.05, shown as 99,1 with -0,95 %. The order of the entries counts in the comparison,
    // the order of keys inside one does not.
    const nlohmann::json want = nlohmann::json::parse(R"([
        {"figure": "final", "given": "3,667", "error_percent": "-0,01"},
        {"figure": "overall", "gear": 5, "given": "2,77", "overall": "2,77",
         "error_percent": "+0,09"},
        {"figure": "measured", "gear": 5, "speed": "110", "unit": "km/h", "rpm": "2900",
         "predicted": "110,5", "error_percent": "+0,44"},
        {"figure": "measured", "gear": 5, "speed": "100", "unit": "km/h", "rpm": "2600",
         "predicted": "99,1", "error_percent": "-0,95"}])");
    EXPECT_EQ(json[0]["figures"], want) << json[0]["figures"].dump();
    // CSV holds the same figures as columns, as it did.
    run = cli(query + " --format csv");
    ASSERT_EQ(run.status, 0) << run.err;
    // Both readings get a pair of columns, told apart by the engine speed in the heading; the
    // heading "5th speed error %" therefore appears twice.
    EXPECT_NE(run.out.find("Final error %,5th overall,5th overall error %,5th km/h at 2900,"
                           "5th speed error %,5th km/h at 2600,5th speed error %,"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(",\"-0,01\",\"2,77\",\"+0,09\",\"110,5\",\"+0,44\",\"99,1\",\"-0,95\","),
              std::string::npos)
        << run.out;
}

struct Refusal {
    const char *name;
    const char *arguments;
    int status;
    const char *message;
};

void PrintTo(const Refusal &refusal, std::ostream *out) {
    *out << refusal.name;
}

// FindCli already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class FindCliRefuses : public FindCli, public testing::WithParamInterface<Refusal> {};

TEST_P(FindCliRefuses, WithStatusAndMessage) {
    const CliRun run = cli(GetParam().arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// Status 1 is for a request that was understood but found nothing: NothingMatches,
// NoSuchIndexForRelatives and NothingFits. The other rows are refused with status 2. The speed
// limits hold in km/h whatever the unit: 320 mph is about 515 km/h, above the 500 allowed. Rows
// that expect a part of a longer message still pass if the rest is reworded.
INSTANTIATE_TEST_SUITE_P(
    Find, FindCliRefuses,
    testing::ValuesIn(std::vector<Refusal>{
        {"NothingMatches", "\"JB3 998\"", 1, "drivolan-cli find: no gearbox matches"},
        {"NoSuchIndexForRelatives", "--relatives XX9", 1, "no index 'XX9' in the catalogue"},
        {"NothingAsked", "", 2, "give an index (TEXT), --ratio"},
        {"BlankText", "\"  \"", 2, "give an index (TEXT), --ratio"},
        {"LetterInRatio", "--ratio 1=4x/11", 2,
         "drivolan-cli find: '4x/11' is not a ratio: write a decimal such as 3.727"},
        {"MeasuredWithoutTyre", "--measured 5=110@2900", 2, "--measured needs the tyre"},
        {"NegativeSpeed", "--tyre 195/50R15 --measured 5=-110@2900", 2,
         "the road speed must be above zero, not '-110'"},
        {"BadTyre", "--tyre 195 --measured 5=110@2900", 2, "'195' is not a tyre size"},
        {"Unit", "--tyre 195/50R15 --measured 5=110@2900 --speed knots", 2,
         "'knots' is not a unit of speed"},
        {"Family", "--family XX1 --ratio 1=3.5", 2, "'XX1' is not a gearbox family"},
        {"Format", "jb3 --format xml", 2, "--format"},
        {"NegativeLimit", "jb3 --limit -1", 2, "--limit"},
        {"ToleranceWithReadingsOnly", "--tyre 195/50R15 --measured 5=110@2900 --tolerance 2", 2,
         "--tolerance applies to --ratio and --overall; readings are scored by their "
         "uncertainty"},
        {"SettingsWithoutReadings", "jb3 --rpm-error 5", 2,
         "--speed-source, --speed-error, --rpm-step, --rpm-error and --tyre-wear describe "
         "readings given with --measured"},
        {"NothingFits", "--tyre 195/50R15 --measured 5=20@6000", 1,
         "drivolan-cli find: no gearbox fits the readings"},
        {"SpeedSource", "--tyre 195/50R15 --measured 5=110@2900 --speed-source radar", 2,
         "'radar' is not a source of road speeds: gps or speedometer"},
        {"RpmStep", "--tyre 195/50R15 --measured 5=110@2900 --rpm-step 0", 2,
         "the engine speed step must be above zero, not '0'"},
        {"RpmError", "--tyre 195/50R15 --measured 5=110@2900 --rpm-error 60", 2,
         "a tachometer error lies between 0 and 50 %, not '60'"},
        {"RelativesAndMore", "--relatives JB0000 --ratio 1=3.5", 2,
         "--relatives takes one index and no other search"},
        // Readings beyond any car: refused, where they once ended the program.
        {"SpeedsBeyondAnyCar", "--tyre 195/50R15 --measured 5=110e20@2900e20", 2,
         "drivolan-cli find: the road speed must be from 1 to 500 km/h"},
        {"EngineSpeedBeyondAnyEngine", "--tyre 195/50R15 --measured 5=110@2900e20", 2,
         "the engine speed must be from 100 to 20000 rpm, not '2900e20'"},
        {"SpeedBeyondAnyCarInMph", "--tyre 195/50R15 --speed mph --measured 5=320@3000", 2,
         "the road speed must be from 1 to 500 km/h (about 0.28 to 139 m/s, 0.63 to 311 mph), "
         "not '320'"},
        {"TinyRatioAndHugeTolerance", "--ratio 1=1e-17 --tolerance 1e30", 2,
         "'1e-17' is not a plausible ratio: give one from 0.01 to 1000"},
        {"HugeTolerance", "--ratio 1=3.5 --tolerance 1e30", 2,
         "a tolerance is at most 100 %, not '1e30'"},
        // Options that would change nothing.
        {"RelativesWithFilters", "--relatives JB0000 --tolerance -5 --family ZZZ", 2,
         "--relatives takes one index and no other search, filter or setting of one"},
        {"RelativesWithATyre", "--relatives JB0000 --tyre 195/50R15", 2,
         "--relatives takes one index and no other search"},
        {"RelativesWithReadingSettings", "--relatives JB0000 --tyre-wear", 2,
         "--relatives takes one index and no other search"},
        {"TyreWithoutReadings", "jb3 --tyre garbage", 2,
         "--tyre, --speed and --data-dir go with --measured"},
        {"CircumferenceWithoutReadings", "jb3 --circumference 1790", 2,
         "--circumference goes with --measured"},
        {"CircumferenceOutOfRange", "--measured 4=100@3000 --circumference 179", 2,
         "--circumference: '179' is not a measured rolling circumference: give a length in mm "
         "from 1000 to 4000"},
        {"UnitWithoutReadings", "--ratio 1=3.5 --speed mph", 2,
         "--tyre, --speed and --data-dir go with --measured"},
        {"DataFolderWithoutReadings", "jb3 --data-dir /tmp", 2,
         "--tyre, --speed and --data-dir go with --measured"},
        {"DataFolderThatIsAFile", "--tyre 195/50R15 --measured 5=110@2900 --data-dir /dev/null", 2,
         "drivolan-cli find: cannot keep your gearboxes in /dev/null: Not a directory"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
