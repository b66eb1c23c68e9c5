// Table editing on a layout alone: rows and columns inserted, deleted and moved with their texts,
// attributes and sizes; blocks copied, pasted, grown into and cleared.
#include "error.h"
#include "layout_tables.h"
#include "table_edit.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace padwright;

namespace {

// cols x rows cells named by column letter and row number ("b3"), each with a background that
// names it too, rows 10 + row pixels high, columns 20 + col wide.
std::unique_ptr<Layout> namedTable(int cols, int rows) {
    auto layout = std::make_unique<Layout>();
    resetCellAttrs(layout->attrs);
    layout->props = TableProps{rows, cols, 260, 520, 12, false};
    GridModel &grid = layout->grid;
    grid.setColCount(cols);
    grid.setRowCount(rows);
    grid.setDefaultColWidth(40);
    grid.setDefaultRowHeight(20);
    for (int c = 0; c < cols; ++c)
        grid.setColWidth(c, 20 + c);
    for (int r = 0; r < rows; ++r)
        grid.setRowHeight(r, 10 + r);
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            grid.setCell(c, r, QString(QChar(u'a' + c)) + QString::number(r + 1));
            layout->attrs[c][r].backColor = 0x010000 * (c + 1) + r + 1;
        }
    }
    return layout;
}

// The table as rows of texts ("a1 b1 -" with - for an empty cell); a cell whose attributes are
// not those of the cell its text came from (or the defaults, when empty) is marked with "!".
QStringList shownRows(const Layout &layout) {
    QStringList rows;
    for (int r = 0; r < layout.grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < layout.grid.colCount(); ++c) {
            const QString text = layout.grid.cell(c, r);
            const CellAttr &attr = layout.attrs[c][r];
            const bool own = text.isEmpty()
                                 ? attr == defaultCellAttr(layout.props)
                                 : attr.backColor == 0x010000 * (text[0].unicode() - u'a' + 1) +
                                                         text.mid(1).toInt();
            cells.append((text.isEmpty() ? QStringLiteral("-") : text) +
                         (own ? QString() : QStringLiteral("!")));
        }
        rows.append(cells.join(u' '));
    }
    return rows;
}

using Edit = std::function<void(Layout &)>;

} // namespace

Q_DECLARE_METATYPE(Edit)

