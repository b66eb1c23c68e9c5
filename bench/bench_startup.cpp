// Start-up to the first painted main window, next to a minimal Qt Widgets program showing an
// empty window of the same size, in one run.
//
// Process_*: the real executables started fresh (offscreen platform), timed from the start of
// the process to the end of the first flush of the painted window to the screen, which a small
// library loaded into the program reports on standard error. ProcessLog_*: the same, told by
// Qt's own painting log instead, as the figures were taken before; the log writes a line for
// every widget painted, so it costs a window of many widgets more than an empty one.
// ProcessX11_*: the same on the X display the benchmark runs under (xvfb-run).
// InProcess_*: the windows alone, inside one running application (what the editor's own code
// costs).
#include "char_picker_window.h"
#include "error_box.h"
#include "layout_documents.h"
#include "main_window.h"
#include "system_colors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace padwright;

namespace {

void paintNow(QWidget &window) {
    QApplication::processEvents();
    window.repaint(); // paints the window and every child into its backing store, now
}

void BM_EditorStartup(benchmark::State &state) {
    QTemporaryDir dir;
    const ShellPaths paths{dir.filePath("Pad_wrightPC.dat"), dir.filePath("Orbisant/"),
                           dir.filePath("Orbisant/keyStr.txt"), dir.filePath("state/")};
    for (auto _ : state) {
        auto layouts = std::make_unique<LayoutDocuments>();
        auto mainWindow = std::make_unique<MainWindow>(*layouts, paths);
        auto charPicker = std::make_unique<CharPickerWindow>(*layouts, mainWindow.get());
        mainWindow->setCharPicker(charPicker.get());
        charPicker->setDestroyHandler([main = mainWindow.get()] { main->writeSettingsAtExit(); });
        mainWindow->show();
        paintNow(*mainWindow);

        state.PauseTiming();
        mainWindow->close();
        charPicker.reset();
        mainWindow.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_EmptyWindowStartup(benchmark::State &state) {
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(875, 626);
        window->show();
        paintNow(*window);

        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

enum class FlushSignal { Marker, PaintingLog };
// Offscreen: no window system at all. X11: the display the benchmark runs on (an X server, as a
// desktop has), with what a program meets there: the X connection, the clipboard's owner, the
// accessibility bus.
enum class Platform { Offscreen, X11 };

// Seconds from starting the program to its first flushed paint; -1 when it never paints.
double secondsToFirstPaint(const QString &program, const QString &home, FlushSignal signal,
                           Platform platform) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (platform == Platform::Offscreen)
        env.insert("QT_QPA_PLATFORM", "offscreen");
    else
        env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home);
    QByteArray told;
    if (signal == FlushSignal::Marker) {
        env.insert("LD_PRELOAD", PW_FIRST_FLUSH_MARKER);
        told = "first flush done";
    } else {
        env.insert("QT_LOGGING_RULES", "qt.widgets.painting=true");
        told = "Flushing QRegion";
    }
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.setReadChannel(QProcess::StandardError);
    process.start(program, {});
    double seconds = -1;
    QByteArray pending;
    while (seconds < 0 && process.waitForReadyRead(10000)) {
        pending += process.readAllStandardError();
        if (pending.contains(told))
            seconds = clock.nsecsElapsed() / 1e9;
    }
    process.kill();
    process.waitForFinished();
    return seconds;
}

// A fresh home of the program's own, its copy inside, made once per program: the editor's
// settings file lands next to it.
struct ProgramHome {
    QTemporaryDir dir;
    QString program;
};

const ProgramHome &homeFor(const QString &program) {
    static std::map<QString, std::unique_ptr<ProgramHome>> homes;
    auto &home = homes[program];
    if (!home) {
        home = std::make_unique<ProgramHome>();
        home->program = home->dir.filePath(QFileInfo(program).fileName());
        QFile::copy(program, home->program);
    }
    return *home;
}

void runProcess(benchmark::State &state, const QString &program, FlushSignal signal,
                Platform platform = Platform::Offscreen) {
    if (platform == Platform::X11 && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    const ProgramHome &home = homeFor(program);
    for (auto _ : state) {
        const double seconds = secondsToFirstPaint(home.program, home.dir.path(), signal, platform);
        if (seconds < 0) {
            state.SkipWithError("the program never painted");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_Process_EditorStartup(benchmark::State &state) {
    runProcess(state, PW_EDITOR, FlushSignal::Marker);
}
void BM_Process_EmptyWindowStartup(benchmark::State &state) {
    runProcess(state, PW_MINIMAL_WINDOW, FlushSignal::Marker);
}
void BM_Process_TextWindowStartup(benchmark::State &state) {
    runProcess(state, PW_TEXT_WINDOW, FlushSignal::Marker);
}
void BM_ProcessX11_EditorStartup(benchmark::State &state) {
    runProcess(state, PW_EDITOR, FlushSignal::Marker, Platform::X11);
}
void BM_ProcessX11_TextWindowStartup(benchmark::State &state) {
    runProcess(state, PW_TEXT_WINDOW, FlushSignal::Marker, Platform::X11);
}
// A peer desktop program of the same toolkit, started the same way: Tiled from the
// distribution (Qt 5), to its main window's first flushed paint.
void BM_ProcessX11_PeerStartup(benchmark::State &state) {
    const QString tiled = QStandardPaths::findExecutable(QStringLiteral("tiled"));
    if (tiled.isEmpty()) {
        state.SkipWithError("tiled is not installed (apt-get install tiled)");
        return;
    }
    runProcess(state, tiled, FlushSignal::Marker, Platform::X11);
}
void BM_ProcessLog_EditorStartup(benchmark::State &state) {
    runProcess(state, PW_EDITOR, FlushSignal::PaintingLog);
}
void BM_ProcessLog_EmptyWindowStartup(benchmark::State &state) {
    runProcess(state, PW_MINIMAL_WINDOW, FlushSignal::PaintingLog);
}

} // namespace

// Every start is one sample: the starts of both programs, and of both ways of telling, are
// shuffled together (--benchmark_enable_random_interleaving), so that each meets the machine's
// moments as often as the other; the medians are what run-all reports.
namespace {
constexpr int kStarts = 100;
void asSingleStarts(benchmark::internal::Benchmark *startUp) {
    startUp->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kStarts);
}
} // namespace
BENCHMARK(BM_Process_EditorStartup)->Apply(asSingleStarts);
BENCHMARK(BM_Process_EmptyWindowStartup)->Apply(asSingleStarts);
BENCHMARK(BM_Process_TextWindowStartup)->Apply(asSingleStarts);
BENCHMARK(BM_ProcessX11_EditorStartup)->Apply(asSingleStarts);
BENCHMARK(BM_ProcessX11_TextWindowStartup)->Apply(asSingleStarts);
BENCHMARK(BM_ProcessX11_PeerStartup)->Apply(asSingleStarts);
BENCHMARK(BM_ProcessLog_EditorStartup)->Apply(asSingleStarts);
BENCHMARK(BM_ProcessLog_EmptyWindowStartup)->Apply(asSingleStarts);
BENCHMARK(BM_EditorStartup)
    ->Name("BM_InProcess_EditorStartup")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK(BM_EmptyWindowStartup)
    ->Name("BM_InProcess_EmptyWindowStartup")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setApplicationTitle(QStringLiteral("Pad_wrightPC"));
    installPaletteSystemColors();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
