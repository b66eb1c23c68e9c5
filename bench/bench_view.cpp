// A full repaint of a 100 x 100 layout with every cell coloured, next to a QTableWidget painting
// the same texts and colours through its default delegate at the same size, in the same run.
#include "cell_clipboard.h"
#include "cell_painter.h"
#include "cell_text_cache.h"
#include "drag_resize.h"
#include "fonts.h"
#include "grid_geometry.h"
#include "grid_paint.h"
#include "grid_widget.h"
#include "key_files.h"
#include "keypad_overview.h"
#include "layout_checks.h"
#include "layout_document.h"
#include "layout_history.h"
#include "layout_text.h"
#include "layouts.h"
#include "system_colors.h"
#include "table_edit.h"
#include "text_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

using namespace padwright;

namespace {

constexpr int kCells = 100;
constexpr int kColWidth = 36;
constexpr int kRowHeight = 20;

QString cellText(int col, int row) {
    return QString::number(col * kCells + row);
}
Color backColor(int col, int row) {
    return 0x406080 + col * 0x000101 + row * 0x010100;
}
Color fontColor(int col, int row) {
    return (col + row) % 2 ? 0x000000 : 0x0000C0;
}

std::unique_ptr<Layout> colouredLayout(int cells = kCells) {
    auto layout = std::make_unique<Layout>();
    QStringList lines{QStringLiteral("縦,%1,%2,9").arg(cells).arg(kRowHeight * 13),
                      QStringLiteral("横,%1,%2,9").arg(cells).arg(kColWidth * 13)};
    for (int r = 0; r < cells; ++r) {
        QStringList texts;
        for (int c = 0; c < cells; ++c)
            texts << cellText(c, r);
        lines << texts.join(u',');
    }
    readLayout(layout->grid, layout->props, layout->attrs, lines);
    for (int c = 0; c < cells; ++c) {
        for (int r = 0; r < cells; ++r) {
            layout->attrs[c][r].backColor = backColor(c, r);
            layout->attrs[c][r].fontColor = fontColor(c, r);
        }
    }
    return layout;
}

// Painted as the editor's layout grid paints: with a text cache of the widget's own.
std::shared_ptr<CellTextCache> paintWithAttributes(GridWidget &widget, const Layout &layout) {
    widget.fitToCells();
    auto texts = std::make_shared<CellTextCache>();
    widget.setDrawCellHandler(
        [&layout, texts](QPainter &canvas, int col, int row, QRect rect, CellState cellState) {
            drawAttributedCell(canvas, layout.grid, col, row, rect, cellState, layout.props,
                               layout.attrs, texts.get());
        });
    return texts;
}

// A document over a coloured layout, shown in a grid as the editor's layout grid shows its
// document: the grid reads the layout, every change goes through the document.
struct ShownDocument {
    explicit ShownDocument(const Layout &start)
        : widget(&document.layout().grid,
                 [this](const GridModel::Selection &s) { document.select(s); }) {
        document.startFrom(start);
        paintWithAttributes(widget, document.layout());
    }
    LayoutDocument document;
    GridWidget widget;
};

// Every repaint after the first: the window exposed again, scrolled, resized.
void BM_GridWidget_FullRepaint(benchmark::State &state) {
    const auto layout = colouredLayout(static_cast<int>(state.range(0)));
    GridWidget widget(&layout->grid, GridWidget::selectionIn(layout->grid));
    paintWithAttributes(widget, *layout);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image); // the first paint, as the window's first showing does
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = widget.width();
    state.counters["height"] = widget.height();
}

// The first paint of a layout just read: every text laid out, blended and kept.
void BM_GridWidget_FirstRepaint(benchmark::State &state) {
    const auto layout = colouredLayout();
    GridWidget widget(&layout->grid, GridWidget::selectionIn(layout->grid));
    const auto texts = paintWithAttributes(widget, *layout);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        texts->clear();
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// One cell's background set through the document, then what the grid repaints for it: the
// region of the cells the change names (a whole-grid repaint before).
void BM_Document_OneCellColourAndRepaint(benchmark::State &state) {
    ShownDocument shown(*colouredLayout());
    LayoutDocument &document = shown.document;
    GridWidget &widget = shown.widget;
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        document.edit(QStringLiteral("セル設定"), [&](Layout &l) {
            l.attrs[50][50].backColor = (step++ % 2) ? 0x00FFFF : 0xFF00FF;
        });
        const LayoutHistory::Region &cells = document.changedCells();
        const QRect rect = widget.visualCellRect(cells.left, cells.top)
                               .united(widget.visualCellRect(cells.right, cells.bottom));
        widget.render(&image, rect.topLeft(), QRegion(rect));
        benchmark::DoNotOptimize(image.constBits());
    }
}

