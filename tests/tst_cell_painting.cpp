// The painters and the grid widget as a person sees them: pixels of grab().
#include "cell_painter.h"
#include "cell_text_cache.h"
#include "fonts.h"
#include "grid_geometry.h"
#include "grid_paint.h"
#include "grid_widget.h"
#include "key_cells.h"
#include "key_files.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "layouts.h"
#include "system_colors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <thread>

using namespace padwright;

namespace {

// A layout grid widget painting with drawAttributedCell, fitted to its cells.
struct LayoutView {
    std::unique_ptr<Layout> layout = std::make_unique<Layout>();
    std::unique_ptr<GridWidget> widget;

    explicit LayoutView(const QStringList &lines, CellTextCache *texts = nullptr) {
        readLayout(layout->grid, layout->props, layout->attrs, lines);
        widget = std::make_unique<GridWidget>(&layout->grid, GridWidget::selectionIn(layout->grid));
        widget->setRangeSelect(true);
        Layout *l = layout.get();
        widget->setDrawCellHandler([l, texts](QPainter &canvas, int col, int row, QRect rect,
                                              CellState state) {
            drawAttributedCell(canvas, l->grid, col, row, rect, state, l->props, l->attrs, texts);
        });
        widget->fitToCells();
    }
    QImage image() const { return widget->viewport()->grab().toImage(); }
    // Painted on an image, as the window's backing store is (a grab paints on a pixmap).
    QImage rendered() const {
        QImage image(widget->size(), QImage::Format_RGB32);
        widget->render(&image);
        return image;
    }
    QRect cell(int col, int row) const { return widget->visualCellRect(col, row); }
};

QRgb rgb(Color color) {
    return toQColor(color).rgb();
}

// Pixels of the image inside rect that are darker than mid grey.
struct Ink {
    int count = 0;
    QRect box;
};
Ink inkIn(const QImage &image, const QRect &rect) {
    Ink ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// A 3 x 1 table of "H" cells, 80 x 60 pixels each, table size 20 points.
QStringList hTable(const char *rowHeader = "縦,1,780,20") {
    return {QString::fromUtf8(rowHeader), "横,3,1040,20", "H,H,H"};
}

} // namespace

class CellPaintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    // A font N pixels high is the largest size up to N whose line fits in N (1 if none does),
    // found by measuring every size, whatever face and whatever order the heights come in.
    void fontOfHeightIsTheLargestSizeThatFits() {
        QStringList families = {japaneseFace(), QStringLiteral("Tahoma")};
        // Every installed face: among them faces whose line does not grow with every size step,
        // where a size that fits exactly may still not be the largest.
        for (const QString &family : QFontDatabase::families())
            if (!family.contains(QStringLiteral("CJK")))
                families << family;
        for (const QString &family : families) {
            const auto lineAt = [&](int size) {
                QFont font(fontOfHeight(family, 1).family());
                font.setStyleStrategy(QFont::PreferNoShaping);
                font.setPixelSize(size);
                return QFontMetrics(font).height();
            };
            for (const int height : {13, 20, 15, 1, 40, 7, 29, 14}) {
                int expected = 1;
                for (int size = 1; size <= height; ++size)
                    if (lineAt(size) <= height)
                        expected = size;
                const QFont font = fontOfHeight(family, height);
                QVERIFY2(font.pixelSize() == expected,
                         qPrintable(QStringLiteral("%1, %2 pixels high: size %3, not %4")
                                        .arg(family)
                                        .arg(height)
                                        .arg(font.pixelSize())
                                        .arg(expected)));
                QCOMPARE(font.styleStrategy() & QFont::PreferNoShaping, QFont::PreferNoShaping);
            }
        }
    }

    void sizeZeroFollowsTheTable() {
        LayoutView view(hTable());
        view.layout->attrs[0][0].fontSize = 0;  // the table's size
        view.layout->attrs[1][0].fontSize = 20; // its own, equal for now
        view.layout->attrs[2][0].fontSize = 40;
        view.layout->grid.setCurrentCell(2, 0);
        QImage image = view.image();
        const int tableSize = inkIn(image, view.cell(0, 0)).box.height();
        QCOMPARE(inkIn(image, view.cell(1, 0)).box.height(), tableSize);
        QVERIFY(inkIn(image, view.cell(2, 0).adjusted(5, 5, -5, -5)).box.height() >
                tableSize * 3 / 2);

        view.layout->props.fontSize = 40;
        image = view.image();
        QVERIFY(inkIn(image, view.cell(0, 0)).box.height() > tableSize * 3 / 2);
        QCOMPARE(inkIn(image, view.cell(1, 0)).box.height(), tableSize);
    }

