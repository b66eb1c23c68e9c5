// What a user waits on in the real window, at its default size (875 x 626) and on a full HD
// screen (1920 x 1080), each next to a QTableWidget in a viewport of the same size doing the
// same with the same 100 x 100 coloured cells: a repaint after a change, a scroll step, a drag
// step, the echo of one typed character in the cell's editor, a 100 x 100 paste. Every figure
// includes the paint and the flush to the window's surface (processEvents until it is out).
#include "bench_editor_window.h"
#include "cell_clipboard.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "layout_grid_pointer.h"
#include "table_commands.h"
#include "table_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace padwright;

namespace {

constexpr int kCells = 100;

QSize windowSize(const benchmark::State &state) {
    return state.range(0) == 0 ? QSize(875, 626) : QSize(1920, 1080);
}

QString cellText(int col, int row) {
    return QString::number(col * kCells + row);
}
QColor backColour(int col, int row) {
    return QColor(0x80 + row / 2, 0x60 + col / 2 + row / 2, 0x40 + col / 2);
}
QColor textColour(int col, int row) {
    return (col + row) % 2 ? QColor(Qt::black) : QColor(0xC0, 0, 0);
}

// Waits until what was asked to be painted is painted and flushed.
void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// The editor's window at a size, its layout grid holding 100 x 100 coloured cells (written as
// the editor's 表設定 and セル設定 would leave them), painted once.
struct EditorWindow : BenchEditorWindow {
    explicit EditorWindow(QSize size) : BenchEditorWindow(size) {
        settle();
        layouts->shownDocument().edit(QStringLiteral("表設定"), [&](Layout &layout) {
            layout.grid.setColCount(kCells);
            layout.grid.setRowCount(kCells);
            layout.props.colCount = layout.props.rowCount = kCells;
            for (int c = 0; c < kCells; ++c) {
                layout.grid.setColWidth(c, 36);
                for (int r = 0; r < kCells; ++r) {
                    layout.grid.setCell(c, r, cellText(c, r));
                    layout.attrs[c][r].backColor = toColor(backColour(c, r));
                    layout.attrs[c][r].fontColor = toColor(textColour(c, r));
                }
            }
            for (int r = 0; r < kCells; ++r)
                layout.grid.setRowHeight(r, 20);
        });
        grid()->fitToCells();
        settle();
        if (const QString shot = qEnvironmentVariable("PW_BENCH_SCREENSHOT"); !shot.isEmpty())
            window->grab().save(shot);
    }
    GridWidget *grid() const {
        return window->findChild<GridWidget *>(QStringLiteral("layoutGrid"));
    }
    QScrollArea *scroll() const {
        return window->findChild<QScrollArea *>(QStringLiteral("layoutScroll"));
    }
    static Color toColor(const QColor &c) { return c.red() | c.green() << 8 | c.blue() << 16; }
};

// A QTableWidget filling a window of its own whose viewport is the editor's grid viewport's size.
struct TableWindow {
    QWidget window;
    QTableWidget *table = new QTableWidget(kCells, kCells, &window);

    explicit TableWindow(QSize viewport) {
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(table);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->horizontalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setMinimumSectionSize(1);
        for (int c = 0; c < kCells; ++c)
            table->setColumnWidth(c, 36);
        for (int r = 0; r < kCells; ++r)
            table->setRowHeight(r, 20);
        for (int c = 0; c < kCells; ++c)
            for (int r = 0; r < kCells; ++r)
                table->setItem(r, c, item(c, r, cellText(c, r)));
        window.resize(viewport + QSize(2 * table->frameWidth(), 2 * table->frameWidth()) +
                      QSize(table->verticalScrollBar()->sizeHint().width(),
                            table->horizontalScrollBar()->sizeHint().height()));
        window.show();
        settle();
    }
    static QTableWidgetItem *item(int col, int row, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setBackground(backColour(col, row));
        item->setForeground(textColour(col, row));
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    }
};

QSize editorViewport(const EditorWindow &editor) {
    return editor.scroll()->viewport()->size();
}

// One cell's text changed, then the whole view repainted.
void BM_Window_RepaintAfterAChange(benchmark::State &state) {
    EditorWindow editor(windowSize(state));
    bool odd = false;
    for (auto _ : state) {
        editor.layouts->shownDocument().edit(QStringLiteral("文字の入力"), [&](Layout &layout) {
            layout.grid.setCell(1, 1, odd ? "x" : "y");
        });
        editor.grid()->viewport()->repaint();
        settle();
        odd = !odd;
    }
    state.counters["view_w"] = editorViewport(editor).width();
    state.counters["view_h"] = editorViewport(editor).height();
}
void BM_Table_RepaintAfterAChange(benchmark::State &state) {
    EditorWindow editor(windowSize(state));
    TableWindow table(editorViewport(editor));
    bool odd = false;
    for (auto _ : state) {
        table.table->item(1, 1)->setText(odd ? "x" : "y");
        table.table->viewport()->repaint();
        settle();
        odd = !odd;
    }
    state.counters["view_w"] = table.table->viewport()->width();
    state.counters["view_h"] = table.table->viewport()->height();
}

// One step of the scroll bar's arrow a time, down and back up in turn, painted.
void scrollSteps(benchmark::State &state, QScrollBar *bar) {
    int direction = 1;
    for (auto _ : state) {
        bar->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd
                                         : QAbstractSlider::SliderSingleStepSub);
        settle();
        direction = -direction;
    }
}

