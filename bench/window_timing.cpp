// Timing of the window on Qt's offscreen platform. It reports, and never
// fails on, four figures (the machines that run it are shared and noisy):
//   first frame   from the start of the process to the first painted frame
//   pick JB1      from a pick of "JB1 - 5 Gears" in the entry list to the
//                 repainted grid
//   find key      from a keystroke in the search box of "Find Gearbox" (the
//                 "b" that makes "jb", some 400 results) to the repainted
//                 results table
//   peak memory   the peak resident size after every entry of every
//                 category has been picked and shown once
// The program starts itself again as a child for each measurement of the
// first frame, so that the whole start of a process (loading the libraries,
// the toolkit, the core's start-up, the first paint) is inside the figure.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/locale.h"
#include "ui/grid_view.h"
#include "ui/main_window.h"

extern char **environ;

namespace {

constexpr int kProcessRuns = 5;
constexpr int kPicks = 15;

std::int64_t nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t nowNanoseconds() {
    return nanoseconds(CLOCK_MONOTONIC);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Counts the paint events that reach a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until the widget has been painted again.
void waitForPaint(const PaintCounter &counter, int before) {
    QElapsedTimer limit;
    limit.start();
    while (counter.paints == before && limit.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Picks an item of a combo box by its text, as the user does from its list.
void pick(QComboBox *box, const QString &text) {
    emit box->activated(box->findText(text));
}

// A key pressed and released on a widget, as the keyboard sends it.
void typeKey(QWidget *widget, int key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// One run of the window: prints the three figures of this process.
int child(int &argc, char **argv, std::int64_t started) {
    QApplication app(argc, argv);
    drivolan::ui::MainWindow window(drivolan::LocaleDecimalSeparator());
    PaintCounter windowPaints;
    window.installEventFilter(&windowPaints);
    window.show();
    waitForPaint(windowPaints, 0);
    const double firstFrame = static_cast<double>(nowNanoseconds() - started) / 1e6;

    auto *category = window.findChild<QComboBox *>(QStringLiteral("ComboBox_Vehicle_Gearbox"));
    auto *models = window.findChild<QComboBox *>(QStringLiteral("ComboBox_Models"));
    auto *grid = window.findChild<drivolan::ui::GridView *>();
    if (!category || !models || !grid) {
        std::fprintf(stderr, "window_timing: the window lacks its entry lists or grid\n");
        return 1;
    }
    PaintCounter gridPaints;
    grid->viewport()->installEventFilter(&gridPaints);
    pick(category, QStringLiteral("RENAULT Gearbox Models"));
    waitForPaint(gridPaints, 0);
    std::vector<double> picks;
    std::vector<double> pickCpu;
    for (int i = 0; i < kPicks; ++i) {
        pick(models, QStringLiteral("JB0 - 4 Gears"));
        waitForPaint(gridPaints, gridPaints.paints);
        const int before = gridPaints.paints;
        const std::int64_t start = nowNanoseconds();
        const std::int64_t startCpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        pick(models, QStringLiteral("JB1 - 5 Gears"));
        waitForPaint(gridPaints, before);
        picks.push_back(static_cast<double>(nowNanoseconds() - start) / 1e6);
        pickCpu.push_back(static_cast<double>(nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu) /
                          1e6);
    }

    // The keystroke on the page "Find Gearbox".
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("Find_Index"));
    auto *results = window.findChild<QTableView *>(QStringLiteral("Find_Results"));
    if (!pages || !search || !results) {
        std::fprintf(stderr, "window_timing: the window lacks its Find Gearbox page\n");
        return 1;
    }
    pages->setCurrentIndex(1);
    search->setFocus();
    PaintCounter resultPaints;
    results->viewport()->installEventFilter(&resultPaints);
    typeKey(search, Qt::Key_J, QStringLiteral("j"));
    waitForPaint(resultPaints, 0);
    std::vector<double> keys;
    std::vector<double> keyCpu;
    for (int i = 0; i < kPicks; ++i) {
        const int before = resultPaints.paints;
        const std::int64_t start = nowNanoseconds();
        const std::int64_t startCpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        typeKey(search, Qt::Key_B, QStringLiteral("b"));
        waitForPaint(resultPaints, before);
        keys.push_back(static_cast<double>(nowNanoseconds() - start) / 1e6);
        keyCpu.push_back(static_cast<double>(nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu) /
                         1e6);
        typeKey(search, Qt::Key_Backspace, {});
        waitForPaint(resultPaints, resultPaints.paints);
    }
    pages->setCurrentIndex(0);

    for (int c = 0; c < category->count(); ++c) {
        pick(category, category->itemText(c));
        for (int e = 0; e < models->count(); ++e) {
            const int before = gridPaints.paints;
            pick(models, models->itemText(e));
            waitForPaint(gridPaints, before);
        }
    }
    std::printf("%.3f %.3f %.3f %.1f %.3f %.3f\n", firstFrame, median(picks), median(pickCpu),
                static_cast<double>(peakResidentKilobytes()) / 1024, median(keys), median(keyCpu));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 3 && std::string(argv[1]) == "--child") {
        int toolkitArgc = 1;
        return child(toolkitArgc, argv, std::atoll(argv[2]));
    }

    std::vector<double> firstFrames, picks, pickCpus, peaks, keys, keyCpus;
    for (int run = 0; run < kProcessRuns; ++run) {
        int out[2];
        if (pipe(out) != 0)
            return 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string started = std::to_string(nowNanoseconds());
        char flag[] = "--child";
        char *childArgs[] = {argv[0], flag, started.data(), nullptr};
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, childArgs, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0)
            return 1;
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double frame = 0, pickTime = 0, pickCpu = 0, peak = 0, key = 0, keyCpu = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %lf", &frame, &pickTime, &pickCpu, &peak,
                        &key, &keyCpu) != 6) {
            std::fprintf(stderr, "window_timing: a run of the window failed\n");
            return 1;
        }
        firstFrames.push_back(frame);
        picks.push_back(pickTime);
        pickCpus.push_back(pickCpu);
        peaks.push_back(peak);
        keys.push_back(key);
        keyCpus.push_back(keyCpu);
    }
    std::printf("window, offscreen: medians of %d processes (%d picks each)\n", kProcessRuns,
                kPicks);
    std::printf("%-56s %9.1f ms  budget 300 ms\n", "process start to the first painted frame",
                median(firstFrames));
    std::printf("%-56s %9.2f ms  budget   8 ms  (CPU %.2f ms)\n",
                "pick of \"JB1 - 5 Gears\" to the repainted grid", median(picks), median(pickCpus));
    std::printf("%-56s %9.2f ms  budget  16 ms  (CPU %.2f ms)\n",
                "keystroke in \"Find Gearbox\" to the repainted results", median(keys),
                median(keyCpus));
    std::printf("%-56s %9.1f MB  budget  80 MB\n", "peak memory after showing every entry once",
                median(peaks));
    return 0;
}