    void tableBoldMakesEveryCellBold() {
        LayoutView plain(hTable());
        plain.layout->grid.setCurrentCell(2, 0);
        LayoutView bold(hTable("縦,1,780,20,ボールド"));
        bold.layout->grid.setCurrentCell(2, 0);
        bold.layout->attrs[0][0].bold = false; // the cell's own flag does not matter
        const int plainInk = inkIn(plain.image(), plain.cell(0, 0)).count;
        const int boldInk = inkIn(bold.image(), bold.cell(0, 0)).count;
        QVERIFY2(boldInk > plainInk * 6 / 5,
                 qPrintable(QString("%1 vs %2").arg(boldInk).arg(plainInk)));

        // Without the table's flag only cells with their own flag are bold.
        plain.layout->attrs[1][0].bold = true;
        const QImage image = plain.image();
        QVERIFY(inkIn(image, plain.cell(1, 0)).count > plainInk * 6 / 5);
        QCOMPARE(inkIn(image, plain.cell(0, 0)).count, plainInk);
    }

    void selectedCellsAreFramed_data() {
        QTest::addColumn<bool>("focused");
        QTest::newRow("with focus") << true;
        QTest::newRow("without focus") << false;
    }
    void selectedCellsAreFramed() {
        QFETCH(bool, focused);
        QWidget window; // destroyed after the view, which owns the grid widget
        LayoutView view(defaultLayoutLines());
        view.widget->setParent(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (focused) {
            view.widget->setFocus();
            QTRY_VERIFY(view.widget->hasFocus());
        }
        // Columns 1-2 of rows 3-4 (0-based), the bottom row's cells grey.
        view.layout->grid.setSelection(2, 4, 1, 3);
        const QImage image = view.image();
        const QRgb frame = rgb(kSelectionFrameColor);
        for (int c = 1; c <= 2; ++c) {
            for (int r = 3; r <= 4; ++r) {
                const QRect rect = view.cell(c, r);
                const QRgb back = rgb(view.layout->attrs[c][r].backColor);
                const int midY = rect.center().y();
                const int midX = rect.center().x();
                // Three pixels of frame inside the cell on every side, then its own background.
                for (int i = 0; i < 3; ++i) {
                    QCOMPARE(image.pixel(rect.left() + i, midY), frame);
                    QCOMPARE(image.pixel(rect.right() - i, midY), frame);
                    QCOMPARE(image.pixel(midX, rect.top() + i), frame);
                    QCOMPARE(image.pixel(midX, rect.bottom() - i), frame);
                }
                QCOMPARE(image.pixel(rect.left() + 3, midY), back);
                QCOMPARE(image.pixel(midX, rect.bottom() - 3), back);
            }
        }
        // Cells outside the selection have no frame.
        const QRect outside = view.cell(0, 0);
        QCOMPARE(image.pixel(outside.left() + 1, outside.center().y()), rgb(0xFFFFFF));
        QCOMPARE(image.pixel(view.cell(3, 4).right() - 1, view.cell(3, 4).center().y()),
                 rgb(0xFFFFFF));
    }

    void emptyCellIsFilledAndFramed() {
        LayoutView view(defaultLayoutLines());
        view.layout->attrs[0][4].backColor = 0x00FF80;
        view.layout->grid.setCurrentCell(0, 4); // the empty bottom-left cell
        const QImage image = view.image();
        const QRect rect = view.cell(0, 4);
        QCOMPARE(inkIn(image, rect.adjusted(3, 3, -3, -3)).count, 0);
        QCOMPARE(image.pixel(rect.center()), rgb(0x00FF80));
        QCOMPARE(image.pixel(rect.left(), rect.top()), rgb(kSelectionFrameColor));
    }

    void systemColourCodesArePaintedInTheDesktopColour() {
        LayoutView view(defaultLayoutLines());
        view.layout->attrs[0][0].backColor = kButtonFace;
        view.layout->grid.setCurrentCell(3, 0);
        QCOMPARE(view.image().pixel(view.cell(0, 0).topLeft() + QPoint(1, 1)),
                 QApplication::palette().color(QPalette::Button).rgb());
    }

    // A worker thread paints system colours with the palette it was handed, never asking the
    // application; other threads keep the application's.
    void systemColoursOnAWorkerThreadComeFromItsPalette() {
        QPalette handed = QApplication::palette();
        handed.setColor(QPalette::Button, QColor(1, 2, 3));
        QColor onWorker;
        std::thread worker([&] {
            const PaletteForThisThread colours(handed);
            onWorker = toQColor(kButtonFace);
        });
        worker.join();
        QCOMPARE(onWorker, QColor(1, 2, 3));
        QCOMPARE(toQColor(kButtonFace), QApplication::palette().color(QPalette::Button));
        QVERIFY(QApplication::palette().color(QPalette::Button) != QColor(1, 2, 3));
    }

    // A megabyte of a character without a glyph (each drawn as a box) paints at once, as the
    // middle of it would: a cell shows no more than its middle 4096 characters.
    void aHugeTextPaintsAtOnce() {
        QImage image(200, 40, QImage::Format_RGB32);
        const auto draw = [&image](const QString &text) {
            image.fill(Qt::white);
            QPainter canvas(&image);
            canvas.setFont(layoutGridFont());
            canvas.setPen(Qt::black);
            drawCellText(canvas, image.rect(), text);
            return image.copy();
        };
        QElapsedTimer timer;
        timer.start();
        const QImage huge = draw(QString(1 << 20, QChar(0x01)));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(huge, draw(QString(4096, QChar(0x01))));
    }

    void textIsCentredAndClipped() {
        LayoutView view({"縦,1,390,20", "横,2,390,20", "WWWWWWWWWW,I"});
        view.layout->grid.setCurrentCell(1, 0);
        const QImage image = view.image();
        const QRect wide = view.cell(0, 0);
        // A text wider than the cell is cut on both sides and spills into nothing.
        QVERIFY(inkIn(image, QRect(wide.left(), wide.top(), 2, wide.height())).count > 0);
        QVERIFY(inkIn(image, QRect(wide.right() - 4, wide.top(), 2, wide.height())).count > 0);
        QCOMPARE(inkIn(image, QRect(wide.right() - 2, wide.top(), 3, wide.height())).count, 0);
        // A narrow text sits 1.5 pixels left of the middle: the right edge moved in by 3.
        const QRect narrow = view.cell(1, 0).adjusted(5, 5, -5, -5);
        const Ink ink = inkIn(image, narrow);
        const double inkMiddle = (ink.box.left() + ink.box.right()) / 2.0;
        QVERIFY(qAbs(inkMiddle - (view.cell(1, 0).center().x() - 1.5)) <= 1.5);
    }

    // A kept picture of a text gives exactly the pixels of drawing it, at every cell size (both
    // parities, cells narrower and lower than the text, after it was kept from a larger one), on
    // both image kinds a grid paints on, on a translated canvas.
    void keptTextsGiveTheDrawnPixels_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addRow("digit") << "7" << 13 << false;
        QTest::addRow("number, bold") << "9999" << 16 << true;
        QTest::addRow("Japanese") << "会計" << 15 << false;
        QTest::addRow("descenders and accents") << "gÅy|" << 20 << false;
        QTest::addRow("wider than any cell") << "WWWWWWWWWWWWWWWWWWWW" << 12 << true;
        QTest::addRow("spaces only") << "   " << 13 << false;
        QTest::addRow("line break") << "上\n下" << 13 << false;
    }
    void keptTextsGiveTheDrawnPixels() {
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        QFont font = layoutGridFont();
        font.setPixelSize(pixels);
        font.setBold(bold);
        const QRgb back = qRgb(0x40, 0x90, 0xC0);
        CellTextCache cache;
        for (const QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            for (int height = 40; height >= 1; height -= 3) {
                for (int width = 1; width <= 61; width += 2 + (width % 5 == 0)) {
                    const QRect rect(2, 3, width, height);
                    QImage drawn(width + 6, height + 8, format);
                    drawn.fill(Qt::white);
                    QImage copied = drawn;
                    for (QImage *image : {&drawn, &copied}) {
                        QPainter canvas(image);
                        canvas.translate(1, 1);
                        canvas.setFont(font);
                        canvas.fillRect(rect, QColor::fromRgb(back));
                        canvas.setPen(QColor(0x00, 0x00, 0xC0));
                        if (image == &drawn)
                            drawCellText(canvas, rect, text);
                        else
                            cache.draw(canvas, rect, text, back);
                    }
                    if (drawn != copied)
                        QFAIL(qPrintable(QStringLiteral("%1 x %2, format %3")
                                             .arg(width)
                                             .arg(height)
                                             .arg(format)));
                }
            }
        }
        // Both parities of both sides, each kept once per image kind, also a text no cell holds
        // whole.
        QCOMPARE(cache.pictureCount(), 8);
    }

