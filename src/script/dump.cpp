#include "script/dump.h"

#include <cstdio>

namespace drivolan {

std::string ColorText(Rgb color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color & 0xFFFFFF));
    return text;
}

std::string DumpLine(const nlohmann::ordered_json &value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// A text matrix as an array of rows, each an array of its cells' texts.
template <typename Store> nlohmann::ordered_json rowsOf(const Store &store) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int row = 0; row < Store::kRows; ++row) {
        nlohmann::ordered_json line = nlohmann::ordered_json::array();
        for (int column = 0; column < Store::kColumns; ++column)
            line.push_back(store.at(column, row));
        rows.push_back(std::move(line));
    }
    return rows;
}

} // namespace

nlohmann::ordered_json DumpControls(const TForm_Main &form) {
    using json = nlohmann::ordered_json;
    json out;
    out["focus"] = form.focus.empty() ? json(nullptr) : json(form.focus);
    for (const Combo c : {Combo::Vehicle_Gearbox, Combo::Models})
        out[std::string(kComboNames[static_cast<int>(c)])] = {{"text", form.combo(c).Text},
                                                              {"items", form.combo(c).Items}};
    for (const Combo c : {Combo::Width, Combo::Profile, Combo::Wheel, Combo::Width_2,
                          Combo::Profile_2, Combo::Wheel_2, Combo::rpm})
        out[std::string(kComboNames[static_cast<int>(c)])] = form.combo(c).Text;
    out["CheckBox_Default_Tire_Size"] = form.CheckBox_Default_Tire_Size;
    out["CheckBox_Grid"] = form.CheckBox_Grid;
    for (int r = 0; r < kRadioCount; ++r)
        out[std::string(kRadioNames[r])] = form.radios[r].ItemIndex;
    out["Label_Gearbox_Model"] = form.Label_Gearbox_Model;
    out["Label_Lubricant_Capacity"] = form.Label_Lubricant_Capacity;
    for (int figure = 0; figure < kTyreFigureCount; ++figure) {
        out[std::string(kTyreFieldNames[figure * 3])] = form.tyreFields.a[figure];
        out[std::string(kTyreFieldNames[figure * 3 + 1])] = form.tyreFields.b[figure];
        out[std::string(kTyreFieldNames[figure * 3 + 2])] = form.tyreFields.diff[figure];
    }
    out["PageControl1"] = form.PageControl1;
    out["PageControl2"] = form.PageControl2;
    out["ListBox_Select_Gearbox"] = form.ListBox_Select_Gearbox;
    const int picture = form.visiblePicture();
    out["Image"] = picture < 0 ? json(nullptr) : json(kPictureNames[picture]);
    out["Colors"] = {{"skin", ColorText(form.colors.skin)},
                     {"grid_skin", ColorText(form.colors.grid_skin)},
                     {"skin_text", ColorText(form.colors.skin_text)}};
    out["GridLineWidth"] = form.G.GridLineWidth;
    return out;
}

nlohmann::ordered_json Dump(const TForm_Main &form) {
    nlohmann::ordered_json out = DumpControls(form);
    out["G"] = {{"RowCount", form.G.RowCount}, {"Cells", rowsOf(form.G)}};
    out["Gear_View"] = rowsOf(form.Gear_View);
    return out;
}

} // namespace drivolan
