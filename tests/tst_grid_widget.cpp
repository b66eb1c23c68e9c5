// The grid control's own handling: hit test, selection by mouse and keyboard, its events.
#include "grid_accessible.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "support/pointer.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace padwright;

// Drives a GridWidget with synthetic mouse and key events and checks what follows in its model,
// its signals and its size. Events go in through the viewport or the widget, and results are read
// back from the model or from signal spies. Two plain functions, hitTest and selectionChanges, are
// checked without a widget. Each widget test builds its own ShownGrid, so no selection or focus
// carries over from one test to the next. The metatype declarations let the data rows carry
// GridRect, with or without a value, inside a QVariant.
Q_DECLARE_METATYPE(padwright::GridRect)
Q_DECLARE_METATYPE(std::optional<padwright::GridRect>)

namespace {

// A shown 4 x 3 grid of 40 x 20 cells.
struct ShownGrid {
    // Declared before the grid because the grid's initializer takes its address as parent; the
    // window then owns and deletes the grid.
    QWidget window;
    GridWidget *grid = new GridWidget(&window);

    ShownGrid() {
        GridModel &m = grid->writableModel();
        m.setColCount(4);
        m.setRowCount(3);
        m.setDefaultColWidth(40);
        m.setDefaultRowHeight(20);
        // The widget does not follow its model's size, so this must come after the counts and
        // default sizes are set. It gives 167 x 66, which leaves free space in the 300 x 200
        // window.
        grid->fitToCells();
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Centre of a cell in viewport coordinates, the same ones the mouse events are sent in. Taking
    // it from the widget keeps the tests free of pixel arithmetic.
    QPoint at(int col, int row) const { return grid->visualCellRect(col, row).center(); }
    QWidget *viewport() const { return grid->viewport(); }
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data only supplies the rows for the
// slot of the same name without that ending.
class GridWidgetTest : public QObject {
    Q_OBJECT

private slots:
    // The two axes are resolved independently: a point past the columns gives column -1 but still
    // a valid row, and the other way round.
    void hitTest_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        // Columns of 40 pixels plus their line: column 0 spans x 0..40, column 1 41..81.
        QTest::newRow("origin") << QPoint(0, 0) << 0 << 0;
        QTest::newRow("last pixel of a cell") << QPoint(39, 19) << 0 << 0;
        QTest::newRow("grid line belongs to the cell before it") << QPoint(40, 20) << 0 << 0;
        QTest::newRow("first pixel of the next cell") << QPoint(41, 21) << 1 << 1;
        // The last pixels that still hit: 4 * 41 - 1 = 163 across and 3 * 21 - 1 = 62 down. One
        // pixel more on either axis gives -1 in the rows below.
        QTest::newRow("last line of the grid") << QPoint(163, 62) << 3 << 2;
        QTest::newRow("beyond the last column") << QPoint(164, 10) << -1 << 0;
        QTest::newRow("beyond the last row") << QPoint(10, 63) << 0 << -1;
        QTest::newRow("left of the cells") << QPoint(-1, 10) << -1 << 0;
        QTest::newRow("above the cells") << QPoint(10, -1) << 0 << -1;
        QTest::newRow("outside both") << QPoint(-5, 500) << -1 << -1;
    }
    void hitTest() {
        QFETCH(QPoint, point);
        QFETCH(int, col);
        QFETCH(int, row);
        GridModel m;
        m.setColCount(4);
        m.setRowCount(3);
        m.setDefaultColWidth(40);
        m.setDefaultRowHeight(20);
        // The namespace is needed here, since this slot has the same name and would hide the
        // function.
        QCOMPARE(padwright::hitTest(m, point), (GridCoord{col, row}));
        // An edge position is the offset just past a column or row and its line, so index -1 gives
        // the start, 0. Column 0 ends at 41 and row 2 at 3 * 21 = 63.
        QCOMPARE(colEdgePos(m, -1), 0);
        QCOMPARE(colEdgePos(m, 0), 41);
        QCOMPARE(rowEdgePos(m, 2), 63);
    }

    // Press and release are sent separately to tell their effects apart: the press alone already
    // moves the current cell, while the clicked signal waits for the release.
    void clickFiresOnRelease() {
        ShownGrid g;
        QSignalSpy clicked(g.grid, &GridWidget::clicked);
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, g.at(2, 1));
        QCOMPARE(g.grid->model().col(), 2);
        QCOMPARE(g.grid->model().row(), 1);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, g.at(2, 1));
        QCOMPARE(clicked.count(), 1);
        QVERIFY(g.grid->hasFocus());
        // Pressing outside the cells clicks nothing.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(250, 150));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(g.grid->model().col(), 2);
    }

