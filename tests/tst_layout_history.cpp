// The layout's undo history on its own: what a step takes back and brings again, what is no
// step, how many are kept and what they weigh.
#include "error.h"
#include "layout_history.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "layouts.h"
#include "support/layout_lines.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace padwright;

// Lets a Region sit in a QVariant, which is how the rows of regionOfAStep_data carry it. The macro
// specialises a global template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(padwright::LayoutHistory::Region)

namespace {

// Everything a step may touch, compared in one piece.
struct State {
    // Holds hidden texts too: a change to cell 40,60, far outside the counts, has to make two
    // snapshots differ, or undoAndRedoGiveBackEachKindOfChange fails.
    GridModel::TextMap texts;
    GridModel::Geometry geometry;
    GridModel::Selection selection;
    TableProps props;
    std::unique_ptr<CellAttrTable> attrs;

    explicit State(const Layout &layout)
        : texts(layout.grid.texts()), geometry(layout.grid.geometry()),
          selection(layout.grid.selectionCorners()), props(layout.props),
          attrs(std::make_unique<CellAttrTable>(layout.attrs)) {}

    // The tables are compared by content. Comparing the pointers would make two snapshots differ
    // every time, since each owns its own table.
    bool operator==(const State &other) const {
        return texts == other.texts && geometry == other.geometry && selection == other.selection &&
               props == other.props && *attrs == *other.attrs;
    }
};

std::unique_ptr<Layout> defaultLayout() {
    auto layout = std::make_unique<Layout>();
    resetCellAttrs(layout->attrs);
    readLayout(layout->grid, layout->props, layout->attrs, defaultLayoutLines());
    return layout;
}

using Change = std::function<void(Layout &)>;

struct NamedChange {
    const char *name;
    Change change;
};

// The list is used in two ways: each entry alone on a fresh layout, and all of them one after
// another on the same layout. An added entry must therefore change something in both uses, or a
// commit that should return true returns false.
const std::vector<NamedChange> &changes() {
    static const std::vector<NamedChange> table = {
        {"one cell's text", [](Layout &l) { l.grid.setCell(1, 2, QStringLiteral("Ω")); }},
        {"a text emptied", [](Layout &l) { l.grid.setCell(0, 0, QString()); }},
        {"a text beyond the counts",
         [](Layout &l) { l.grid.setCell(40, 60, QStringLiteral("hidden")); }},
        {"a row's text", [](Layout &l) { l.grid.setRowText(1, u"a,,\"b,c\""); }},
        {"one attribute", [](Layout &l) { l.attrs[2][3].backColor = 0x123456; }},
        {"the last cell of the attribute table", [](Layout &l) { l.attrs[100][100].bold = true; }},
        {"counts and sizes",
         [](Layout &l) {
             l.grid.setColCount(7);
             l.grid.setRowHeight(0, 3);
         }},
        {"the table's properties", [](Layout &l) { l.props.fontSize = 31; }},
        {"a whole new layout",
         [](Layout &l) {
             // Reads into a layout of its own and then assigns part by part. The history was built
             // on l and writes its steps back there, so the object has to stay and only its
             // contents may change.
             auto read = std::make_unique<Layout>();
             resetCellAttrs(read->attrs);
             readLayout(read->grid, read->props, read->attrs,
                        {QStringLiteral("縦,2,260,9"), QStringLiteral("横,3,390,9"),
                         QStringLiteral("x,y,z"), QStringLiteral("1,2,3")});
             l.grid.assign(read->grid);
             l.props = read->props;
             l.attrs = read->attrs;
         }},
    };
    return table;
}

} // namespace

// Each test declares its layout ahead of its history. Undo and redo write into that layout, and
// since locals are destroyed in reverse order it outlives the history.
class TestLayoutHistory : public QObject {
    Q_OBJECT

private slots:
    void undoAndRedoGiveBackEachKindOfChange() {
        for (const NamedChange &named : changes()) {
            const auto layout = defaultLayout();
            LayoutHistory history(*layout);
            layout->grid.setSelection(1, 1, 2, 3);
            QVERIFY(!history.commit()); // a new selection is no step, but where the next starts
            const State before(*layout);
            named.change(*layout);
            const State after(*layout);
            QVERIFY2(!(before == after), named.name);
            QVERIFY2(history.commit(), named.name);

            QVERIFY2(history.undo().moved, named.name);
            QVERIFY2(State(*layout) == before, named.name);
            QVERIFY2(history.redo().moved, named.name);
            QVERIFY2(State(*layout) == after, named.name);
            QCOMPARE(history.undoCount(), 1);
            QCOMPARE(history.redoCount(), 0);
        }
    }

