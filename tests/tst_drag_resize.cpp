// Pointer shapes, the scaling rule and drags: the plain functions, then the real grid.
#include "drag_resize.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "layout_grid_pointer.h"
#include "status_bar.h"
#include "support/editor.h"
#include "support/pointer.h"
#include "system_colors.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace padwright;

namespace {

// 3 columns of 60 pixels and 4 rows of 40: column edges at 61, 122, 183; row edges at 41, 82,
// 123, 164.
GridModel &table(GridModel &grid) {
    grid.setColCount(3);
    grid.setRowCount(4);
    // A line takes its size plus 1 pixel of grid line, so the last column ends at 3 * 61 = 183 and
    // the last row at 4 * 41 = 164. gridExtent adds 3 more: 186 by 167.
    grid.setDefaultColWidth(60);
    grid.setDefaultRowHeight(40);
    return grid;
}

// Starts the editor with its window inside the test screen, for real pointer positions.
GridWidget *startOnTestScreen(Editor &editor) {
    editor.start();
    editor.mainWindow->move(0, 0);
    return editor.find<GridWidget>("layoutGrid");
}

// The drag in progress on the layout grid, as its pointer holds it.
DragKind dragKind(const Editor &editor) {
    const auto *pointer =
        editor.mainWindow->findChild<LayoutGridPointer *>(QStringLiteral("layoutGridPointer"));
    return pointer ? pointer->drag().kind : DragKind::None;
}

} // namespace

// Lets addColumn and QFETCH carry the enum as test data; the macro has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(Qt::CursorShape)

class DragResizeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    // The rows walk the limits of the zones in the 3 by 4 table. An inner border answers in the
    // last 5 pixels of its line, x 56 to 60 for the first column. The outer edges take 4, x 179 to
    // 182 and y 160 to 163, and the corner a 5 by 5 square, x 178 to 182 and y 159 to 163.
    void shapes_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Qt::CursorShape>("shape");
        // The third row, y 82 to 122, shows the hand, but gives way to the row border at its foot
        // in the first column and to the right edge.
        QTest::newRow("third row: hand") << QPoint(90, 100) << Qt::PointingHandCursor;
        QTest::newRow("first cell: arrow") << QPoint(30, 20) << Qt::ArrowCursor;
        QTest::newRow("second row inside: arrow") << QPoint(90, 60) << Qt::ArrowCursor;
        QTest::newRow("row border, first column, 5th pixel") << QPoint(30, 36) << Qt::SplitVCursor;
        QTest::newRow("row border, first column, grid line") << QPoint(30, 40) << Qt::SplitVCursor;
        QTest::newRow("6 pixels above a row border") << QPoint(30, 35) << Qt::ArrowCursor;
        // A row border can be gripped in the first column and a column border in the first row;
        // elsewhere the same band counts as plain cell.
        QTest::newRow("row border, second column") << QPoint(90, 38) << Qt::ArrowCursor;
        QTest::newRow("row border in the third row") << QPoint(30, 120) << Qt::SplitVCursor;
        QTest::newRow("column border, first row") << QPoint(56, 10) << Qt::SplitHCursor;
        QTest::newRow("6 pixels left of a column border") << QPoint(55, 10) << Qt::ArrowCursor;
        QTest::newRow("column border, second row") << QPoint(58, 60) << Qt::ArrowCursor;
        // Where the two borders of the first cell meet, the column border wins.
        QTest::newRow("both borders of the first cell") << QPoint(58, 38) << Qt::SplitHCursor;
        QTest::newRow("right edge, 4th pixel") << QPoint(179, 60) << Qt::SizeHorCursor;
        QTest::newRow("right edge, last pixel") << QPoint(182, 60) << Qt::SizeHorCursor;
        QTest::newRow("right edge, 5th pixel") << QPoint(178, 60) << Qt::ArrowCursor;
        QTest::newRow("right edge over the hand row") << QPoint(180, 100) << Qt::SizeHorCursor;
        QTest::newRow("right edge in the first row") << QPoint(180, 10) << Qt::SizeHorCursor;
        QTest::newRow("bottom edge, 4th pixel") << QPoint(90, 160) << Qt::SizeVerCursor;
        QTest::newRow("bottom edge, 5th pixel") << QPoint(90, 159) << Qt::ArrowCursor;
        // The last row's border band is y 159 to 163, but the outer edge takes its lowest 4
        // pixels, which leaves the split shape with y 159 alone.
        QTest::newRow("last row, first column: lowest 4") << QPoint(30, 160) << Qt::SizeVerCursor;
        QTest::newRow("last row, first column: 5th up") << QPoint(30, 159) << Qt::SplitVCursor;
        QTest::newRow("corner square, outer") << QPoint(182, 163) << Qt::SizeFDiagCursor;
        QTest::newRow("corner square, inner") << QPoint(178, 159) << Qt::SizeFDiagCursor;
        QTest::newRow("left of the corner square") << QPoint(177, 159) << Qt::ArrowCursor;
        QTest::newRow("above the corner square") << QPoint(178, 158) << Qt::ArrowCursor;
    }
    void shapes() {
        QFETCH(QPoint, at);
        QFETCH(Qt::CursorShape, shape);
        GridModel grid;
        table(grid);
        // The shape depends on the pixel and on the cell under it, and the caller has to supply
        // both; hitTest finds the cell from the same point.
        const GridCoord cell = hitTest(grid, at);
        QCOMPARE(pointerShapeAt(grid, at.x(), at.y(), cell.col, cell.row), shape);
    }

    // The shape decides the drag: the sizing shapes scale the whole table, its columns or its
    // rows, the split shapes the selected lines, and the hand and the arrow start none.
    void dragKinds() {
        QCOMPARE(dragKindFor(Qt::SizeFDiagCursor), DragKind::Table);
        QCOMPARE(dragKindFor(Qt::SizeHorCursor), DragKind::AllColumns);
        QCOMPARE(dragKindFor(Qt::SizeVerCursor), DragKind::AllRows);
        QCOMPARE(dragKindFor(Qt::SplitHCursor), DragKind::SelectedColumns);
        QCOMPARE(dragKindFor(Qt::SplitVCursor), DragKind::SelectedRows);
        QCOMPARE(dragKindFor(Qt::PointingHandCursor), DragKind::None);
        QCOMPARE(dragKindFor(Qt::ArrowCursor), DragKind::None);
    }

    // Travel is the press position minus the present one, so a move to the right is negative. The
    // result is size - size * travel / reference: 60 with -31 over 186 gains 10 and gives 70,
    // while -30 gains 9.67, of which 9 count, giving 69.
    void scalingRule_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("travel");
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("result");
        QTest::newRow("31 pixels right") << 60 << -31 << 186 << 70;
        QTest::newRow("31 pixels left") << 60 << 31 << 186 << 50;
        QTest::newRow("back at the start") << 60 << 0 << 186 << 60;
        QTest::newRow("remainder dropped") << 60 << -30 << 186 << 69;
        // 60 * 400 / 186 is 129, more than the size itself, so the result is held at 1. A size of
        // 0 would leave nothing to scale on the way back.
        QTest::newRow("past the origin: 1 pixel, not 0") << 60 << 400 << 186 << 1;
        QTest::newRow("reference 0 leaves the size") << 60 << 31 << 0 << 60;
        QTest::newRow("a zero size dragged becomes 1") << 0 << -100 << 186 << 1;
        // Without travel the lower limit of 1 does not apply, so a line of size 0 is not widened
        // by a mere press.
        QTest::newRow("a zero size not moved stays") << 0 << 0 << 186 << 0;
    }
    void scalingRule() {
        QFETCH(int, size);
        QFETCH(int, travel);
        QFETCH(int, reference);
        QFETCH(int, result);
        QCOMPARE(scaledSize(size, travel, reference), result);
    }

    void rightEdgeDragFromTheSavedSizes() {
        GridModel grid;
        grid.setColCount(3);
        grid.setRowCount(1);
        grid.setDefaultColWidth(60);
        grid.setDefaultRowHeight(20);
        QCOMPARE(gridExtent(grid).width(), 186);
        DragState drag;
        // The press saves the sizes and the point (180, 10), and later steps count from these: x
        // 211 is travel -31 and gives 70, x 149 is travel 31 and gives 50 from the saved 60, not
        // from the 70 just set.
        startDrag(drag, grid, gridExtent(grid), Qt::SizeHorCursor, 180, 10);
        dragStep(grid, drag, 211, 10, grid.selection());
        QCOMPARE(grid.colWidths(), std::vector<int>(3, 70));
        dragStep(grid, drag, 149, 10, grid.selection());
        QCOMPARE(grid.colWidths(), std::vector<int>(3, 50));
        dragStep(grid, drag, 180, 50, grid.selection()); // kind 2 never touches the rows
        QCOMPARE(grid.colWidths(), std::vector<int>(3, 60));
        QCOMPARE(grid.rowHeights(), std::vector<int>(1, 20));
    }

    // A border's drag scales the lines it is given (the selection as the move left it), from
    // their sizes at the press, whatever the model's own selection says.
    void aBorderDragScalesTheLinesGiven() {
        GridModel grid;
        table(grid);
        // The model's selection, column 0, differs from the columns 1 and 2 passed below, so the
        // result shows which of them dragStep goes by.
        grid.setSelection(0, 0, 0, 0);
        const int width = gridExtent(grid).width();
        DragState drag;
        startDrag(drag, grid, gridExtent(grid), Qt::SplitHCursor, 60, 10);
        dragStep(grid, drag, 120, 10, GridRect{1, 0, 2, 3});
        // 60 + 60 * 60 / 186, remainder dropped, is 79. Scaling again from 79 would give 104,
        // which the repeated step below would bring to light.
        const int grown = scaledSize(60, -60, width);
        QCOMPARE(grid.colWidths(), (std::vector<int>{60, grown, grown}));
        // From the press's sizes at every move: a second move is not scaled twice.
        dragStep(grid, drag, 120, 10, GridRect{1, 0, 2, 3});
        QCOMPARE(grid.colWidths(), (std::vector<int>{60, grown, grown}));
        const int height = gridExtent(grid).height();
        startDrag(drag, grid, gridExtent(grid), Qt::SplitVCursor, 10, 40);
        dragStep(grid, drag, 10, 20, GridRect{0, 3, 0, 3});
        const int shrunk = scaledSize(40, 20, height);
        QVERIFY(shrunk < 40);
        QCOMPARE(grid.rowHeights(), (std::vector<int>{40, 40, 40, shrunk}));
    }

    // A table dragged past its origin keeps a pixel a cell and can be dragged back.
    void dragPastTheOriginAndBack() {
        GridModel grid;
        grid.setColCount(3);
        grid.setRowCount(2);
        grid.setDefaultColWidth(60);
        grid.setDefaultRowHeight(20);
        // The control is fitted before each drag, as a release leaves it.
        QSize control = gridExtent(grid);
        DragState drag;
        startDrag(drag, grid, control, Qt::SizeFDiagCursor, control.width() - 2,
                  control.height() - 2);
        // The travel is 684 against a width of 186 and 543 against a height of 45, so both sizes
        // would turn negative and stop at 1.
        dragStep(grid, drag, -500, -500, grid.selection());
        QCOMPARE(grid.colWidths(), std::vector<int>(3, 1));
        QCOMPARE(grid.rowHeights(), std::vector<int>(2, 1));

        // The shrunken grid is 3 * 2 + 3 = 9 wide and 2 * 2 + 3 = 7 high. With 9 as the reference,
        // 90 pixels add 10 to a width of 1, giving 11; with the old 186 they would add nothing and
        // the table could not grow back.
        control = gridExtent(grid);
        startDrag(drag, grid, control, Qt::SizeFDiagCursor, control.width() - 2,
                  control.height() - 2);
        dragStep(grid, drag, control.width() - 2 + 90, control.height() - 2 + 120,
                 grid.selection());
        for (const int width : grid.colWidths())
            QVERIFY2(width > 10, qPrintable(QString::number(width)));
        for (const int height : grid.rowHeights())
            QVERIFY2(height > 10, qPrintable(QString::number(height)));
    }

    void cornerDragMovedSidewaysLeavesRows() {
        GridModel grid;
        table(grid);
        grid.setRowHeight(1, 55);
        DragState drag;
        startDrag(drag, grid, gridExtent(grid), Qt::SizeFDiagCursor, 180, 160);
        dragStep(grid, drag, 240, 160, grid.selection());
        QCOMPARE(grid.rowHeights(), (std::vector<int>{40, 55, 40, 40}));
        QVERIFY(grid.colWidth(0) > 60);
    }

    void otherShapesStartNoDrag() {
        GridModel grid;
        table(grid);
        DragState drag;
        // 7 is a marker: the press below is at x 100, so a saved start point would replace it.
        drag.startX = 7;
        startDrag(drag, grid, gridExtent(grid), Qt::PointingHandCursor, 100, 100);
        QCOMPARE(drag.kind, DragKind::None);
        QCOMPARE(drag.startX, 7); // nothing saved
        dragStep(grid, drag, 0, 0, grid.selection());
        QCOMPARE(grid.colWidths(), std::vector<int>(3, 60));
    }

    // The real window, with real pointer events.
    void hoverFillsTheRowEditorAndStatus() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        GridWidget *grid = startOnTestScreen(editor);
        QVERIFY(movePointer(grid->viewport(), grid->visualCellRect(1, 4).center()));
        // Row 4 has four cells, the outer ones empty, joined with commas. The row number counts
        // from 1, so row 4 shows as 5.
        QCOMPARE(editor.find<QLineEdit>("rowTextEdit")->text(), QStringLiteral(",←,→,"));
        QCOMPARE(editor.find<QLineEdit>("rowNumberEdit")->text(), QStringLiteral("5"));
        QVERIFY(movePointer(grid->viewport(), grid->visualCellRect(0, 0).center()));
        QCOMPARE(editor.find<StatusBar>("statusBar")->text(StatusBar::Position),
                 QStringLiteral("1列1行"));
        QCOMPARE(editor.find<QLineEdit>("rowNumberEdit")->text(), QStringLiteral("1"));
        QVERIFY(movePointer(grid->viewport(), grid->visualCellRect(2, 0).center()));
        QCOMPARE(editor.find<StatusBar>("statusBar")->text(StatusBar::Position),
                 QStringLiteral("3列1行"));
        QVERIFY(movePointer(grid->viewport(), grid->visualCellRect(1, 2).center()));
        QCOMPARE(grid->pointerShape(), Qt::PointingHandCursor);
        // Leaving the cells keeps what was shown.
        QVERIFY(movePointer(grid->viewport(), QPoint(grid->viewport()->width() - 1, 5)));
        // The point is right of the last column but level with the first row: a row number of 1
        // would mean that it had been taken for a cell.
        QCOMPARE(editor.find<QLineEdit>("rowNumberEdit")->text(), QStringLiteral("3"));
    }

    void pressAndReleaseOnTheRightEdge() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        GridWidget *grid = startOnTestScreen(editor);
        const GridModel &model = editor.layouts->mainDocument().layout().grid;
        // 4 * 62 + 3 = 251 and 5 * 62 + 3 = 313, for columns and rows of 61.
        QCOMPARE(grid->size(), QSize(251, 313)); // fitted at start
        const QPoint edge(colEdgePos(model, 3) - 2, 100);
        QVERIFY(movePointer(grid->viewport(), edge));
        QCOMPARE(grid->pointerShape(), Qt::SizeHorCursor);
        // Pressed and released at the same point, travel is 0 and the widths stay, but the drag
        // still starts and ends.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, edge);
        QCOMPARE(dragKind(editor), DragKind::AllColumns);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, edge);
        QCOMPARE(model.colWidths(), std::vector<int>(4, 61));
        QCOMPARE(dragKind(editor), DragKind::None);
        QCOMPARE(grid->size(), QSize(251, 313)); // fitted again at the release
    }

    void dragOfSelectedColumnsAcrossTwoColumns() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        GridWidget *grid = startOnTestScreen(editor);
        const GridModel &model = editor.layouts->mainDocument().layout().grid;
        QCOMPARE(grid->width(), 251);
        const QPoint border(colEdgePos(model, 0) - 2, 20); // column 0's border, first row
        QVERIFY(movePointer(grid->viewport(), border));
        QCOMPARE(grid->pointerShape(), Qt::SplitHCursor);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, border);
        QCOMPARE(dragKind(editor), DragKind::SelectedColumns);
        // Two columns to the right: the selection now reaches column 2.
        const QPoint to = border + QPoint(124, 0);
        // 124 is two columns of 61 with their grid lines, so the pointer goes from x 60 to x 184,
        // inside column 2.
        QVERIFY(movePointer(grid->viewport(), to));
        QCOMPARE(model.selection(), (GridRect{0, 0, 2, 0}));
        // 61 + 61 * 124 / 251, remainder dropped, is 91. Columns 0 to 2 get it, so column 2 is
        // scaled by the very drag that brought it into the selection.
        const int grown = scaledSize(61, -124, 251);
        QCOMPARE(model.colWidths(), (std::vector<int>{grown, grown, grown, 61}));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(grid->size(), gridExtent(model));
    }

    void releaseWithoutADragFits() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        GridWidget *grid = startOnTestScreen(editor);
        QVERIFY(movePointer(grid->viewport(), grid->visualCellRect(1, 1).center()));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualCellRect(1, 1).center());
        QCOMPARE(grid->size(), QSize(251, 313));
        QCOMPARE(editor.layouts->mainDocument().layout().grid.colWidths(), std::vector<int>(4, 61));
    }

    void otherButtonsDragToo() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        GridWidget *grid = startOnTestScreen(editor);
        const GridModel &model = editor.layouts->mainDocument().layout().grid;
        const QPoint bottom(100, rowEdgePos(model, 4) - 2);
        QVERIFY(movePointer(grid->viewport(), bottom));
        QCOMPARE(grid->pointerShape(), Qt::SizeVerCursor);
        // The bottom edge scales the rows as a whole, so this drag does not depend on the
        // selection, which the right button leaves alone.
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, bottom);
        QCOMPARE(dragKind(editor), DragKind::AllRows);
        QCOMPARE(model.selection(), (GridRect{0, 0, 0, 0})); // the right button selects nothing
        QVERIFY(movePointer(grid->viewport(), bottom - QPoint(0, 100)));
        QVERIFY(model.rowHeight(0) < 61);
        QCOMPARE(model.colWidths(), std::vector<int>(4, 61));
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, bottom - QPoint(0, 100));
        QCOMPARE(dragKind(editor), DragKind::None);
    }

    // However the press ends, the drag ends with it and is one step: the button released
    // outside the grid (any button), or the keyboard taken elsewhere with the button down.
    void aDragEndsHoweverItsPressEnds_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("end");
        QTest::newRow("right button, released outside") << int(Qt::RightButton) << "outside";
        QTest::newRow("left button, released outside") << int(Qt::LeftButton) << "outside";
        QTest::newRow("right button, the focus taken") << int(Qt::RightButton) << "focus";
    }
    void aDragEndsHoweverItsPressEnds() {
        QFETCH(int, button);
        QFETCH(QString, end);
        QTemporaryDir dir;
        Editor editor(dir.path());
        GridWidget *grid = startOnTestScreen(editor);
        const GridModel &model = editor.layouts->mainDocument().layout().grid;
        // Counted before the press, so that the drag can be shown to add one undo step and not one
        // for each move.
        const int steps = editor.layouts->mainDocument().undoCount();
        const QPoint bottom(100, rowEdgePos(model, 4) - 2);
        QVERIFY(movePointer(grid->viewport(), grid->visualCellRect(1, 1).center()));
        QVERIFY(movePointer(grid->viewport(), bottom)); // a move that is one: the shape follows
        QCOMPARE(grid->pointerShape(), Qt::SizeVerCursor);
        QTest::mousePress(grid->viewport(), Qt::MouseButton(button), {}, bottom);
        QCOMPARE(dragKind(editor), DragKind::AllRows);
        // Built by hand to state the held button: a move event has no button of its own, so the
        // pressed one goes into the buttons argument. sendEvent delivers it at once, and the row
        // height can be checked right after.
        QMouseEvent move(QEvent::MouseMove, QPointF(bottom - QPoint(0, 100)),
                         grid->viewport()->mapToGlobal(QPointF(bottom - QPoint(0, 100))),
                         Qt::NoButton, Qt::MouseButton(button), Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QVERIFY(model.rowHeight(0) < 61);
        if (end == "outside") {
            QTest::mouseRelease(grid->viewport(), Qt::MouseButton(button), {},
                                QPoint(-50, grid->viewport()->height() + 80));
        } else {
            // No release is sent in this case; losing the focus alone has to end the drag. The
            // focus change may take a turn of the event loop, so it is awaited.
            editor.find<QLineEdit>("rowTextEdit")->setFocus();
            QTRY_VERIFY(!grid->hasFocus());
        }
        QCOMPARE(dragKind(editor), DragKind::None);
        QCOMPARE(editor.layouts->mainDocument().undoCount(), steps + 1);
        QCOMPARE(grid->size(), gridExtent(model));
        // Plain moves afterwards change nothing.
        const std::vector<int> heights = model.rowHeights();
        // heights is a copy, so the comparison after this move would show an ended drag that still
        // scaled the rows.
        QVERIFY(movePointer(grid->viewport(), bottom - QPoint(0, 40)));
        QCOMPARE(model.rowHeights(), heights);
    }
};

QTEST_MAIN(DragResizeTest)
#include "tst_drag_resize.moc"