    // A GridRect reads left, top, right, bottom, with both ends inclusive, so a drag from (1, 0)
    // to (3, 2) gives {1, 0, 3, 2}.
    void dragSelectsARangeWhenAllowed() {
        ShownGrid g;
        g.grid->setRangeSelect(true);
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, g.at(1, 0));
        QVERIFY(movePointer(g.viewport(), g.at(3, 2)));
        QCOMPARE(g.grid->model().selection(), (GridRect{1, 0, 3, 2}));
        // Past the grid's end the selection keeps its last cell.
        QVERIFY(movePointer(g.viewport(), QPoint(250, 150)));
        QCOMPARE(g.grid->model().selection(), (GridRect{1, 0, 3, 2}));
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(250, 150));
        QCOMPARE(g.grid->model().col(), 1); // the current cell is where the drag began
        QCOMPARE(g.grid->model().row(), 0);

        // Shift-click stretches from the current cell.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, g.at(0, 2));
        // The current cell (1, 0) and the clicked cell (0, 2) are opposite corners; the result is
        // put in order, so left is 0 and right is 1 although the stretch went leftwards.
        QCOMPARE(g.grid->model().selection(), (GridRect{0, 0, 1, 2}));
    }

    // Range selection is off unless it is switched on. A drag then leaves the pressed cell
    // selected, and a Shift-click acts like a plain click and moves the selection to (0, 2).
    void singleCellSelectionOtherwise() {
        ShownGrid g;
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, g.at(1, 0));
        QVERIFY(movePointer(g.viewport(), g.at(3, 2)));
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, g.at(3, 2));
        QCOMPARE(g.grid->model().selection(), (GridRect{1, 0, 1, 0}));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, g.at(0, 2));
        QCOMPARE(g.grid->model().selection(), (GridRect{0, 2, 0, 2}));
    }

    void otherButtonsLeaveTheSelection() {
        ShownGrid g;
        g.grid->setRangeSelect(true);
        QSignalSpy pressed(g.grid, &GridWidget::mousePressed);
        QSignalSpy clicked(g.grid, &GridWidget::clicked);
        QTest::mouseClick(g.viewport(), Qt::RightButton, {}, g.at(3, 2));
        // Still the selection the grid starts with, although the right button went down over (3,
        // 2). The press is reported and takes the focus, but it neither selects nor counts as a
        // click.
        QCOMPARE(g.grid->model().selection(), (GridRect{0, 0, 0, 0}));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.first().at(0).value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(g.grid->hasFocus());
    }

    void keyboardMovesClick_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("clicks");
        // From (1, 1) of a 4 x 3 grid.
        QTest::newRow("right") << int(Qt::Key_Right) << 2 << 1 << true;
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << 1 << true;
        QTest::newRow("up") << int(Qt::Key_Up) << 1 << 0 << true;
        QTest::newRow("down") << int(Qt::Key_Down) << 1 << 2 << true;
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 1 << true;
        QTest::newRow("end") << int(Qt::Key_End) << 3 << 1 << true;
        // All three rows fit in view, so a page runs to the end of the grid: from row 1 down to
        // row 2, or up to row 0.
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 1 << 2 << true;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 1 << 0 << true;
    }
    void keyboardMovesClick() {
        QFETCH(int, key);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(bool, clicks);
        ShownGrid g;
        g.grid->setFocus();
        g.grid->writableModel().setCurrentCell(1, 1);
        // The spy is attached after the start cell is set, so that it counts only what the key
        // causes.
        QSignalSpy clicked(g.grid, &GridWidget::clicked);
        QTest::keyClick(g.grid, Qt::Key(key));
        QCOMPARE(g.grid->model().col(), col);
        QCOMPARE(g.grid->model().row(), row);
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
    }

    // Shift and the keys stretch the selection from a fixed current cell: each key moves the
    // far corner from where the last one left it. Keys are written R L U D Home End PgUp PgDn,
    // a lower-case letter without Shift; Ctrl+ before Home/End.
    void shiftKeysStretchTheSelection_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<GridRect>("selection");
        QTest::addColumn<QPoint>("current");
        // From (1, 1) of a 4 x 3 grid.
        QTest::newRow("Shift+Right twice") << "R R" << GridRect{1, 1, 3, 1} << QPoint(1, 1);
        QTest::newRow("and back once") << "R R L" << GridRect{1, 1, 2, 1} << QPoint(1, 1);
        // The far corner goes from column 1 to 0, back to 1, then to 2, passing the fixed current
        // cell; the final selection holds nothing of the step to the left.
        QTest::newRow("across the current cell") << "L R R" << GridRect{1, 1, 2, 1} << QPoint(1, 1);
        QTest::newRow("stops at the edge") << "R R R R" << GridRect{1, 1, 3, 1} << QPoint(1, 1);
        // The far corner ends at (0, 2), left of and below the current cell, and the rectangle
        // spans both: columns 0 to 1, rows 1 to 2.
        QTest::newRow("down and left") << "D L" << GridRect{0, 1, 1, 2} << QPoint(1, 1);
        QTest::newRow("up, up") << "U U" << GridRect{1, 0, 1, 1} << QPoint(1, 1);
        QTest::newRow("End") << "End" << GridRect{1, 1, 3, 1} << QPoint(1, 1);
        QTest::newRow("Home after Down") << "D Home" << GridRect{0, 1, 1, 2} << QPoint(1, 1);
        QTest::newRow("Ctrl+End") << "Ctrl+End" << GridRect{1, 1, 3, 2} << QPoint(1, 1);
        QTest::newRow("Ctrl+Home") << "Ctrl+Home" << GridRect{0, 0, 1, 1} << QPoint(1, 1);
        QTest::newRow("PgDn") << "PgDn" << GridRect{1, 1, 1, 2} << QPoint(1, 1);
        QTest::newRow("PgUp") << "PgUp" << GridRect{1, 0, 1, 1} << QPoint(1, 1);
        // The plain Down starts from the current cell (1, 1), not from the far corner (3, 1), so
        // it lands on (1, 2) and the stretched range is gone.
        QTest::newRow("a key without Shift starts anew")
            << "R R d" << GridRect{1, 2, 1, 2} << QPoint(1, 2);
    }
    void shiftKeysStretchTheSelection() {
        QFETCH(QString, keys);
        QFETCH(GridRect, selection);
        QFETCH(QPoint, current);
        ShownGrid g;
        g.grid->setRangeSelect(true);
        g.grid->setFocus();
        g.grid->writableModel().setCurrentCell(1, 1);
        const QHash<QString, Qt::Key> names = {
            {"r", Qt::Key_Right},     {"l", Qt::Key_Left},        {"u", Qt::Key_Up},
            {"d", Qt::Key_Down},      {"home", Qt::Key_Home},     {"end", Qt::Key_End},
            {"pgup", Qt::Key_PageUp}, {"pgdn", Qt::Key_PageDown},
        };
        // Taken by value because the Ctrl+ prefix is cut off the name inside the loop.
        for (QString key : keys.split(u' ')) {
            Qt::KeyboardModifiers modifiers;
            if (key.startsWith(u"Ctrl+")) {
                modifiers |= Qt::ControlModifier;
                // The five characters of the prefix must go before the case test below, or its
                // capital C would always add Shift. "Ctrl+End" becomes "End", whose own capital
                // then adds Shift to Ctrl.
                key.remove(0, 5);
            }
            if (key.front().isUpper())
                modifiers |= Qt::ShiftModifier;
            // The table's names are in lower case. A misspelt name in a data row fails here
            // instead of sending key 0.
            QVERIFY2(names.contains(key.toLower()), qPrintable(key));
            QTest::keyClick(g.grid, names.value(key.toLower()), modifiers);
        }
        QCOMPARE(g.grid->model().selection(), selection);
        QCOMPARE(QPoint(g.grid->model().col(), g.grid->model().row()), current);
    }

    // What a reader is told as the selection of a 4 x 3 grid (100 x 100 where said) moves: each
    // cell it takes or lets go, within the grid; nothing cell by cell past a few dozen cells.
    // Cells are "+col,row" (taken) and "-col,row" (let go).
    void readersAreToldOfEachCellTheSelectionTakesOrLeaves_data() {
        // An optional without a value stands for no selection shown, before or after the change.
        QTest::addColumn<std::optional<GridRect>>("before");
        QTest::addColumn<std::optional<GridRect>>("after");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("told");
        using Rect = std::optional<GridRect>;
        QTest::newRow("stretched right")
            << Rect({1, 1, 1, 1}) << Rect({1, 1, 2, 1}) << 4 << QStringList{"+2,1"};
        QTest::newRow("stretched down")
            << Rect({1, 1, 2, 1}) << Rect({1, 1, 2, 2}) << 4 << QStringList{"+1,2", "+2,2"};
        // The order counts too: cells let go come first, then the cells taken, each group row by
        // row from left to right.
        QTest::newRow("moved") << Rect({1, 1, 2, 1}) << Rect({1, 0, 1, 0}) << 4
                               << QStringList{"-1,1", "-2,1", "+1,0"};
        QTest::newRow("unchanged")
            << Rect({0, 0, 3, 2}) << Rect({0, 0, 3, 2}) << 4 << QStringList{};
        QTest::newRow("first shown")
            << Rect() << Rect({0, 0, 1, 0}) << 4 << QStringList{"+0,0", "+1,0"};
        QTest::newRow("hidden") << Rect({3, 2, 3, 2}) << Rect() << 4 << QStringList{"-3,2"};
        // The old selection reaches column 9, but the table now has 4 columns, so only columns 2
        // and 3 are reported as let go.
        QTest::newRow("after the table shrank")
            << Rect({2, 1, 9, 1}) << Rect({0, 0, 0, 0}) << 4 << QStringList{"-2,1", "-3,1", "+0,0"};
        // 11 of the 12 cells are told; (1, 1) was selected before and stays so.
        QTest::newRow("the whole table")
            << Rect({1, 1, 1, 1}) << Rect({0, 0, 3, 2}) << 4
            << QStringList{"+0,0", "+1,0", "+2,0", "+3,0", "+0,1", "+2,1",
                           "+3,1", "+0,2", "+1,2", "+2,2", "+3,2"};
        // 99 cells would be newly taken, too many to tell one by one, so the list is empty even
        // though the selection changed.
        QTest::newRow("a column of 100")
            << Rect({5, 5, 5, 5}) << Rect({5, 0, 5, 99}) << 100 << QStringList{};
        QTest::newRow("the whole of 100 x 100")
            << Rect({5, 5, 5, 5}) << Rect({0, 0, 99, 99}) << 100 << QStringList{};
    }
    void readersAreToldOfEachCellTheSelectionTakesOrLeaves() {
        QFETCH(std::optional<GridRect>, before);
        QFETCH(std::optional<GridRect>, after);
        QFETCH(int, size);
        QFETCH(QStringList, told);
        // The size column gives the number of columns; the row count follows from it, 100 for the
        // large table and 3 otherwise.
        const int rows = size == 100 ? 100 : 3;
        QStringList seen;
        for (const CellSelectionChange &change : selectionChanges(before, after, size, rows))
            seen << QStringLiteral("%1%2,%3")
                        .arg(change.selected ? QStringLiteral("+") : QStringLiteral("-"))
                        .arg(change.col)
                        .arg(change.row);
        QCOMPARE(seen, told);
    }

    // From (0, 0) the keys Left, Up and Home have nowhere to go, and a key that leaves the current
    // cell where it was emits no click. The Down at the end does move, which shows that the spy
    // was listening.
    void keyTowardAnEdgeDoesNotClick() {
        ShownGrid g;
        g.grid->setFocus();
        g.grid->writableModel().setCurrentCell(0, 0);
        QSignalSpy clicked(g.grid, &GridWidget::clicked);
        QTest::keyClick(g.grid, Qt::Key_Left);
        QTest::keyClick(g.grid, Qt::Key_Up);
        QTest::keyClick(g.grid, Qt::Key_Home);
        QCOMPARE(clicked.count(), 0);
        QTest::keyClick(g.grid, Qt::Key_Down);
        QCOMPARE(clicked.count(), 1);
    }

    void pointerEventsComeAfterTheGridsOwnHandling() {
        ShownGrid g;
        g.grid->setRangeSelect(true);
        GridRect seenAtPress;
        QPoint seenPosition;
        // The selection is sampled inside the handler, while the signal is being emitted. Reading
        // it after the press would give the same value whichever came first, the signal or the
        // selection.
        connect(g.grid, &GridWidget::mousePressed, g.grid,
                [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint position) {
                    seenAtPress = g.grid->model().selection();
                    seenPosition = position;
                });
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, g.at(2, 2));
        // Had the signal come before the grid's own handling, this would still be the starting
        // cell {0, 0, 0, 0}.
        QCOMPARE(seenAtPress, (GridRect{2, 2, 2, 2}));
        QCOMPARE(seenPosition, g.at(2, 2));
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, g.at(2, 2));
    }

    void doubleClickIsReported() {
        ShownGrid g;
        QSignalSpy doubled(g.grid, &GridWidget::doubleClicked);
        // The double click also makes the cell under it current, hence the column check below.
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.at(3, 0));
        QCOMPARE(doubled.count(), 1);
        QCOMPARE(g.grid->model().col(), 3);
    }

    void pointerShapeIsSettable() {
        ShownGrid g;
        g.grid->setPointerShape(Qt::SizeHorCursor);
        QCOMPARE(g.grid->pointerShape(), Qt::SizeHorCursor);
    }

    // The control's size is the widget's: the cells change, it stays until it is fitted again.
    void fittingGivesTheCellsOuterSize() {
        ShownGrid g;
        QCOMPARE(g.grid->size(), QSize(3 + 4 * 41, 3 + 3 * 21));
        // Column 0 grows from 40 to 140. The widget keeps its 167 x 66 until fitToCells is called,
        // and then becomes exactly 100 wider.
        g.grid->writableModel().setColWidth(0, 140);
        QCOMPARE(g.grid->size(), QSize(3 + 4 * 41, 3 + 3 * 21));
        g.grid->fitToCells();
        QCOMPARE(g.grid->size(), QSize(3 + 4 * 41 + 100, 3 + 3 * 21));
    }

    void scrollBarsWhenAskedFor() {
        ShownGrid g;
        // Smaller than the 167 x 66 the cells need, so there is something to scroll both ways;
        // even so, no bar shows until it is asked for.
        g.grid->resize(80, 40);
        QVERIFY(!g.grid->horizontalScrollBar()->isVisible());
        g.grid->setScrollBarsShown(true);
        // Retried for a while, since the bar may appear only once the event loop has run.
        QTRY_VERIFY(g.grid->horizontalScrollBar()->isVisible());
        // Keyboard moves bring the current cell into view.
        g.grid->setFocus();
        // End moves from (0, 0) to column 3, whose cell starts at x 123, outside a widget 80 wide,
        // so the view has to scroll.
        QTest::keyClick(g.grid, Qt::Key_End);
        QVERIFY(g.grid->horizontalScrollBar()->value() > 0);
        QVERIFY(g.grid->viewport()->rect().contains(g.grid->visualCellRect(3, 0).center()));
        // With the view scrolled, mouseCoord must undo the same offset that visualCellRect
        // applies, so the cell's centre leads back to (3, 0).
        QCOMPARE(g.grid->mouseCoord(g.grid->visualCellRect(3, 0).center()), (GridCoord{3, 0}));
    }
};

// Creates the QApplication that widgets need before running the tests. The moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(GridWidgetTest)
#include "tst_grid_widget.moc"
