// The Gear Chart page: reached by its tab, drawn from the grid rows the user
// selected, and leaving no trace in the core's state.
#include <QImage>
#include <QItemSelectionModel>

#include "compare/gearbox.h"
#include "core/events.h"
#include "script/dump.h"
#include "ui/chart_view.h"
#include "ui/grid_view.h"
#include "window_fixture.h"

namespace drivolan::ui {
namespace {

bool hasColor(const QImage &image, const QColor &color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

class ChartPageTest : public WindowTest {
protected:
    void selectRows(std::initializer_list<int> rows) {
        auto *grid = find<GridView>("G");
        for (const int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    ChartView *chart() { return find<ChartView>("Chart_Gear"); }
};

TEST_F(ChartPageTest, ItsTabShowsTheChartOfTheSelectedRows) {
    auto *pages = find<QTabWidget>("PageControl2");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(2), "Compare Gearboxes");
    selectRows({5, 3});
    clickTab("PageControl2", 2);
    EXPECT_EQ(currentPage("PageControl2"), "TabSheet_Gear_Chart");
    EXPECT_EQ(window.form().PageControl2, "TabSheet_Gear_Chart");
    ASSERT_EQ(chart()->chart().rows.size(), 2U);
    // Opened with an empty comparison, the page starts it with the selected rows.
    EXPECT_EQ(chart()->chart().rows[0].index, NormalKey(window.form().G.at(1, 3)));
    EXPECT_EQ(chart()->chart().rows[1].index, NormalKey(window.form().G.at(1, 5)));
    // Both rows' lines are drawn in their colours.
    const QImage image = chart()->grab().toImage();
    for (const std::size_t i : {0U, 1U})
        EXPECT_TRUE(hasColor(image, ChartRowColor(i))) << i;
    EXPECT_FALSE(hasColor(image, ChartRowColor(2)));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ChartPageTest, FollowsTheBoxesAndShowsTheCurrentRowWithoutSelection) {
    clickTab("PageControl2", 2);
    ASSERT_EQ(chart()->chart().rows.size(), 1U);
    EXPECT_EQ(chart()->chart().rows[0].index, NormalKey(window.form().G.at(1, 2)));
    type("rpm", "4000");
    EXPECT_EQ(chart()->chart().rpmText, "4000");
    EXPECT_EQ(chart()->chart().rows[0].gears[0].atRpm.speedA, window.form().G.at(14, 2));
    // A box that cannot be read leaves no chart, and no second error box.
    type("rpm", "4x");
    EXPECT_TRUE(chart()->chart().rows.empty());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(hasColor(chart()->grab().toImage(), QColor(0x44, 0x44, 0x44)));
}

// The same gestures with and without a visit of the chart page end in the
// same state of the core; the pipeline brings the grid's page back.
TEST(ChartPageTrace, VisitingThePageChangesNothing) {
    const auto run = [](bool visit) {
        MainWindow window('.');
        window.showError = [](const QString &) {};
        window.show();
        QTabBar *bar = window.findChild<QTabWidget *>("PageControl2")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(visit ? 2 : 1).center());
        window.findChild<GridView *>("G")->selectAll();
        QTest::mouseClick(window.findChild<QWidget *>("Panel_mph"), Qt::LeftButton);
        return DumpLine(Dump(window.form()));
    };
    const std::string visited = run(true);
    EXPECT_EQ(visited, run(false));
    EXPECT_NE(visited.find("\"PageControl2\":\"TabSheet_Gear_Ratios\""), std::string::npos);
}

} // namespace
} // namespace drivolan::ui