class TableEditTest : public QObject {
    Q_OBJECT

private slots:
    void linesMoveWithEverything_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<std::vector<int>>("widths");
        QTest::addColumn<std::vector<int>>("heights");
        const auto ins = [](Axis axis, int at, int count) {
            return Edit([=](Layout &l) { insertLines(l, axis, at, count); });
        };
        const auto del = [](Axis axis, int first, int count) {
            return Edit([=](Layout &l) { deleteLines(l, axis, first, count); });
        };
        const auto move = [](Axis axis, int first, int count, int delta) {
            return Edit([=](Layout &l) { moveLines(l, axis, first, count, delta); });
        };
        using V = std::vector<int>;
        QTest::newRow("two rows above row 2")
            << ins(Axis::Rows, 1, 2) << QStringList{"a1 b1", "- -", "- -", "a2 b2", "a3 b3"}
            << V{20, 21} << V{10, 20, 20, 11, 12};
        QTest::newRow("a row below the last")
            << ins(Axis::Rows, 3, 1) << QStringList{"a1 b1", "a2 b2", "a3 b3", "- -"} << V{20, 21}
            << V{10, 11, 12, 20};
        QTest::newRow("a column left of the first")
            << ins(Axis::Columns, 0, 1) << QStringList{"- a1 b1", "- a2 b2", "- a3 b3"}
            << V{40, 20, 21} << V{10, 11, 12};
        QTest::newRow("the middle row deleted")
            << del(Axis::Rows, 1, 1) << QStringList{"a1 b1", "a3 b3"} << V{20, 21} << V{10, 12};
        QTest::newRow("the first column deleted")
            << del(Axis::Columns, 0, 1) << QStringList{"b1", "b2", "b3"} << V{21} << V{10, 11, 12};
        QTest::newRow("two rows down")
            << move(Axis::Rows, 0, 2, 1) << QStringList{"a3 b3", "a1 b1", "a2 b2"} << V{20, 21}
            << V{12, 10, 11};
        QTest::newRow("the last row up")
            << move(Axis::Rows, 2, 1, -1) << QStringList{"a1 b1", "a3 b3", "a2 b2"} << V{20, 21}
            << V{10, 12, 11};
        QTest::newRow("a column right")
            << move(Axis::Columns, 0, 1, 1) << QStringList{"b1 a1", "b2 a2", "b3 a3"} << V{21, 20}
            << V{10, 11, 12};
    }
    void linesMoveWithEverything() {
        QFETCH(Edit, edit);
        QFETCH(QStringList, rows);
        QFETCH(std::vector<int>, widths);
        QFETCH(std::vector<int>, heights);
        const auto layout = namedTable(2, 3);
        edit(*layout);
        QCOMPARE(shownRows(*layout), rows);
        QCOMPARE(layout->grid.colWidths(), widths);
        QCOMPARE(layout->grid.rowHeights(), heights);
        QCOMPARE(layout->props.colCount, layout->grid.colCount());
        QCOMPARE(layout->props.rowCount, layout->grid.rowCount());
    }

    void attributesNeverStrayFromTheirTexts() {
        auto layout = namedTable(5, 5);
        insertLines(*layout, Axis::Columns, 2, 3);
        moveLines(*layout, Axis::Rows, 1, 3, 1);
        deleteLines(*layout, Axis::Columns, 0, 2);
        moveLines(*layout, Axis::Columns, 3, 2, -1);
        // a b c d e → a b - - - c d e → - - - c d e → - - c d - e
        QCOMPARE(shownRows(*layout).at(0), QStringLiteral("- - c1 d1 - e1"));
        QCOMPARE(shownRows(*layout).at(1), QStringLiteral("- - c5 d5 - e5")); // rows 2-4 down
        QCOMPARE(shownRows(*layout).at(2), QStringLiteral("- - c2 d2 - e2"));
    }

    void countsStayWithinOneAndAHundred_data() {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("inserting past 100 rows")
            << Edit([](Layout &l) { insertLines(l, Axis::Rows, 0, 2); });
        QTest::newRow("deleting every column")
            << Edit([](Layout &l) { deleteLines(l, Axis::Columns, 0, 99); });
        QTest::newRow("moving the first row up")
            << Edit([](Layout &l) { moveLines(l, Axis::Rows, 0, 1, -1); });
        QTest::newRow("moving the last column right")
            << Edit([](Layout &l) { moveLines(l, Axis::Columns, 98, 1, 1); });
    }
    void countsStayWithinOneAndAHundred() {
        QFETCH(Edit, edit);
        auto layout = namedTable(99, 99);
        insertLines(*layout, Axis::Rows, 99, 1); // up to 100: fine
        QCOMPARE(layout->grid.rowCount(), 100);
        QVERIFY_THROWS_EXCEPTION(Error, edit(*layout));
        QCOMPARE(layout->grid.rowCount(), 100);
        QCOMPARE(layout->grid.colCount(), 99);
        deleteLines(*layout, Axis::Columns, 0, 98); // down to 1: fine
        QCOMPARE(layout->grid.colCount(), 1);
    }

    // Texts beyond the counts are kept with their line, as the counts keep them.
    void hiddenTextsFollowTheirLines() {
        auto layout = namedTable(2, 2);
        layout->grid.setCell(0, 5, QStringLiteral("hidden"));
        insertLines(*layout, Axis::Rows, 0, 1);
        QCOMPARE(layout->grid.cell(0, 6), QStringLiteral("hidden"));
        deleteLines(*layout, Axis::Rows, 0, 2);
        QCOMPARE(layout->grid.cell(0, 4), QStringLiteral("hidden"));
    }

    void blocksCopyAndPaste() {
        auto layout = namedTable(3, 3);
        const CellBlock block = copyBlock(*layout, GridRect{0, 0, 1, 1});
        QCOMPARE(block.cols, 2);
        QCOMPARE(block.rows, 2);
        QCOMPARE(block.text(1, 0), QStringLiteral("b1"));
        // Pasted at the bottom right corner: only what fits, line breaks made spaces.
        CellBlock withBreak = block;
        withBreak.texts[0] = QStringLiteral("a\nb");
        pasteBlock(*layout, 2, 2, withBreak);
        QCOMPARE(layout->grid.cell(2, 2), QStringLiteral("a b"));
        QCOMPARE(layout->attrs[2][2], layout->attrs[0][0]);
        QCOMPARE(layout->grid.cell(3, 2), QString()); // beyond the counts: nothing
        QCOMPARE(layout->grid.selection(), (GridRect{2, 2, 2, 2}));

        // Grown to hold it, the new cells have the table's defaults around the pasted ones.
        growTable(*layout, countsToHold(*layout, 2, 2, block));
        QCOMPARE(layout->grid.colCount(), 4);
        QCOMPARE(layout->grid.colWidth(3), 40);
        pasteBlock(*layout, 2, 2, block);
        QCOMPARE(shownRows(*layout).mid(2), (QStringList{"a3 b3 a1 b1", "- - a2 b2"}));
        QCOMPARE(countsToHold(*layout, 99, 99, block), QSize(100, 100));
    }

    // From another program only some attributes may be known: the others are the table's
    // defaults, as a spreadsheet's paste replaces formats.
    void pastedAttributesOnlyWhereKnown() {
        auto layout = namedTable(1, 1);
        layout->attrs[0][0] = CellAttr{0x123456, 0x654321, 40, false};
        CellBlock block;
        block.cols = block.rows = 1;
        block.texts = {QStringLiteral("x")};
        block.attrs = {CellAttr{0x0000FF, 0x00FF00, 30, true}};
        block.known = {CellBlock::Known{true, false, false, true}};
        const CellAttr defaults = defaultCellAttr(layout->props);
        pasteBlock(*layout, 0, 0, block);
        QCOMPARE(layout->attrs[0][0],
                 (CellAttr{0x0000FF, defaults.backColor, defaults.fontSize, true}));
    }

    void clearingTextsAndAttributes() {
        auto layout = namedTable(2, 2);
        layout->attrs[1][1].bold = true;
        clearTexts(*layout, GridRect{0, 0, 0, 1});
        QCOMPARE(layout->grid.cell(0, 0), QString());
        QCOMPARE(layout->attrs[0][0].backColor, 0x010001); // attributes stay
        resetAttrs(*layout, GridRect{1, 0, 1, 1});
        QCOMPARE(layout->attrs[1][1], defaultCellAttr(layout->props));
        QCOMPARE(layout->grid.cell(1, 1), QStringLiteral("b2")); // texts stay
    }
};

QTEST_APPLESS_MAIN(TableEditTest)
#include "tst_table_edit.moc"
