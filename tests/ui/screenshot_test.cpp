#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/wait.h>

#include "script/script.h"
#include "ui/main_window.h"
#include "ui/save_png.h"
#include "ui/screenshot.h"

namespace drivolan::ui {
namespace {

class ScreenshotTest : public testing::Test {
protected:
    ScreenshotTest() : window('.') {
        window.showError = [this](const QString &text) { errors << text; };
        window.show();
    }
    // Removed through the system: Qt cannot name files whose names are not UTF-8.
    ~ScreenshotTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(FileNameBytes(dir.path()), ignored);
    }

    std::string replayFile(const QByteArray &text) {
        const QString path = dir.filePath(QStringLiteral("actions.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return FileNameBytes(path);
    }

    std::string file(const char *name) const { return FileNameBytes(dir.filePath(name)); }

    int shoot(const std::string &png, const std::string &actions, const QStringList &rows = {}) {
        err.str({});
        return TakeScreenshot(window, png, actions, rows, err);
    }

    QTemporaryDir dir;
    MainWindow window;
    QStringList errors;
    std::ostringstream err;
};

TEST_F(ScreenshotTest, PerformsTheReplayAndSavesTheWholeWindow) {
    const std::string png = file("shot.png");
    const std::string actions = replayFile("\xEF\xBB\xBF# a byte order mark goes unnoticed\n"
                                           "# number errors print a line and the replay goes on\n"
                                           "type rpm 19x\n"
                                           "type rpm 2500\n"
                                           "dump\n"
                                           "click Panel_Dark_Gray\n");
    ASSERT_EQ(shoot(png, actions), 0) << err.str();
    EXPECT_EQ(err.str(), "{\"error\":\"'19x' is not a valid floating point value.\"}\n");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(window.form().G.at(32, 2), "2500");
    EXPECT_EQ(window.form().itemIndex(Radio::Skin), 2);
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
    // The top bar is drawn in the dark grey scheme.
    EXPECT_EQ(image.pixelColor(540, 4), QColor(0xA0A0A4));
}

TEST_F(ScreenshotTest, FailsOnALineThatCannotBeReadOrPerformed) {
    const std::string png = file("shot.png");
    const QByteArray tooLong = "type rpm " + QByteArray(static_cast<int>(kMaxLineBytes), '1');
    const std::pair<QByteArray, std::string> scripts[] = {
        {"click Nothing_Here\n", "drivolan: line 1: 'Nothing_Here'"},
        {"select RadioGroup_AD 7\n", "drivolan: line 1:"},
        {"dump\nfrobnicate\n", "drivolan: line 2: unknown verb 'frobnicate'"},
        {"dump\n" + tooLong + "\n", "drivolan: line 2: the line is longer than 65536 bytes"},
    };
    for (const auto &[actions, message] : scripts) {
        EXPECT_EQ(shoot(png, replayFile(actions)), 2) << actions.left(40).toStdString();
        EXPECT_EQ(err.str().rfind(message, 0), 0U) << err.str();
    }
    EXPECT_EQ(shoot(png, FileNameBytes(dir.path())), 2);
    EXPECT_EQ(err.str(), "drivolan: cannot read the script: Is a directory\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(png)));
    EXPECT_EQ(shoot(png, file("missing.txt")), 1);
    EXPECT_EQ(shoot(file("no/such/dir.png"), {}), 1);
    EXPECT_NE(err.str().find("No such file or directory"), std::string::npos) << err.str();
}

// A box shows the whole text that a replay line can type.
TEST_F(ScreenshotTest, ABoxHoldsTheLongestTextOfALine) {
    const std::string text(kMaxLineBytes - 11, '7');
    ASSERT_EQ(shoot(file("shot.png"),
                    replayFile(QByteArray::fromStdString("type rpm \"" + text + "\"\n"))),
              0);
    const auto *box = window.findChild<QComboBox *>(QStringLiteral("rpm"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lineEdit()->text().toStdString(), text);
}

// The window as a program: its picture file keeps the bytes of its name, and
// its usage errors end with status 2.
TEST_F(ScreenshotTest, TheProgramFromOutside) {
    const std::string png = FileNameBytes(dir.path()) + "/\xff\xfe.png";
    const std::string actions = replayFile("type rpm 19x\n");
    const std::string errors = FileNameBytes(dir.filePath(QStringLiteral("errors.txt")));
    const auto run = [](const std::string &arguments) {
        const int raw =
            std::system(("QT_QPA_PLATFORM=offscreen " DRIVOLAN_WINDOW " " + arguments).c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    ASSERT_EQ(run("--screenshot '" + png + "' --replay " + actions + " 2>" + errors), 0);
    // Qt cannot name this file: its bytes are read through the system.
    FILE *picture = std::fopen(png.c_str(), "rb");
    ASSERT_NE(picture, nullptr);
    char signature[4] = {};
    EXPECT_EQ(std::fread(signature, 1, 4, picture), 4U);
    std::fclose(picture);
    EXPECT_EQ(std::string(signature, 4), "\x89PNG");
    QFile printed(QString::fromStdString(errors));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_NE(
        printed.readAll().indexOf("{\"error\":\"'19x' is not a valid floating point value.\"}"),
        -1);
    EXPECT_EQ(run("--bogus 2>/dev/null"), 2);
    EXPECT_EQ(run("stray.png 2>/dev/null"), 2);
    EXPECT_EQ(run("--replay " + actions + " 2>/dev/null"), 2);
    // A data folder that is a file is refused, as drivolan-cli refuses it.
    EXPECT_EQ(run("--screenshot '" + png + "' --data-dir /dev/null 2>/dev/null"), 2);
}

// With nobody to close a message box, what --compare cannot add is printed
// on standard error and the picture is taken all the same.
TEST_F(ScreenshotTest, CompareSlipsArePrintedAndThePictureIsTaken) {
    const std::string png = file("shot.png");
    const std::string errors = file("errors.txt");
    const std::string keys = "JB1 023,jb1 023, ,JB0 000,JB0 003,JB0 004,JB0 009,JB0 014,JB0 017,"
                             "JC5 002,JB3 010";
    // A hang ends after a minute, as a failure.
    const int raw = std::system(
        ("QT_QPA_PLATFORM=offscreen timeout 60 " DRIVOLAN_WINDOW " --data-dir '" + file("data") +
         "' --screenshot '" + png + "' --compare '" + keys + "' 2>'" + errors + "'")
            .c_str());
    ASSERT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
    QFile printed(QString::fromStdString(errors));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // Qt may add lines of its own.
    const QByteArray text = printed.readAll();
    EXPECT_NE(text.indexOf("drivolan: The comparison holds up to eight gearboxes; not added: "
                           "JB3 010\n"
                           "drivolan: Already compared: JB1 023\n"
                           "drivolan: A gearbox with an empty name was not added.\n"),
              -1)
        << text.toStdString();
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
}

} // namespace
} // namespace drivolan::ui