// One move of a corner drag: all 100 rows and 100 columns rescaled from the saved sizes, then the
// grid repainted.
void BM_GridWidget_DragStepAndRepaint(benchmark::State &state) {
    const auto layout = colouredLayout();
    GridWidget widget(&layout->grid, GridWidget::selectionIn(layout->grid));
    paintWithAttributes(widget, *layout);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image); // the grid as shown before the drag
    DragState drag;
    startDrag(drag, layout->grid, widget.size(), Qt::SizeFDiagCursor, widget.width() - 3,
              widget.height() - 3);
    // The drag's first steps meet cell sizes of new parities, whose texts are drawn and kept.
    QElapsedTimer first;
    first.start();
    dragStep(layout->grid, drag, drag.startX + 40, drag.startY + 40, layout->grid.selection());
    widget.render(&image);
    state.counters["first_step_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    int step = 0;
    for (auto _ : state) {
        // Alternate between two pointer positions so every step really changes the sizes.
        const int travel = (step++ % 2) ? 40 : -40;
        dragStep(layout->grid, drag, drag.startX + travel, drag.startY + travel,
                 layout->grid.selection());
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// An undo or redo as the editor does it: the document's command taken back or brought again,
// and what the main window does when told (the grid refitted, a repaint asked for; the paint
// itself is the repaint above).
void undoOrRedo(LayoutDocument &document, bool redo) {
    redo ? document.redo() : document.undo();
}

void showChanges(LayoutDocument &document, GridWidget &widget) {
    QObject::connect(&document, &LayoutDocument::changed, &widget, [&widget] {
        widget.fitToCells();
        widget.viewport()->update();
    });
}

// The step is every cell's background to one colour (the cell page's 設定 over the whole table).
void BM_History_UndoRedoWholeTableColour(benchmark::State &state) {
    ShownDocument shown(*colouredLayout());
    LayoutDocument &document = shown.document;
    GridWidget &widget = shown.widget;
    showChanges(document, widget);
    document.edit(QStringLiteral("セル設定"), [&](Layout &l) {
        for (int c = 0; c < kCells; ++c)
            for (int r = 0; r < kCells; ++r)
                l.attrs[c][r].backColor = 0x00FFFF;
    });
    bool redo = false;
    for (auto _ : state) {
        undoOrRedo(document, redo);
        redo = !redo;
    }
}

// The step is a read that replaced every text, size and attribute.
void BM_History_UndoRedoWholeLayoutRead(benchmark::State &state) {
    ShownDocument shown(*colouredLayout());
    LayoutDocument &document = shown.document;
    GridWidget &widget = shown.widget;
    showChanges(document, widget);
    const auto other = colouredLayout();
    for (int c = 0; c < kCells; ++c) {
        for (int r = 0; r < kCells; ++r) {
            other->grid.setCell(c, r, cellText(r, c) + QStringLiteral("x"));
            other->attrs[c][r].backColor ^= 0xFFFFFF;
        }
        other->grid.setColWidth(c, kColWidth + 5);
    }
    document.edit(QStringLiteral("読み込み"), [&](Layout &l) {
        l.grid.assign(other->grid);
        l.attrs = other->attrs;
    });
    bool redo = false;
    for (auto _ : state) {
        undoOrRedo(document, redo);
        redo = !redo;
    }
}

// Ctrl+V of a 100 x 100 block in our own form over the whole table, as one step: the clipboard's
// bytes decoded, every text and attribute placed, the step taken. Two blocks in turn, so that
// each paste changes every cell.
void BM_Document_Paste100x100(benchmark::State &state) {
    ShownDocument shown(*colouredLayout());
    LayoutDocument &document = shown.document;
    GridWidget &widget = shown.widget;
    const Layout *layout = &document.layout();
    showChanges(document, widget);
    const GridRect all{0, 0, kCells - 1, kCells - 1};
    CellBlock other = copyBlock(*layout, all);
    for (std::size_t i = 0; i < other.texts.size(); ++i) {
        other.texts[i] += QStringLiteral("x");
        other.attrs[i].backColor ^= 0xFFFFFF;
    }
    const QByteArray forms[2] = {cellsToOwnForm(copyBlock(*layout, all)), cellsToOwnForm(other)};
    int step = 0;
    for (auto _ : state) {
        const CellBlock block = cellsFromOwnForm(forms[++step % 2]);
        document.edit(QStringLiteral("貼り付け"), [&](Layout &l) { pasteBlock(l, 0, 0, block); });
    }
}

// A column inserted at the left of a 100 x 99 table, as one step (undone between runs).
void BM_Document_InsertColumn(benchmark::State &state) {
    const auto start = colouredLayout();
    deleteLines(*start, Axis::Columns, kCells - 1, 1);
    ShownDocument shown(*start);
    LayoutDocument &document = shown.document;
    GridWidget &widget = shown.widget;
    showChanges(document, widget);
    for (auto _ : state) {
        document.edit(QStringLiteral("列の挿入"),
                      [&](Layout &l) { insertLines(l, Axis::Columns, 0, 1); });
        state.PauseTiming();
        document.undo();
        state.ResumeTiming();
    }
}

// 200 whole-table steps in turn: every background to a new colour, every font size (a new
// table), every column and row size (a corner drag). Counters: megabytes the steps hold by the
// history's own count and by the heap.
void BM_History_200WholeTableSteps(benchmark::State &state) {
    const auto layout = colouredLayout();
    for (auto _ : state) {
        const std::size_t heapBefore = mallinfo2().uordblks;
        auto history = std::make_unique<LayoutHistory>(*layout);
        for (int step = 0; step < 200; ++step) {
            switch (step % 3) {
            case 0:
                for (int c = 0; c < kCells; ++c)
                    for (int r = 0; r < kCells; ++r)
                        layout->attrs[c][r].backColor = 0x010101 * step;
                break;
            case 1:
                for (int c = 0; c < kCells; ++c)
                    for (int r = 0; r < kCells; ++r)
                        layout->attrs[c][r].fontSize = 8 + step % 60;
                break;
            default:
                for (int c = 0; c < kCells; ++c)
                    layout->grid.setColWidth(c, kColWidth + step % 20);
                for (int r = 0; r < kCells; ++r)
                    layout->grid.setRowHeight(r, kRowHeight + step % 10);
                break;
            }
            history->commit();
        }
        const double heapMB = double(mallinfo2().uordblks - heapBefore) / (1 << 20);
        state.counters["heap_MB"] = heapMB;
        state.counters["counted_MB"] = double(history->bytesHeld()) / (1 << 20);
        state.counters["steps"] = history->undoCount();
    }
}

// The heaviest kind: 200 reads, each replacing every text and attribute with different ones.
// The history keeps its budget by letting the oldest steps go.
void BM_History_200WholeLayoutReads(benchmark::State &state) {
    const auto layout = colouredLayout();
    std::array<std::unique_ptr<Layout>, 2> files{colouredLayout(), colouredLayout()};
    for (int c = 0; c < kCells; ++c) {
        for (int r = 0; r < kCells; ++r) {
            files[1]->grid.setCell(c, r, cellText(r, c) + QStringLiteral("x"));
            files[1]->attrs[c][r].backColor ^= 0xFFFFFF;
            files[1]->attrs[c][r].fontColor ^= 0xFFFFFF;
        }
    }
    for (auto _ : state) {
        const std::size_t heapBefore = mallinfo2().uordblks;
        auto history = std::make_unique<LayoutHistory>(*layout);
        for (int step = 0; step < 200; ++step) {
            const Layout &read = *files[static_cast<size_t>(1 - step % 2)];
            // A fresh copy of each text, as a read makes them.
            for (int c = 0; c < kCells; ++c)
                for (int r = 0; r < kCells; ++r)
                    layout->grid.setCell(c, r, QString(read.grid.cell(c, r).data()));
            layout->attrs = read.attrs;
            history->commit();
        }
        state.counters["heap_MB"] = double(mallinfo2().uordblks - heapBefore) / (1 << 20);
        state.counters["counted_MB"] = double(history->bytesHeld()) / (1 << 20);
        state.counters["steps"] = history->undoCount();
    }
}

// The checks of the same layout: every cell measured at its size, every pair of colours.
void BM_Checks_WholeLayout(benchmark::State &state) {
    const auto layout = colouredLayout();
    const QFont font = layoutGridFont();
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = checkLayout(layout->grid, layout->props, layout->attrs, font).size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = double(findings);
}

// A full repaint with a problem marker in every cell, as the main window paints them.
void BM_GridWidget_FullRepaintWithMarkers(benchmark::State &state) {
    const auto layout = colouredLayout();
    GridWidget widget(&layout->grid, GridWidget::selectionIn(layout->grid));
    widget.fitToCells();
    const Layout &l = *layout;
    std::vector<bool> marked(static_cast<size_t>(kCells * kCells), true);
    CellTextCache texts;
    widget.setDrawCellHandler(
        [&l, &marked, &texts](QPainter &canvas, int col, int row, QRect rect, CellState cellState) {
            drawAttributedCell(canvas, l.grid, col, row, rect, cellState, l.props, l.attrs, &texts);
            if (marked[static_cast<size_t>(col * kCells + row)])
                drawFindingMarker(canvas, rect);
        });
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The 一覧 page's work for twelve 100 x 100 key files (read, checked, drawn as thumbnails),
// next to what the picture tool does for one (read, drawn at full size).
struct KeyFolder {
    QTemporaryDir dir;
    QString folder = dir.path() + u'/';
    KeyFolder() {
        const auto layout = colouredLayout();
        QStringList lines;
        writeLayout(layout->grid, layout->props, layout->attrs, lines);
        for (int i = 0; i < kKeyCount; ++i)
            saveTextFile(keyFileName(folder, i), lines);
    }
};

void BM_Overview_TwelveKeypads(benchmark::State &state) {
    KeyFolder files;
    for (auto _ : state) {
        for (int i = 0; i < kKeyCount; ++i)
            benchmark::DoNotOptimize(keypadPicture(keyFileName(files.folder, i),
                                                   KeypadThumbnail::kPictureBox, layoutGridFont())
                                         .findings);
    }
}

// The 一覧 page filling with twelve 100 x 100 keys, shown, from a fresh page (nothing drawn
// before): the time until every key is shown, and the longest time the event loop did not run
// (the window did not answer) meanwhile, in milliseconds.
void BM_Overview_LongestPause(benchmark::State &state) {
    KeyFolder files;
    double longestOfAll = 0;
    for (auto _ : state) {
        KeypadOverview overview;
        overview.resize(260, 600);
        overview.setDataFolder(files.folder, {});
        overview.show();
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        QEventLoop loop;
        QObject::connect(&overview, &KeypadOverview::picturesReady, &loop, &QEventLoop::quit);
        clock.start();
        tick.start();
        overview.refresh();
        if (overview.isLoading())
            loop.exec();
        longest = std::max(longest, clock.elapsed() - last);
        longestOfAll = std::max(longestOfAll, static_cast<double>(longest));
    }
    state.counters["longest_pause_ms"] = longestOfAll;
}

void BM_Render_OneKeypad(benchmark::State &state) {
    KeyFolder files;
    const QFont font = layoutGridFont();
    for (auto _ : state) {
        auto layout = std::make_unique<Layout>();
        readLayout(layout->grid, layout->props, layout->attrs,
                   loadTextFile(keyFileName(files.folder, 0)));
        const Layout &l = *layout;
        const QImage image = renderGridImage(
            l.grid, gridExtent(l.grid), font,
            [&l](QPainter &canvas, int col, int row, QRect rect, CellState cellState) {
                drawAttributedCell(canvas, l.grid, col, row, rect, cellState, l.props, l.attrs);
            });
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_QTableWidget_FullRepaint(benchmark::State &state) {
    const int cells = static_cast<int>(state.range(0));
    const auto layout = colouredLayout(cells);
    QTableWidget table(cells, cells);
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.horizontalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < cells; ++c)
        table.setColumnWidth(c, kColWidth + 1);
    for (int r = 0; r < cells; ++r)
        table.setRowHeight(r, kRowHeight + 1);
    for (int c = 0; c < cells; ++c) {
        for (int r = 0; r < cells; ++r) {
            auto *item = new QTableWidgetItem(cellText(c, r));
            item->setBackground(toQColor(backColor(c, r)));
            item->setForeground(toQColor(fontColor(c, r)));
            item->setTextAlignment(Qt::AlignCenter);
            table.setItem(r, c, item);
        }
    }
    table.resize(gridExtent(layout->grid));
    QImage image(table.size(), QImage::Format_ARGB32_Premultiplied);
    table.render(&image); // lays out the view once before timing
    for (auto _ : state) {
        table.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = table.width();
    state.counters["height"] = table.height();
}

} // namespace

// A 100 x 100 table and a 10 x 10 keypad as users have them.
BENCHMARK(BM_GridWidget_FullRepaint)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridWidget_FirstRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridWidget_DragStepAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_OneCellColourAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableWidget_FullRepaint)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checks_WholeLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridWidget_FullRepaintWithMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overview_TwelveKeypads)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Overview_LongestPause)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Render_OneKeypad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_Paste100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_InsertColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History_UndoRedoWholeTableColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History_UndoRedoWholeLayoutRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History_200WholeTableSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_History_200WholeLayoutReads)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installPaletteSystemColors();
    useJapaneseFace(); // the faces the editor paints in
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
