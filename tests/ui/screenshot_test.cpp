#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui/main_window.h"
#include "ui/screenshot.h"

namespace drivolan::ui {
namespace {

class ScreenshotTest : public testing::Test {
protected:
    ScreenshotTest() : window('.') {
        window.showError = [this](const QString &text) { errors << text; };
        window.show();
    }

    QString replayFile(const char *text) {
        const QString path = dir.filePath(QStringLiteral("actions.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    QTemporaryDir dir;
    MainWindow window;
    QStringList errors;
};

TEST_F(ScreenshotTest, PerformsTheReplayAndSavesTheWholeWindow) {
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    const QString actions = replayFile("# number errors show nothing and the replay goes on\n"
                                       "type rpm 19x\n"
                                       "type rpm 2500\n"
                                       "dump\n"
                                       "click Panel_Dark_Gray\n");
    ASSERT_EQ(TakeScreenshot(window, png, actions), 0);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(window.form().G.at(32, 2), "2500");
    EXPECT_EQ(window.form().itemIndex(Radio::Skin), 2);
    const QImage image(png);
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
    // The top bar is drawn in the dark grey scheme.
    EXPECT_EQ(image.pixelColor(540, 4), QColor(0xA0A0A4));
}

TEST_F(ScreenshotTest, FailsOnAnActionTheWindowCannotPerform) {
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    for (const char *actions : {"click Nothing_Here\n", "select RadioGroup_AD 7\n", "frobnicate\n"})
        EXPECT_EQ(TakeScreenshot(window, png, replayFile(actions)), 2) << actions;
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_EQ(TakeScreenshot(window, png, dir.filePath(QStringLiteral("missing.txt"))), 1);
    EXPECT_EQ(TakeScreenshot(window, dir.filePath(QStringLiteral("no/such/dir.png")), {}), 1);
}

} // namespace
} // namespace drivolan::ui