    void stepsGoBackInOrderAndForwardAgain() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        // Entry i holds the written lines after i steps, entry 0 those of the untouched layout.
        // Nine changes give ten entries, so undoing step i must show entry i - 1 and redoing it
        // entry i.
        std::vector<QStringList> texts{writtenLines(*layout)};
        for (const NamedChange &named : changes()) {
            named.change(*layout);
            QVERIFY(history.commit());
            texts.push_back(writtenLines(*layout));
        }
        const int steps = static_cast<int>(texts.size()) - 1;
        for (int i = steps; i > 0; --i) {
            QVERIFY(history.undo().moved);
            QCOMPARE(writtenLines(*layout), texts[static_cast<size_t>(i - 1)]);
        }
        QVERIFY(!history.undo().moved);
        for (int i = 1; i <= steps; ++i) {
            QVERIFY(history.redo().moved);
            QCOMPARE(writtenLines(*layout), texts[static_cast<size_t>(i)]);
        }
        QVERIFY(!history.redo().moved);
    }

    void onlyTableChangesAskForTheSetupBoxes() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        layout->attrs[0][0].fontColor = 0xFF;
        history.commit();
        // Changes the property alone, from 4 to 9, and not the grid's count. As the second step it
        // is the first to be undone, so tableChanged is true there and false for the colour; redo
        // meets them the other way round.
        layout->props.colCount = 9;
        history.commit();
        QVERIFY(history.undo().tableChanged);
        QVERIFY(!history.undo().tableChanged);
        QVERIFY(history.redo().moved);
        QVERIFY(history.redo().tableChanged);
    }

    // A step depends on how the layout differs from its last committed state, not on how many
    // edits were made. Cell 0,0 goes from "7" to "tmp" and back, the bold flag is flipped twice,
    // and nothing is left to record.
    void selectionFittingAndChangesTakenBackAreNoStep() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        QVERIFY(!history.commit());
        layout->grid.setSelection(0, 0, 2, 2);
        QVERIFY(!history.commit());
        layout->grid.setCell(0, 0, QStringLiteral("tmp"));
        layout->attrs[1][1].bold = !layout->attrs[1][1].bold;
        layout->attrs[1][1].bold = !layout->attrs[1][1].bold;
        layout->grid.setCell(0, 0, QStringLiteral("7"));
        QVERIFY(!history.commit());
        QCOMPARE(history.undoCount(), 0);
    }

    void undoBringsBackTheSelectionOfTheStep() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        layout->grid.setSelection(0, 1, 2, 3);
        history.commit(); // no step, but the next one starts from this selection
        layout->attrs[0][1].backColor = 0x0000FF;
        layout->grid.setCurrentCell(1, 1);
        history.commit();
        // A move after the commit belongs to no step. The step runs from selection 0,1,2,3 to
        // 1,1,1,1, so undo and redo return to those and not to 0,0.
        layout->grid.setCurrentCell(0, 0);
        history.undo();
        QCOMPARE(layout->grid.selection(), (GridRect{0, 1, 2, 3}));
        history.redo();
        QCOMPARE(layout->grid.selection(), (GridRect{1, 1, 1, 1}));
    }

    void undoCommitsWhatIsPendingFirst() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        const QStringList start = writtenLines(*layout);
        layout->grid.setCell(0, 0, QStringLiteral("pending"));
        const QStringList pending = writtenLines(*layout);
        // No commit came before this call, so undo itself has to record the edit as a step.
        // Without that, redo would have nothing with which to bring "pending" back.
        QVERIFY(history.undo().moved);
        QCOMPARE(writtenLines(*layout), start);
        QVERIFY(history.redo().moved);
        QCOMPARE(writtenLines(*layout), pending);
    }

    void aNewStepDropsWhatWasUndone() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        layout->grid.setCell(0, 0, QStringLiteral("a"));
        history.commit();
        layout->grid.setCell(0, 0, QStringLiteral("b"));
        history.commit();
        history.undo();
        // After the undo the cell holds "a" and "b" waits for redo. Writing "c" starts again from
        // "a", so committing it discards "b", and undoing it leads to "a".
        layout->grid.setCell(0, 0, QStringLiteral("c"));
        history.commit();
        QCOMPARE(history.redoCount(), 0);
        QVERIFY(!history.redo().moved);
        history.undo();
        QCOMPARE(layout->grid.cell(0, 0), QStringLiteral("a"));
    }

    void resetForgetsAndRebaseKeepsTheSteps() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        layout->grid.setCell(0, 0, QStringLiteral("a"));
        history.commit();
        // Replaced by an equal layout with a different hidden text: no step of its own.
        layout->grid.setCell(50, 50, QStringLiteral("hidden"));
        // Makes the present layout the one later commits compare with, without recording a step.
        // The undo below then takes back only what its step changed: cell 0,0 returns to "7" while
        // the hidden text stays.
        history.rebase();
        QVERIFY(!history.commit());
        QCOMPARE(history.undoCount(), 1);
        history.undo();
        QCOMPARE(layout->grid.cell(0, 0), QStringLiteral("7"));
        QCOMPARE(layout->grid.cell(50, 50), QStringLiteral("hidden"));
        history.reset();
        QCOMPARE(history.undoCount() + history.redoCount(), 0);
        QCOMPARE(history.bytesHeld(), std::size_t{0});
    }

    void keepsAtLeastAHundredStepsAndDropsTheOldest() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        // Each number differs from the text before it, the first from the keypad's "7", so each
        // round makes a step and the last 20 push out the 20 oldest.
        for (int i = 1; i <= LayoutHistory::kDefaultStepLimit + 20; ++i) {
            layout->grid.setCell(0, 0, QString::number(i));
            QVERIFY(history.commit());
        }
        QCOMPARE(history.undoCount(), LayoutHistory::kDefaultStepLimit);
        history.setStepLimit(5); // never below the least kept
        QCOMPARE(history.undoCount(), LayoutHistory::kMinSteps);
        // The undo in the condition does the work, and the loop ends once no step is left. With M
        // steps kept from texts 1 to N, it stops at text N - M.
        while (history.undo().moved) {
        }
        // The oldest steps went: the earliest text left is the one before the 100 kept.
        QCOMPARE(layout->grid.cell(0, 0),
                 QString::number(LayoutHistory::kDefaultStepLimit + 20 - LayoutHistory::kMinSteps));
    }

    // Huge steps (a read of a file of long texts, over and over) never hold more than the
    // budget: fewer steps are kept, the newest, and they still undo.
    void hugeStepsStayWithinTheBudget() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        const QString big(1 << 20, u'x'); // 2 MiB a text, 4 MiB a step with what it replaced
        for (int i = 1; i <= 40; ++i) {
            layout->grid.setCell(0, 0, QString::number(i) + big);
            QVERIFY(history.commit());
            QVERIFY2(history.bytesHeld() <= LayoutHistory::kStepBudgetBytes,
                     qPrintable(QString::number(history.bytesHeld())));
        }
        // Forty steps of about 4 MiB would take some 160 MiB. The count stays below kMinSteps
        // throughout, so it is the byte budget that drops steps here, whatever the least number by
        // count.
        QVERIFY(history.undoCount() < 40);
        QVERIFY(history.undoCount() >= 10);
        history.undo();
        QCOMPARE(layout->grid.cell(0, 0), QString::number(39) + big);
    }

    void aWholeTableOfOneColourIsASmallStep() {
        const auto layout = std::make_unique<Layout>();
        layout->grid.setColCount(100);
        layout->grid.setRowCount(100);
        LayoutHistory history(*layout);
        // Covers the whole table, including index 100, which lies outside the grid's 100 rows and
        // columns. For 101 by 101 cells, 10,201 in all, the limit of 8,192 bytes below leaves less
        // than one byte a cell.
        for (auto &column : layout->attrs)
            for (CellAttr &attr : column)
                attr.backColor = 0x00FF00;
        QVERIFY(history.commit());
        // A run a column, not a record a cell.
        QVERIFY2(history.bytesHeld() < 8 * 1024, qPrintable(QString::number(history.bytesHeld())));
        history.undo();
        QCOMPARE(layout->attrs[100][100].backColor, 0);
    }

    // The cells a step touched, for a view to repaint only them: the same region on commit,
    // undo and redo.
    void regionOfAStep_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<LayoutHistory::Region>("region");
        QTest::newRow("one text") << 0 << LayoutHistory::Region{false, 2, 3, 2, 3};
        // The region is the smallest rectangle round both cells: 3,1 and 0,4 span columns 0 to 3
        // and rows 1 to 4. The numbers are first column, first row, last column, last row, ends
        // included.
        QTest::newRow("texts far apart") << 1 << LayoutHistory::Region{false, 0, 1, 3, 4};
        QTest::newRow("one attribute") << 2 << LayoutHistory::Region{false, 1, 1, 1, 1};
        QTest::newRow("attributes down two columns")
            << 3 << LayoutHistory::Region{false, 0, 0, 1, kAttrTableSize - 1};
        // A size or a table property affects more than single cells, so the leading flag is true
        // and the cell range is empty, its last indexes -1 lying before its first ones.
        QTest::newRow("a column's width") << 4 << LayoutHistory::Region{true, 0, 0, -1, -1};
        QTest::newRow("the table's font size") << 5 << LayoutHistory::Region{true, 0, 0, -1, -1};
    }
    void regionOfAStep() {
        QFETCH(int, change);
        QFETCH(LayoutHistory::Region, region);
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        switch (change) {
        case 0:
            layout->grid.setCell(2, 3, QStringLiteral("x"));
            break;
        case 1:
            layout->grid.setCell(3, 1, QStringLiteral("x"));
            layout->grid.setCell(0, 4, QStringLiteral("y"));
            break;
        case 2:
            layout->attrs[1][1].bold = true;
            break;
        case 3:
            for (int c = 0; c < 2; ++c)
                for (int r = 0; r < kAttrTableSize; ++r)
                    layout->attrs[c][r].backColor = 0x00FF00;
            break;
        case 4:
            layout->grid.setColWidth(1, 99);
            break;
        default:
            layout->props.fontSize = 77;
            break;
        }
        QVERIFY(history.commit());
        QCOMPARE(history.lastRegion(), region);
        history.undo();
        QCOMPARE(history.lastRegion(), region);
        history.redo();
        QCOMPARE(history.lastRegion(), region);
        // A commit that finds no change also clears the region, so a view is not told to repaint
        // the cells of the step before.
        QVERIFY(!history.commit());
        QVERIFY(history.lastRegion().isEmpty());
    }

    // What changed since the last commit goes back, of every kind; the steps before stay and
    // still undo.
    void revertTakesBackWhatChangedSinceTheLastCommit() {
        const auto layout = defaultLayout();
        LayoutHistory history(*layout);
        const QString first = layout->grid.cell(0, 0);
        layout->grid.setCell(0, 0, QStringLiteral("kept"));
        QVERIFY(history.commit());
        const QStringList committed = writtenLines(*layout);
        // Set after the commit, so it counts as pending like the edits below, and the revert has
        // to put the empty file name back.
        history.setOrigin({QStringLiteral("/k/keyStr2.txt"), true});
        layout->grid.setCell(2, 2, QStringLiteral("half"));
        layout->grid.setCell(40, 40, QStringLiteral("outside"));
        layout->grid.setColWidth(1, 99);
        layout->attrs[3][3].backColor = 0x00FF00;
        layout->props.fontSize = 77;
        // Unlike undo, this does not record the pending edits first: they are gone, the redo count
        // stays 0 and the one committed step remains.
        history.revert();
        QCOMPARE(writtenLines(*layout), committed);
        QCOMPARE(layout->grid.cell(40, 40), QString());
        QCOMPARE(history.origin().file, QString());
        QCOMPARE(history.undoCount(), 1);
        QCOMPARE(history.redoCount(), 0);
        QVERIFY(!history.commit()); // nothing left over
        history.undo();
        QCOMPARE(layout->grid.cell(0, 0), first);
    }
};

QTEST_GUILESS_MAIN(TestLayoutHistory)
#include "tst_layout_history.moc"
