#include <QTest>

#include <gtest/gtest.h>

#include "ui/picture_view.h"

namespace drivolan::ui {
namespace {

// The JB picture is 745 x 503; the NG7 picture 745 x 428.
TEST(PictureView, ScalesDownInProportionAndNeverUp) {
    struct Case {
        const char *picture;
        QSize area;
        QRectF expected;
    };
    for (const Case &c : {
             Case{":/images/Image_JBX_JCX.svg", {1000, 700}, {127.5, 98.5, 745, 503}},
             Case{":/images/Image_JBX_JCX.svg",
                  {745, 400},
                  {(745 - 745 * 400.0 / 503) / 2, 0, 745 * 400.0 / 503, 400}},
             Case{":/images/Image_NG7.svg",
                  {372, 600},
                  {0, (600 - 372 * 428 / 745.0) / 2, 372, 372 * 428 / 745.0}},
             Case{":/images/Image_NG7.svg", {745, 428}, {0, 0, 745, 428}},
         }) {
        PictureView view(QString::fromLatin1(c.picture));
        ASSERT_TRUE(view.renderer().isValid()) << c.picture;
        view.resize(c.area);
        const QRectF rect = view.pictureRect();
        EXPECT_NEAR(rect.x(), c.expected.x(), 0.5) << c.picture;
        EXPECT_NEAR(rect.y(), c.expected.y(), 0.5) << c.picture;
        EXPECT_NEAR(rect.width(), c.expected.width(), 0.5) << c.picture;
        EXPECT_NEAR(rect.height(), c.expected.height(), 0.5) << c.picture;
    }
}

TEST(PictureView, TransparentPartsShowWhite) {
    PictureView view(QStringLiteral(":/images/Image_NG9.svg"));
    view.resize(900, 600);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

} // namespace
} // namespace drivolan::ui
