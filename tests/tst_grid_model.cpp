/*
 * Exercises the grid's data model without a widget: counts, cell texts, column and row sizes, the
 * selection and the change signals. Each test builds its own GridModel, changes it through the
 * setters and reads the result back, so nothing carries over from one test to the next. A slot
 * whose name ends in _data only lists rows; Qt Test runs the slot of the same name once for each
 * of them. Refused calls are recognised by the exact message of the Error they throw.
 */
#include "error.h"
#include "grid_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace padwright;

class GridModelTest : public QObject {
    Q_OBJECT

private slots:
    void designState() {
        GridModel grid;
        QCOMPARE(grid.colCount(), 5);
        QCOMPARE(grid.rowCount(), 5);
        QCOMPARE(grid.cell(4, 4), QString());
        QCOMPARE(grid.selection(), (GridRect{0, 0, 0, 0}));
    }

    void countsAtLeastOne_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("count");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -7 << 1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("many") << 100 << 100;
    }
    void countsAtLeastOne() {
        QFETCH(int, asked);
        QFETCH(int, count);
        GridModel grid;
        grid.setColCount(asked);
        grid.setRowCount(asked);
        QCOMPARE(grid.colCount(), count);
        QCOMPARE(grid.rowCount(), count);
    }

    void textsOutsideCountsComeBack() {
        GridModel grid;
        grid.setColCount(4);
        grid.setCell(3, 2, QStringLiteral("CE"));
        grid.setColCount(2);
        // Two columns give exactly two entries for the row. The "CE" in column 3 is out of reach
        // now but still stored, which the second setColCount(4) brings to light.
        QCOMPARE(grid.rowCells(2), (QStringList{"", ""}));
        grid.setColCount(4);
        QCOMPARE(grid.cell(3, 2), QStringLiteral("CE"));
        QCOMPARE(grid.rowCells(2).last(), QStringLiteral("CE"));
    }

    void defaultSizeForgetsIndividualSizes() {
        GridModel grid;
        grid.setColWidth(1, 90);
        grid.setRowHeight(2, 40);
        grid.setDefaultColWidth(61);
        grid.setDefaultRowHeight(33);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(grid.colWidth(i), 61);
            QCOMPARE(grid.rowHeight(i), 33);
        }
        // New columns and rows take the default size.
        grid.setColCount(7);
        QCOMPARE(grid.colWidth(6), 61);
    }

    void individualSizeOutsideCountFails_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("at count") << 5;
        QTest::newRow("beyond") << 50;
        QTest::newRow("negative") << -1;
    }
    void individualSizeOutsideCountFails() {
        QFETCH(int, index);
        GridModel grid;
        // One pass for columns, one for rows. With 5 of each the valid indexes are 0 to 4, so 5 is
        // already refused.
        for (const bool rows : {false, true}) {
            try {
                rows ? grid.setRowHeight(index, 10) : grid.setColWidth(index, 10);
                QFAIL("accepted");
            } catch (const Error &error) {
                QCOMPARE(error.message(),
                         QString::fromUtf8("グリッドインデックスが範囲を超えています"));
            }
        }
        // The refused calls left the default sizes alone: five columns of 64 and five rows of 24.
        QCOMPARE(grid.colWidths(), std::vector<int>(5, 64));
        QCOMPARE(grid.rowHeights(), std::vector<int>(5, 24));
    }

    void negativeRowViewFailsWithListIndex() {
        GridModel grid;
        try {
            (void)grid.rowText(-1);
            QFAIL("accepted");
        } catch (const Error &error) {
            QCOMPARE(error.message(),
                     QString::fromUtf8("リストのインデックスが範囲を超えています (-1)"));
        }
    }

    void selectionHoldsCurrentCell() {
        GridModel grid;
        grid.setCurrentCell(1, 1);
        grid.extendSelectionTo(3, 4);
        QCOMPARE(grid.selection(), (GridRect{1, 1, 3, 4}));
        // The current cell stays where the range began.
        QCOMPARE(grid.col(), 1);
        QCOMPARE(grid.row(), 1);
        // The range is measured from the current cell (1, 1), not from the last corner (3, 4), and
        // its corners are put in order, giving 0, 0, 1, 1.
        grid.extendSelectionTo(0, 0);
        QCOMPARE(grid.selection(), (GridRect{0, 0, 1, 1}));
    }

    void shrinkingKeepsSelectionInside() {
        GridModel grid;
        grid.setCurrentCell(4, 4);
        grid.setColCount(2);
        grid.setRowCount(3);
        // Column 4 and row 4 are gone, so the current cell moves to the last ones left: 1 of two
        // columns, 2 of three rows.
        QCOMPARE(grid.col(), 1);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(grid.selection(), (GridRect{1, 2, 1, 2}));
    }

    void signalsTellWidgetsWhatChanged() {
        GridModel grid;
        QSignalSpy cell(&grid, &GridModel::cellChanged);
        QSignalSpy geometry(&grid, &GridModel::geometryChanged);
        grid.setCell(0, 0, QStringLiteral("7"));
        grid.setCell(0, 0, QStringLiteral("7")); // no change
        grid.setColWidth(0, 10);
        QCOMPARE(cell.count(), 1);
        QCOMPARE(geometry.count(), 1);
    }
};

QTEST_APPLESS_MAIN(GridModelTest)
#include "tst_grid_model.moc"