    // The keypad as the editor's grid paints it with its text cache: the first paint keeps the
    // texts, the next copies them, both exactly as without the cache; the selected cells' texts,
    // drawn over their frame, too.
    void gridWithKeptTextsPaintsTheSamePixels() {
        CellTextCache texts;
        LayoutView cached(defaultLayoutLines(), &texts);
        LayoutView plain(defaultLayoutLines());
        for (LayoutView *view : {&cached, &plain})
            view->layout->grid.setSelection(1, 1, 2, 2);
        const QImage expected = plain.rendered();
        QCOMPARE(cached.rendered(), expected);
        QVERIFY(texts.pictureCount() > 10);
        QCOMPARE(cached.rendered(), expected);
    }

    // Painted as the window paints: through the backing store, in a frameless scroll area whose
    // edges cut cells, so the paint engine's region is smaller than the cells. The pictures kept
    // there, before and after scrolling the cut cells into view, paint the grid as drawing does.
    void keptTextsInACutViewAreThoseDrawn() {
        QStringList lines{"縦,6,600,20", "横,6,900,20"};
        for (int row = 0; row < 6; ++row) {
            QStringList cells;
            for (int col = 0; col < 6; ++col)
                cells << QStringLiteral("W%1%2").arg(col).arg(row);
            lines << cells.join(u',');
        }
        CellTextCache texts;
        LayoutView view(lines, &texts);
        // Inside a larger window, so that what the view cuts off lies on the window's image.
        // Its background is the cells', so that no stray pixel there tells a cut text.
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::Button, Qt::white);
        window.setPalette(palette);
        QScrollArea &scroll = *new QScrollArea(&window);
        scroll.move(10, 10);
        scroll.setFrameStyle(QFrame::NoFrame);
        scroll.setWidget(view.widget.get());
        view.widget.release(); // the scroll area owns it now
        const QSize cell = scroll.widget()->size() / 6;
        // Half a cell beyond whole ones each way.
        scroll.resize(cell.width() * 5 / 2, cell.height() * 5 / 2);
        window.resize(scroll.size() * 3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        QVERIFY(texts.pictureCount() > 0);
        for (int step = 0; step < 4; ++step) {
            scroll.horizontalScrollBar()->setValue(scroll.horizontalScrollBar()->value() +
                                                   cell.width() / 3);
            scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->value() +
                                                 cell.height() / 3);
            scroll.viewport()->repaint();
        }
        view.widget.reset(static_cast<GridWidget *>(scroll.takeWidget()));
        const LayoutView plain(lines);
        QCOMPARE(view.rendered(), plain.rendered());
    }

    void keyPanelShowsMarks() {
        GridWidget panel;
        panel.setObjectName("keyPanel");
        panel.writableModel().setColCount(3);
        panel.writableModel().setRowCount(4);
        panel.writableModel().setDefaultColWidth(48);
        panel.writableModel().setDefaultRowHeight(37);
        panel.fitToCells();
        for (int i = 0; i < kKeyCount; ++i)
            panel.writableModel().setCell(i % 3, i / 3, keyNames[static_cast<size_t>(i)]);
        KeyFileMarks marks{};
        panel.setDrawCellHandler(
            [&](QPainter &canvas, int col, int row, QRect rect, CellState state) {
                drawKeyOrPaletteCell(canvas, panel, col, row, rect, state, marks);
            });
        const QRect num = panel.visualCellRect(1, 3); // "Num", key index 10
        QCOMPARE(panel.viewport()->grab().toImage().pixel(num.topLeft() + QPoint(3, 3)),
                 rgb(0xFFFFFF));
        marks[10] = true;
        QImage image = panel.viewport()->grab().toImage();
        QCOMPARE(image.pixel(num.topLeft() + QPoint(3, 3)), rgb(0xCCFFCC));
        // Its 1-pixel button-face outline shows outside the cell, over the grid line.
        QCOMPARE(image.pixel(num.right() + 1, num.center().y()), rgb(kButtonFace));
        QVERIFY(inkIn(image, num).count > 0); // the label

        // The selected key: a 2-pixel frame over the fill.
        panel.writableModel().setCurrentCell(1, 3);
        image = panel.viewport()->grab().toImage();
        QCOMPARE(image.pixel(num.left(), num.center().y()), rgb(kSelectionFrameColor));
        QCOMPARE(image.pixel(num.left() - 1, num.center().y()), rgb(kSelectionFrameColor));
        QCOMPARE(image.pixel(num.left() + 1, num.center().y()), rgb(0xCCFFCC));
    }

    void paletteCellShowsItsEntry() {
        GridWidget palette;
        palette.setObjectName("fontColorPalette");
        palette.setDefaultDrawing(true);
        palette.writableModel().setColCount(5);
        palette.writableModel().setRowCount(2);
        palette.writableModel().setDefaultColWidth(17);
        palette.writableModel().setDefaultRowHeight(18);
        palette.fitToCells();
        const KeyFileMarks marks{};
        palette.setDrawCellHandler(
            [&](QPainter &canvas, int col, int row, QRect rect, CellState state) {
                drawKeyOrPaletteCell(canvas, palette, col, row, rect, state, marks);
            });
        const QImage image = palette.viewport()->grab().toImage();
        QCOMPARE(image.pixel(palette.visualCellRect(2, 1).center()), rgb(PaletteColors[7]));
        QCOMPARE(rgb(PaletteColors[7]), qRgb(0x00, 0xC0, 0xFF));
        QCOMPARE(image.pixel(palette.visualCellRect(4, 1).center()), qRgb(0, 0, 0));
    }

    // A region painted alone shows what a whole paint shows there: the cells in it, and the
    // frame of a selected cell just outside it where the frame reaches in.
    void aRegionIsPaintedAsTheWholeGrid_data() {
        QTest::addColumn<QRegion>("region");
        // Cells are 40 x 20 with their grid line: cell (1, 0) spans x 41..80, selected.
        QTest::newRow("the left neighbour's last pixels") << QRegion(38, 0, 2, 21);
        QTest::newRow("two columns apart") << (QRegion(0, 0, 41, 42) + QRegion(82, 0, 41, 42));
        QTest::newRow("a column and a row") << (QRegion(82, 0, 41, 42) + QRegion(0, 21, 123, 21));
        QTest::newRow("below, the line between") << QRegion(0, 20, 123, 3);
    }
    void aRegionIsPaintedAsTheWholeGrid() {
        QFETCH(QRegion, region);
        Layout layout;
        layout.grid.setColCount(3);
        layout.grid.setRowCount(2);
        layout.grid.setDefaultColWidth(40);
        layout.grid.setDefaultRowHeight(20);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 2; ++r)
                layout.grid.setCell(c, r, QString::number(c * 2 + r));
        layout.grid.setSelection(1, 0, 1, 0);
        const DrawCellHandler draw = [&](QPainter &canvas, int col, int row, QRect rect,
                                         CellState state) {
            drawAttributedCell(canvas, layout.grid, col, row, rect, state, layout.props,
                               layout.attrs, nullptr);
        };
        QImage whole(QSize(123, 42), QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPainter canvas(&whole);
            paintGrid(canvas, layout.grid, whole.rect(), GridPaintSettings(), draw);
        }
        // A region of one rectangle is painted as that rectangle too.
        for (const bool asRegion : {true, false}) {
            if (!asRegion && region.rectCount() > 1)
                continue;
            QImage part = whole;
            {
                QPainter canvas(&part);
                canvas.setClipRegion(region);
                canvas.fillRect(region.boundingRect(), Qt::magenta);
                GridPaintSettings settings;
                settings.region = asRegion ? &region : nullptr;
                paintGrid(canvas, layout.grid, region.boundingRect(), settings, draw);
            }
            QCOMPARE(part, whole);
        }
    }

    void fittingGivesTheExtent_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QSize>("size");
        QTest::newRow("one cell") << QList<int>{64} << QList<int>{24} << QSize(68, 28);
        QTest::newRow("three 60-pixel columns")
            << QList<int>{60, 60, 60} << QList<int>{20} << QSize(186, 24);
        QTest::newRow("keypad") << QList<int>{61, 61, 61, 61} << QList<int>{61, 61, 61, 61, 61}
                                << QSize(251, 313);
        QTest::newRow("zero-width column") << QList<int>{0, 10} << QList<int>{5} << QSize(15, 9);
    }
    void fittingGivesTheExtent() {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, heights);
        QFETCH(QSize, size);
        GridWidget widget;
        GridModel &grid = widget.writableModel();
        grid.setColCount(int(widths.size()));
        grid.setRowCount(int(heights.size()));
        for (int c = 0; c < widths.size(); ++c)
            grid.setColWidth(c, widths[c]);
        for (int r = 0; r < heights.size(); ++r)
            grid.setRowHeight(r, heights[r]);
        widget.fitToCells();
        QCOMPARE(widget.size(), size);
        QCOMPARE(widget.grab().size(), size);
        // The last grid line is the last pixel of the client area but one.
        QCOMPARE(widget.viewport()->width(), size.width() - 2);
    }
};

QTEST_MAIN(CellPaintingTest)
#include "tst_cell_painting.moc"
