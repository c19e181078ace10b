// The record's scripts of the Find Gearbox and Compare Gearboxes pages:
// lookups in every spelling, ratio and measurement searches, the comparison
// filled, reordered and emptied, the user's own gearboxes of a data folder,
// unit, tyre and separator changes. Random sequences over these pages are left
// to the window fuzzer: their outputs were not the same on every processor.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/window.h"
#include "scripts.h"

namespace drivolan::record {
namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string type(std::string_view name, std::string_view text) {
    return "type " + std::string(name) + ' ' + quoted(text) + '\n';
}

std::string pick(std::string_view name, std::string_view item) {
    return "pick " + std::string(name) + ' ' + quoted(item) + '\n';
}

std::string click(std::string_view name) {
    return "click " + std::string(name) + '\n';
}

std::string select(std::string_view name, int index) {
    return "select " + std::string(name) + ' ' + std::to_string(index) + '\n';
}

constexpr std::string_view kFindPage = "page PageControl1 TabSheet_Find_Gearbox\n";
constexpr std::string_view kComparePage = "page PageControl2 TabSheet_Gear_Chart\n";

void lookups(std::vector<Script> &out) {
    static const std::string_view spellings[] = {
        "JB3 010", "jb3010", "JB3-010", " jb3 010 ", "Jb3 010", "jb3", "JB3 01",   "JB1",
        "jb",      "PK6",    "x53",     "JB3 0",     "",        "ZZ9", "JB3 010 X"};
    Script s{"pages-find-lookups", std::string(kFindPage), true};
    for (const std::string_view spelling : spellings)
        s.text += type("Find_Index", spelling) + "dump find\n";
    out.push_back(std::move(s));
}

void searches(std::vector<Script> &out) {
    Script ratios{"pages-find-ratios", std::string(kFindPage)};
    ratios.text += type("Find_Ratio_1", "3.727") + type("Find_Final", "3.867") + "dump find\n";
    ratios.text += type("Find_Ratio_5", "31/39") + "dump find\n";
    ratios.text += type("Find_Tolerance", "0.5") + "dump find\n";
    ratios.text += pick("Find_Gears", "5") + pick("Find_Family", "JB1") + "dump find\n";
    ratios.text += pick("Find_Gears", "any") + pick("Find_Family", "any") +
                   type("Find_Ratio_1", "") + type("Find_Final", "") + type("Find_Ratio_5", "") +
                   type("Find_Overall_4", "4.5") + type("Find_Overall_5", "3.6") + "dump find\n";
    ratios.text += type("Find_Ratio_2", "2,1x") + type("Find_Tolerance", "-1") + "dump find\n";
    out.push_back(std::move(ratios));

    Script measured{"pages-find-measured", std::string(kFindPage)};
    measured.text += type("Find_Speed_5", "110") + "dump find\n";
    measured.text += type("Find_Rpm_5", "2900") + type("Find_Speed_3", "60") +
                     type("Find_Rpm_3", "3000") + "dump find\n";
    measured.text +=
        pick("Find_Speed_Source", "speedometer") + type("Find_Speed_Error", "5") + "dump find\n";
    measured.text += pick("Find_Rpm_Step", "50") + type("Find_Rpm_Error", "2") +
                     click("Find_Tyre_Wear") + "dump find\n";
    measured.text += pick("Find_Unit", "mph") + "dump find\n";
    measured.text += "pick Width 205\npick Profile 55\ndump find\n";
    measured.text += type("Find_Tyre", "185/60 R14") + "pick Width 175\ndump find\n";
    measured.text += "select RadioGroup_km_h_m_s 1\nseparator ,\ndump find\n";
    measured.text +=
        pick("Find_Rpm_Step", "as typed") + type("Find_Speed_5", "177,5") + "dump find\n";
    out.push_back(std::move(measured));
}

void comparison(std::vector<Script> &out) {
    Script open{"pages-find-open", std::string(kFindPage)};
    open.text += type("Find_Index", "JB1 023") + "open-found 0\ndump\ndump find\n";
    open.text += std::string(kFindPage) + type("Find_Index", "jb3010") + "open-found 1\ndump\n" +
                 std::string(kFindPage) + type("Find_Index", "PK6") +
                 "select Find_Results 1\ndump find\nopen-found 1\ndump\n";
    out.push_back(std::move(open));

    Script set{"pages-compare-set", ""};
    set.text += std::string(kComparePage) + "dump compare\n";
    set.text += "add-compare G 3\nadd-compare G 4\nadd-compare G 3\ndump compare\n";
    set.text += std::string(kFindPage) + type("Find_Index", "jb3010") +
                "add-compare Find_Results 0\nadd-compare Find_Results 1\n" +
                type("Find_Index", "JB1 023") + "add-compare Find_Results 0\n" +
                "page PageControl1 TabSheet_Gearboxes\ndump compare\n";
    set.text += select("List_Compare", 4) + click("Button_Compare_Up") +
                click("Button_Compare_Up") + "dump compare\n";
    set.text += click("Button_Compare_Down") + select("List_Compare", 0) +
                click("Button_Compare_Up") + click("Button_Compare_Remove") + "dump compare\n";
    for (int row = 2; row < 12; ++row)
        set.text += "add-compare G " + std::to_string(row) + '\n';
    set.text += "dump compare\n" + click("Button_Compare_Clear") + "dump compare\n";
    out.push_back(std::move(set));

    Script figures{"pages-compare-figures", ""};
    figures.text += "add-compare G 2\nadd-compare G 5\n" + std::string(kComparePage);
    figures.text += type("Edit_Road_Speeds", "60 100") + "dump compare\n";
    figures.text += type("Edit_Road_Speeds", "10 20 30 40 50 60 70 501 0 x") + "dump compare\n";
    figures.text += type("Spin_Tolerance", "0.5") + click("CheckBox_Full_Lines") + "dump compare\n";
    figures.text += "select RadioGroup_km_h_m_s 2\ntype Edit_Road_Speeds \"\"\ndump compare\n";
    figures.text += "pick Width_2 225\npick Profile_2 45\npick Wheel_2 17\ndump compare\n";
    figures.text += "pick rpm 6000\nseparator ,\ntype Spin_Tolerance 72\ndump compare\n";
    figures.text += "type Wheel_2 x\ndump compare\n";
    figures.text += "type Wheel_2 17\ntype rpm 1e9\ndump compare\n";
    out.push_back(std::move(figures));
}

void own(std::vector<Script> &out) {
    Script s{"pages-own-gearboxes", "", false, true};
    s.text += "dump compare\n" + pick("ComboBox_Own_Gearboxes", "my JB3 4.21") +
              click("Button_Own_Add") + "add-compare G 2\n" + std::string(kComparePage) +
              "dump compare\n";
    s.text += std::string(kFindPage) + type("Find_Speed_5", "110") + type("Find_Rpm_5", "3100") +
              type("Find_Speed_4", "90") + type("Find_Rpm_4", "3000") + "dump find\n";
    s.text += click("Button_Own_Delete") + "dump compare\ndump find\n";
    s.text +=
        pick("ComboBox_Own_Gearboxes", "short box") + click("Button_Own_Add") + "dump compare\n";
    out.push_back(std::move(s));
}

} // namespace

const std::string &OwnGearboxesFile() {
    static const std::string text =
        R"({"format": "drivolan gearboxes", "version": 1, "gearboxes": [)"
        R"({"name": "my JB3 4.21", "from": "JB3 010",)"
        R"( "ratios": ["41/11", "41/21", "39/29", "37/36", "31/39"], "final": "4.21"},)"
        R"({"name": "short box", "ratios": ["3.8", "2.2", "1.5", "1.1"], "final": "4.5"}]})";
    return text;
}

void PageScripts(std::vector<Script> &out) {
    lookups(out);
    searches(out);
    comparison(out);
    own(out);
}

} // namespace drivolan::record