// A scroll step in the editor's layout area.
void BM_Window_ScrollStep(benchmark::State &state) {
    EditorWindow editor(windowSize(state));
    QScrollBar *bar = editor.scroll()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    settle();
    scrollSteps(state, bar);
    state.counters["step_px"] = bar->singleStep();
}
void BM_Table_ScrollStep(benchmark::State &state) {
    EditorWindow editor(windowSize(state));
    TableWindow table(editorViewport(editor));
    // Pixel steps of the same size as the editor's scroll area makes.
    table.table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScrollBar *bar = table.table->verticalScrollBar();
    bar->setSingleStep(editor.scroll()->verticalScrollBar()->singleStep());
    bar->setValue(bar->maximum() / 2);
    settle();
    scrollSteps(state, bar);
}

void sendMouse(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QCursor::setPos(to->mapToGlobal(at)); // the pointer is where the event says
    QMouseEvent event(type, at, to->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// The first column's border in the first row pressed and the pointer moved back and forth, as a
// hand moves it. The editor scales the columns between the pressed cell and the one under the
// pointer by the pointer's travel against the whole table's width, so a step of 8 pixels here
// stretches the selection over the next column and changes no size: most steps of a drag are
// such. In the resizing row the pointer travels far enough that the sizes change at every step,
// the pressed column by 8 pixels as the QTableWidget's below (36 pixels of travel to the
// column's pixel), and with it every column the selection reaches.
void dragSteps(benchmark::State &state, bool resizing) {
    EditorWindow editor(windowSize(state));
    QWidget *viewport = editor.grid()->viewport();
    const QPoint border(colEdgePos(editor.grid()->model(), 0) - 2, 10);
    sendMouse(viewport, QEvent::MouseMove, border, Qt::NoButton);
    sendMouse(viewport, QEvent::MouseButtonPress, border, Qt::LeftButton);
    settle();
    const auto *pointer =
        editor.window->findChild<LayoutGridPointer *>(QStringLiteral("layoutGridPointer"));
    if (!pointer || !pointer->dragging()) {
        state.SkipWithError("no drag");
        return;
    }
    const int travel = resizing ? (8 * editor.grid()->width() + 35) / 36 : 8;
    int step = 0;
    int farWidth = 0;
    for (auto _ : state) {
        sendMouse(viewport, QEvent::MouseMove, border + QPoint(step % 2 ? 0 : travel, 0),
                  Qt::LeftButton);
        settle();
        if (step == 0)
            farWidth = editor.grid()->model().colWidth(0);
        ++step;
    }
    state.counters["far_width0"] = farWidth; // 36 when no size changed, 44 when resizing
    sendMouse(viewport, QEvent::MouseButtonRelease, border, Qt::NoButton);
    settle();
}
void BM_Window_DragStep(benchmark::State &state) {
    dragSteps(state, false);
}
void BM_Window_DragStepResizing(benchmark::State &state) {
    dragSteps(state, true);
}
// A column of the QTableWidget resized by 8 pixels and back, as its header's drag does.
void tableDragSteps(benchmark::State &state) {
    EditorWindow editor(windowSize(state));
    TableWindow table(editorViewport(editor));
    QHeaderView *header = table.table->horizontalHeader();
    int step = 0;
    for (auto _ : state) {
        header->resizeSection(0, 36 + (step % 2 ? 0 : 8));
        settle();
        ++step;
    }
}
void BM_Table_DragStep(benchmark::State &state) {
    tableDragSteps(state);
}
void BM_Table_DragStepResizing(benchmark::State &state) {
    tableDragSteps(state);
}

void sendKey(QWidget *to, Qt::Key key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

// One character a step typed into an open cell editor and shown; the text stays a few
// characters long, as a key's does.
void typeInto(benchmark::State &state, QLineEdit *cellEditor) {
    int typed = 0;
    for (auto _ : state) {
        sendKey(cellEditor, Qt::Key_A, QStringLiteral("a"));
        settle();
        if (++typed % 32 == 0) {
            state.PauseTiming();
            cellEditor->clear();
            settle();
            state.ResumeTiming();
        }
    }
}

// A character typed into the open editor of a cell in 編集モード, and shown.
void BM_Window_TypedCharacterEcho(benchmark::State &state) {
    EditorWindow editor(windowSize(state));
    editor.window->findChild<QPushButton *>(QStringLiteral("editModeButton"))->click();
    editor.grid()->select(2, 2, 2, 2);
    editor.grid()->setFocus();
    sendKey(editor.grid(), Qt::Key_F2, QString());
    settle();
    auto *cellEditor = editor.grid()->findChild<QLineEdit *>();
    if (!cellEditor || !cellEditor->isVisible()) {
        state.SkipWithError("no cell editor");
        return;
    }
    typeInto(state, cellEditor);
}
void BM_Table_TypedCharacterEcho(benchmark::State &state) {
    EditorWindow editor(windowSize(state));
    TableWindow table(editorViewport(editor));
    table.table->setCurrentCell(2, 2);
    table.table->editItem(table.table->item(2, 2));
    settle();
    auto *cellEditor = table.table->viewport()->findChild<QLineEdit *>();
    if (!cellEditor) {
        state.SkipWithError("no cell editor");
        return;
    }
    typeInto(state, cellEditor);
}

// 100 x 100 cells pasted over the table at its first cell (our own form, texts and colours), as
// one step, then painted.
// A 100 x 100 paste into the editor's table, one step. Pasted again and again, the block is
// what the table holds after the first time; in the changing row two blocks take turns, so
// that every paste changes every text (the clipboard is set outside the timing).
QMimeData *copyOf(const QMimeData &data) {
    auto *copy = new QMimeData;
    for (const QString &format : data.formats())
        copy->setData(format, data.data(format));
    return copy;
}
void pasteSteps(benchmark::State &state, bool changing) {
    EditorWindow editor(windowSize(state));
    const Layout &layout = editor.layouts->shownDocument().layout();
    std::unique_ptr<QMimeData> blocks[2];
    for (const char16_t mark : {u'p', u'q'}) {
        CellBlock block = copyBlock(layout, GridRect{0, 0, kCells - 1, kCells - 1});
        for (QString &text : block.texts)
            text += mark;
        blocks[mark == u'p' ? 0 : 1].reset(cellsToMimeData(block));
    }
    QApplication::clipboard()->setMimeData(copyOf(*blocks[0]));
    editor.grid()->select(0, 0, 0, 0);
    settle();
    int step = 0;
    for (auto _ : state) {
        if (changing) {
            state.PauseTiming();
            QApplication::clipboard()->setMimeData(copyOf(*blocks[step % 2]));
            state.ResumeTiming();
        }
        editor.window->findChild<TableCommands *>()->paste();
        settle();
        ++step;
    }
}
void BM_Window_Paste100x100(benchmark::State &state) {
    pasteSteps(state, false);
}
void BM_Window_Paste100x100Changing(benchmark::State &state) {
    pasteSteps(state, true);
}
// The same done to the QTableWidget as a program built on it would: the clipboard's
// tab-separated text read, the items' texts, colours set, the pasted cells selected.
void tablePasteSteps(benchmark::State &state, bool changing) {
    EditorWindow editor(windowSize(state));
    TableWindow table(editorViewport(editor));
    QString blocks[2];
    for (const char16_t mark : {u'p', u'q'}) {
        QStringList lines;
        for (int r = 0; r < kCells; ++r) {
            QStringList texts;
            for (int c = 0; c < kCells; ++c)
                texts << cellText(c, r) + mark;
            lines << texts.join(u'\t');
        }
        blocks[mark == u'p' ? 0 : 1] = lines.join(u'\n') + u'\n';
    }
    QApplication::clipboard()->setText(blocks[0]);
    settle();
    int step = 0;
    for (auto _ : state) {
        if (changing) {
            state.PauseTiming();
            QApplication::clipboard()->setText(blocks[step % 2]);
            state.ResumeTiming();
        }
        const QStringList rows = QApplication::clipboard()->text().split(u'\n');
        for (int r = 0; r < kCells && r < rows.size(); ++r) {
            const QStringList texts = rows[r].split(u'\t');
            for (int c = 0; c < kCells && c < texts.size(); ++c) {
                QTableWidgetItem *item = table.table->item(r, c);
                item->setText(texts[c]);
                item->setBackground(backColour(c, r));
                item->setForeground(textColour(c, r));
            }
        }
        table.table->setRangeSelected(QTableWidgetSelectionRange(0, 0, kCells - 1, kCells - 1),
                                      true);
        settle();
        ++step;
    }
}
void BM_Table_Paste100x100(benchmark::State &state) {
    tablePasteSteps(state, false);
}
void BM_Table_Paste100x100Changing(benchmark::State &state) {
    tablePasteSteps(state, true);
}

} // namespace

#define PW_WINDOW_BENCH(name)                                                                      \
    BENCHMARK(BM_Window_##name)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);                    \
    BENCHMARK(BM_Table_##name)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)

PW_WINDOW_BENCH(RepaintAfterAChange);
PW_WINDOW_BENCH(ScrollStep);
PW_WINDOW_BENCH(DragStep);
PW_WINDOW_BENCH(DragStepResizing);
PW_WINDOW_BENCH(TypedCharacterEcho);
PW_WINDOW_BENCH(Paste100x100);
PW_WINDOW_BENCH(Paste100x100Changing);

#include "widget_bench_main.h"
