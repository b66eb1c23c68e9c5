// Paths whose input can be as large as the 64 MiB a file may hold, each timed once: what a
// hostile or broken file costs the editor. The check of such files is timed, with its peak
// memory, by bench/large-inputs.
#include "folder_chooser.h"
#include "key_files.h"
#include "keypad_overview.h"
#include "fonts.h"
#include "layout_history.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "layouts.h"
#include "memo_lines.h"
#include "system_colors.h"
#include "text_file.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

using namespace padwright;

namespace {

// The memo as the editor makes it, 300 pixels wide, holding one paragraph of 64 Mi characters:
// the lines it shows are what closing writes to the settings file once the memo was edited.
// Hidden (0): the memo never laid the paragraph out, and its lines are found by laying it out
// here; a paragraph without a space. Shown (1): the memo laid it out itself, as it has when the
// user edited it; a paragraph of words, which the memo's own layout takes in linear time.
void BM_MemoDisplayedLines_64MiBParagraph(benchmark::State &state) {
    const bool shown = state.range(1);
    QPlainTextEdit memo;
    memo.setFont(fontOfHeight(QStringLiteral("Tahoma"), 20));
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.resize(300, 200);
    if (shown)
        memo.show();
    QString text;
    const qsizetype size = state.range(0);
    text.reserve(size);
    const QString unit = shown ? QStringLiteral("lorem ipsum dolor sit amet, consectetur ")
                               : QStringLiteral("0123456789abcdefghijABCDEFGHIJ");
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    memo.setPlainText(text);
    QCoreApplication::processEvents(); // the scroll bar shows, and the memo lays out again
    qsizetype count = 0;
    for (auto _ : state)
        count = memoDisplayedLines(&memo).size();
    state.counters["lines"] = static_cast<double>(count);
}

// A 100 x 100 key file whose cells hold `characters` letters each (from the letter `shift` on).
void saveLargeKeyFile(const QString &file, int characters, int shift) {
    auto layout = std::make_unique<Layout>();
    readLayout(layout->grid, layout->props, layout->attrs, defaultLayoutLines());
    layout->grid.setColCount(100);
    layout->grid.setRowCount(100);
    layout->props.colCount = layout->props.rowCount = 100;
    for (int c = 0; c < 100; ++c)
        for (int r = 0; r < 100; ++r)
            layout->grid.setCell(c, r, QString(characters, QChar(u'a' + (c + r + shift) % 26)));
    QStringList lines;
    writeLayout(layout->grid, layout->props, layout->attrs, lines);
    saveTextFile(file, lines);
}

// Two 100 x 100 key files of about 20 MB (2,000 characters a cell), read in turn 40 times as the
// editor reads a key file: each read a step of the history. What the history holds stays within
// its budget; heap_MB is all the heap grew by, the layout being edited included.
void BM_History_40ReadsOf20MBFiles(benchmark::State &state) {
    QTemporaryDir dir;
    const QString files[2] = {dir.filePath("a.txt"), dir.filePath("b.txt")};
    for (int f = 0; f < 2; ++f)
        saveLargeKeyFile(files[f], 2000, f);
    for (auto _ : state) {
        const std::size_t heapBefore = mallinfo2().uordblks;
        auto layout = std::make_unique<Layout>();
        readLayout(layout->grid, layout->props, layout->attrs, defaultLayoutLines());
        LayoutHistory history(*layout);
        for (int i = 0; i < 40; ++i) {
            auto read = std::make_unique<Layout>();
            readLayout(read->grid, read->props, read->attrs, QStringView(loadText(files[i % 2])));
            layout->grid.assign(read->grid);
            layout->props = read->props;
            layout->attrs = read->attrs;
            history.commit();
        }
        state.counters["heap_MB"] = double(mallinfo2().uordblks - heapBefore) / (1 << 20);
        state.counters["counted_MB"] = double(history.bytesHeld()) / (1 << 20);
        state.counters["steps"] = history.undoCount();
    }
}

// The folder chooser opened on a folder of 100,000 files and 1,000 folders: the longest time the
// event loop does not run (the window does not answer) while the dialog lists them, in 4 s.
void BM_FolderChooser_100000Entries(benchmark::State &state) {
    QTemporaryDir dir;
    const QString big = dir.filePath("big");
    QDir().mkpath(big);
    for (int i = 0; i < 100'000; ++i)
        QFile(big + QStringLiteral("/f%1.txt").arg(i)).open(QIODevice::WriteOnly);
    for (int i = 0; i < 1'000; ++i)
        QDir().mkpath(big + QStringLiteral("/d%1").arg(i));
    for (auto _ : state) {
        FolderChooser chooser(nullptr);
        chooser.initDir = big;
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            if (now > 4000 && chooser.dialog())
                QMetaObject::invokeMethod(chooser.dialog(), "reject");
        });
        clock.start();
        tick.start();
        chooser.exec();
        state.counters["longest_pause_ms"] = static_cast<double>(longest);
    }
}

// The process's resident memory now, and its peak since the last reset, in MiB.
double residentMiB(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}
void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The 一覧 page over twelve key files at the 64 MiB cap (100 x 100 cells of 6,600 characters):
// the time until every key is shown and the peak memory meanwhile; then eight refreshes one
// after the other, each after every file changed (so each makes the pictures before it
// outdated), and the peak and what stays resident once the last is shown.
void BM_Overview_Twelve64MiBKeyFiles(benchmark::State &state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    saveLargeKeyFile(folder + QStringLiteral("keyStr1.txt"), 6600, 0);
    for (int i = 1; i < kKeyCount; ++i)
        QFile::copy(folder + QStringLiteral("keyStr1.txt"), keyFileName(folder, i));
    const auto touchAll = [&](int seconds) {
        for (int i = 0; i < kKeyCount; ++i) {
            QFile file(keyFileName(folder, i));
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                                 QFileDevice::FileModificationTime);
        }
    };
    for (auto _ : state) {
        KeypadOverview overview;
        overview.resize(260, 600);
        overview.setDataFolder(folder, {});
        QEventLoop loop;
        QObject::connect(&overview, &KeypadOverview::picturesReady, &loop, &QEventLoop::quit);
        const double before = residentMiB("VmRSS:");
        resetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        overview.show(); // the page comes to the front: it reads the keys
        if (overview.isLoading())
            loop.exec();
        state.counters["first_ms"] = double(clock.elapsed());
        state.counters["first_peak_MB"] = residentMiB("VmHWM:") - before;
        resetPeakMemory();
        for (int refresh = 1; refresh <= 8; ++refresh) {
            touchAll(-refresh);
            overview.refresh();
            QCoreApplication::processEvents();
        }
        if (overview.isLoading())
            loop.exec();
        state.counters["refreshes_peak_MB"] = residentMiB("VmHWM:") - before;
        state.counters["resident_after_MB"] = residentMiB("VmRSS:") - before;

    }
}

} // namespace

BENCHMARK(BM_Overview_Twelve64MiBKeyFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FolderChooser_100000Entries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_History_40ReadsOf20MBFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoDisplayedLines_64MiBParagraph)
    ->ArgsProduct({{1 << 20, 64 << 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

#include "widget_bench_main.h"
