// The editor as a user types in it: one key press in the memo while the layout grid holds a
// 100 x 100 layout. Typing outside the layout must cost the layout nothing.
#include "bench_editor_window.h"
#include "fonts.h"
#include "help_page.h"
#include "layout_documents.h"
#include "layout_tables.h"
#include "main_window.h"
#include "recovery.h"
#include "system_colors.h"

#include "grid_widget.h"
#include "table_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace padwright;

namespace {

// The editor's window over folders of its own, with a 100 x 100 layout not yet written.
struct EditorWithLargeLayout : BenchEditorWindow {
    EditorWithLargeLayout() {
        layouts->shownDocument().edit(QStringLiteral("表設定"), [&](Layout &layout) {
            layout.grid.setColCount(100);
            layout.grid.setRowCount(100);
            layout.props.colCount = layout.props.rowCount = 100;
            for (int c = 0; c < 100; ++c)
                for (int r = 0; r < 100; ++r)
                    layout.grid.setCell(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
        });
    }
};

void BM_MemoKeyPress_100x100Layout(benchmark::State &state) {
    EditorWithLargeLayout editor;
    MainWindow *window = editor.window.get();
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("toolPages"));
    pages->setCurrentWidget(pages->widget(3)); // Help
    auto *help = window->findChild<HelpPage *>();
    QPlainTextEdit *memo = help->memo;
    help->helpPages->setCurrentIndex(1);
    memo->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(memo, &press);
        QApplication::sendEvent(memo, &release);
        QApplication::processEvents();
    }
    state.counters["memo_chars"] = static_cast<double>(memo->document()->characterCount());
}

// What keeping a 100 x 100 layout for a crash costs the main thread (the copies it hands to the
// writing thread); the text and the disk are the thread's, waited for outside the timing.
void BM_Recovery_MainThreadShare(benchmark::State &state) {
    EditorWithLargeLayout editor;
    while (!editor.window->findChild<RecoveryKeeper *>())
        QApplication::processEvents();
    RecoveryKeeper &keeper = *editor.window->findChild<RecoveryKeeper *>();
    for (auto _ : state) {
        keeper.keepNow();
        state.PauseTiming();
        keeper.waitForDisk();
        state.ResumeTiming();
    }
}

// A spreadsheet's HTML table of 100 columns, each cell coloured: rows until it holds at least
// the characters asked for, or the rows asked for.
QString spreadsheetHtml(qsizetype chars, int rows) {
    QString html = QStringLiteral("<html><body><table>");
    for (int r = 0; (chars > 0 && html.size() < chars) || r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < 100; ++c)
            html +=
                QStringLiteral("<td bgcolor=\"#FFFF00\"><font color=\"#C9211E\">%1-%2</font></td>")
                    .arg(r)
                    .arg(c);
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

// A paste of HTML cells at the first cell of a 100 x 100 table, through the window's command
// (read, step, repaint): an 8 Mi character table against its first 100 rows alone.
void BM_PasteHtml(benchmark::State &state) {
    EditorWithLargeLayout editor;
    const QString html =
        state.range(0) > 0 ? spreadsheetHtml(state.range(0), 0) : spreadsheetHtml(0, 100);
    auto *data = new QMimeData;
    data->setHtml(html);
    QApplication::clipboard()->setMimeData(data);
    auto *commands = editor.window->findChild<TableCommands *>();
    editor.window->findChild<GridWidget *>(QStringLiteral("layoutGrid"))->select(0, 0, 0, 0);
    QApplication::processEvents();
    for (auto _ : state) {
        commands->paste();
        QApplication::processEvents();
    }
    state.counters["html_chars"] = static_cast<double>(html.size());
}

} // namespace

BENCHMARK(BM_PasteHtml)->Arg(0)->Arg(8 * 1024 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoKeyPress_100x100Layout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recovery_MainThreadShare)->Unit(benchmark::kMicrosecond);

#include "widget_bench_main.h"
