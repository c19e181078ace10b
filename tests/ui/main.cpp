// The window tests run on real widgets with Qt's offscreen platform, on a
// screen large enough for the window's own size.
#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryFile screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screens.open()) {
        screens.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1600,
                          "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    // The windows keep their own gearboxes in a folder of this run, never in
    // the user's data folder.
    const std::filesystem::path data =
        std::filesystem::path(testing::TempDir()) / ("drivolan_ui_" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    qputenv("XDG_DATA_HOME", data.string().c_str());
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return status;
}
