// Editing the layout grid as any table, through the real main window: the clipboard in its three
// forms, clearing, rows and columns inserted, deleted and moved (also in the character table's
// edit mode), each one step of the history; the context menu that lists them; the keyboard and
// the input method in the edit mode.
#include "cell_clipboard.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "layout_area.h"
#include "layout_text.h"
#include "status_bar.h"
#include "support/editor.h"
#include "support/layout_lines.h"
#include "support/modal.h"
#include "support/on_screen.h"
#include "support/pointer.h"
#include "system_colors.h"
#include "table_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace padwright;

namespace {

struct Session {
    QTemporaryDir dir;
    Editor editor{dir.path()};

    Session() {
        QDir().mkpath(editor.paths().defaultDataFolder);
        editor.start();
        QApplication::clipboard()->clear();
    }
    GridWidget *grid() { return editor.find<GridWidget>("layoutGrid"); }
    TableCommands &commands() { return *editor.part<TableCommands>(); }
    const Layout &shown() { return editor.layouts->shownDocument().layout(); }
    QStringList lines() { return writtenLines(shown()); }
    void clickCell(int col, int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers,
                          grid()->visualCellRect(col, row).center());
    }
    void select(int left, int top, int right, int bottom) {
        clickCell(left, top);
        clickCell(right, bottom, Qt::ShiftModifier);
    }
    // Keys as the user presses them on the grid: shortcuts first.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        grid()->setFocus();
        QTest::keyClick(grid(), key, modifiers);
    }
    QStringList row(int r) { return shown().grid.rowCells(r); }
    int undoCount() { return editor.layouts->shownDocument().undoCount(); }
};

// Answers the paste's growth question with the button of that text.
void answerGrowth(const QString &button, QString *asked) {
    whenModal([=](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        *asked = box->text();
        QCOMPARE(box->windowTitle(), QStringLiteral("確認"));
        // With Cancel as the default button, a stray Enter leaves the table as it is.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("キャンセル"));
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button)
                b->click();
    });
}

// Puts a single format on the clipboard, so a paste cannot fall back on another one and the test
// knows which form was read.
void setClipboard(const QString &format, const QByteArray &bytes) {
    auto *data = new QMimeData;
    data->setData(format, bytes);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

class TableEditingTest : public QObject {
    Q_OBJECT

private slots:

    // The status bar's position follows the current cell as the keyboard moves it, whatever
    // cell the pointer last passed over.
    void thePositionFollowsTheKeyboard() {
        Session s;
        auto *status = s.editor.find<StatusBar>("statusBar");
        s.clickCell(0, 0);
        const auto after = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            s.press(key, modifiers);
            return status->text(StatusBar::Position);
        };
        QCOMPARE(after(Qt::Key_Right), QStringLiteral("2列1行"));
        QCOMPARE(after(Qt::Key_Down), QStringLiteral("2列2行"));
        QCOMPARE(after(Qt::Key_End, Qt::ControlModifier), QStringLiteral("%1列%2行")
                                                              .arg(s.shown().grid.colCount())
                                                              .arg(s.shown().grid.rowCount()));
        QCOMPARE(after(Qt::Key_Home, Qt::ControlModifier), QStringLiteral("1列1行"));
    }
    void initTestCase() { installPaletteSystemColors(); }

    // Copies the keypad's top left 2 x 2 cells and reads the result back from the clipboard as
    // another program would. The HTML form is checked by parsing it with the reader that paste
    // uses, so the two must agree on colors and weight.
    void copyGivesThreeForms() {
        Session s;
        s.editor.change([](Layout &l) {
            // attrs is indexed by column, then row: [1][0] is the second cell of the first row.
            // Colors hold red in the low byte, so 0x0000FF is red.
            l.attrs[1][0].backColor = 0x0000FF; // red behind the 8
            l.attrs[1][0].bold = true;
        });
        s.select(0, 0, 1, 1);
        s.press(Qt::Key_C, Qt::ControlModifier);
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        // Tabs part the cells, and each row ends in a line break, the last one too.
        QCOMPARE(data->text(), QStringLiteral("7\t8\n4\t5\n"));
        QVERIFY(data->hasFormat(QString::fromLatin1(kCellsMimeType)));
        const CellBlock html = cellsFromHtml(data->html());
        QCOMPARE(html.cols, 2);
        // A block keeps its cells row by row, so with two columns index 1 is column 1 of row 0,
        // the cell that was made red and bold.
        QCOMPARE(html.attrs[1].backColor, 0x0000FF);
        QVERIFY(html.attrs[1].bold);
        QVERIFY(data->html().contains(QStringLiteral("<table")));
        // The one step is the change made at the start of the test.
        QCOMPARE(s.undoCount(), 1); // copying changes nothing
    }

    // Each form pasted at a cell: texts always, attributes from ours and from HTML; one step.
    void pasteOfEachForm_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("attributes");
        QTest::newRow("ours") << QString::fromLatin1(kCellsMimeType) << true;
        QTest::newRow("html") << QStringLiteral("text/html") << true;
        QTest::newRow("tab-separated text") << QStringLiteral("text/plain") << false;
    }
    void pasteOfEachForm() {
        QFETCH(QString, format);
        QFETCH(bool, attributes);
        Session s;
        CellBlock block;
        block.cols = 2;
        block.rows = 1;
        block.texts = {QStringLiteral("会計"), QStringLiteral("x")};
        block.attrs = {CellAttr{0xFFFFFF, 0x008000, 24, true}, CellAttr{kBlack, kWhite, 20, false}};
        const std::unique_ptr<QMimeData> all(cellsToMimeData(block));
        setClipboard(format, all->data(format));
        const QStringList before = s.lines();
        const CellAttr attrBefore = s.shown().attrs[1][1];
        s.clickCell(1, 1);
        s.press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(s.row(1), (QStringList{"4", "会計", "x", "BS"}));
        QCOMPARE(s.shown().attrs[1][1] == block.attrs[0], attributes);
        if (!attributes)
            QCOMPARE(s.shown().attrs[1][1], attrBefore);
        QCOMPARE(s.shown().grid.selection(), (GridRect{1, 1, 2, 1}));
        QCOMPARE(s.undoCount(), 1);
        s.editor.layouts->shownDocument().undo();
        QCOMPARE(s.lines(), before);
    }

    // A spreadsheet's unformatted cell replaces the target's look with the table's default, as
    // its own paste would; 貼り付け (文字のみ) takes the texts of any form and keeps the looks.
    void pasteReplacesFormatsOrTakesTextsOnly() {
        // Pastes the same HTML twice over two cells of a marked look: first the texts only, then
        // in full. The texts are equal both times, so the second paste can differ only in the
        // looks.
        Session s;
        const CellAttr marked{0x0000FF, 0x00FFFF, 28, true};
        s.editor.change([&](Layout &l) { l.attrs[1][1] = l.attrs[2][1] = marked; });
        setClipboard(
            QStringLiteral("text/html"),
            QByteArray("<table><tr><td>3</td><td bgcolor=\"#00FF00\">4</td></tr></table>"));
        // Counted after the marking, so that only the two pastes are measured.
        const int steps = s.undoCount();
        s.clickCell(1, 1);
        s.press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s.row(1), (QStringList{"4", "3", "4", "BS"}));
        QCOMPARE(s.shown().attrs[1][1], marked);
        QCOMPARE(s.shown().attrs[2][1], marked);
        // No click in between: the paste starts at the top left of the selection the first one
        // left, which is again cell (1, 1).
        s.press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(s.shown().attrs[1][1], defaultCellAttr(s.shown().props));
        // The second cell names a background and nothing else, so the rest of its look must come
        // from the table's default and not from the marked look it had.
        CellAttr green = defaultCellAttr(s.shown().props);
        green.backColor = 0x00FF00;
        QCOMPARE(s.shown().attrs[2][1], green);
        QCOMPARE(s.undoCount(), steps + 2);
    }

    // A block past the table's edge: grown to hold it (never past 100), only what fits, or
    // nothing.
    void pastePastTheEdge_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("counts");
        QTest::addColumn<QString>("lastRow");
        QTest::newRow("grow") << "表を広げる" << 2 << QSize(5, 6) << "- - - c d";
        QTest::newRow("only what fits") << "収まる分だけ" << 2 << QSize(4, 5) << "- ← → a";
        QTest::newRow("キャンセル") << "キャンセル" << 2 << QSize(4, 5) << "- ← → -";
        // Starting at row 4, 120 rows would need 124; the table stops at 100. Its last row, index
        // 99, then holds the block's row 95, and odd rows of the block are "c d".
        QTest::newRow("grown to 100 rows at most")
            << "表を広げる" << 120 << QSize(5, 100) << "- - - c d";
    }
    void pastePastTheEdge() {
        QFETCH(QString, answer);
        QFETCH(int, rows);
        QFETCH(QSize, counts);
        QFETCH(QString, lastRow);
        Session s;
        // The text holds two rows, so it is repeated rows / 2 times: once for 2 rows, 60 times for
        // 120.
        QApplication::clipboard()->setText(QStringLiteral("a\tb\nc\td\n").repeated(rows / 2));
        // One cell of the 2 x 2 block fits here, the "a". To hold it whole the table needs columns
        // 3..4 and rows 4..5, which makes 5 x 6.
        s.clickCell(3, 4); // the bottom right cell of the 4 x 5 keypad
        QString asked;
        answerGrowth(answer, &asked);
        s.press(Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(asked.contains(QStringLiteral("表の端を越えます")), qPrintable(asked));
        const GridModel &grid = s.shown().grid;
        QCOMPARE(QSize(grid.colCount(), grid.rowCount()), counts);
        // The counts are kept twice, in the grid and in the layout's properties, and a change of
        // size must bring both along.
        QCOMPARE(QSize(s.shown().props.colCount, s.shown().props.rowCount), counts);
        QStringList last = s.row(grid.rowCount() - 1);
        // The pattern matches only empty strings. A dash in their place keeps blank cells visible,
        // and countable, once the row is joined.
        last.replaceInStrings(QRegularExpression(QStringLiteral("^$")), QStringLiteral("-"));
        QCOMPARE(last.join(u' '), lastRow);
        // The grid shows the table whole.
        QCOMPARE(s.grid()->size(), gridExtent(grid));
    }

    // Follows one history through cut, Delete, Backspace and the format reset, each adding one
    // step to the coloring made first: 1 + 1 + 2 + 1 = 5.
    void cutAndClear() {
        Session s;
        s.editor.change([](Layout &l) { l.attrs[0][0].backColor = 0x00FF00; });
        s.select(0, 0, 1, 0);
        s.press(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("7\t8\n"));
        QCOMPARE(s.row(0), (QStringList{"", "", "9", "×"}));
        // Cutting is a single step, although it both fills the clipboard and clears the cells.
        QCOMPARE(s.undoCount(), 2);
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            // Delete clears the 9 in row 0 and Backspace the 6 in row 1, so each key has a cell of
            // its own to show that it worked.
            s.select(2, key == Qt::Key_Delete ? 0 : 1, 2, key == Qt::Key_Delete ? 0 : 1);
            s.press(key);
        }
        QCOMPARE(s.row(0), (QStringList{"", "", "", "×"}));
        QCOMPARE(s.row(1), (QStringList{"4", "5", "", "BS"}));
        QCOMPARE(s.shown().attrs[0][0].backColor, 0x00FF00); // the texts go, the format stays
        QCOMPARE(s.undoCount(), 4);
        s.clickCell(0, 0);
        s.commands().resetFormatAction->trigger();
        QCOMPARE(s.shown().attrs[0][0], defaultCellAttr(s.shown().props));
        QCOMPARE(s.undoCount(), 5);
    }

    // Rows and columns of the 4 x 5 keypad, the selection column 1..2 of rows 1..2; each
    // command one step, undone and redone whole.
    void linesCommands_data() {
        QTest::addColumn<std::function<void(Session &)>>("command");
        QTest::addColumn<QSize>("counts");
        QTest::addColumn<QStringList>("rows"); // the first three rows
        using C = std::function<void(Session &)>;
        const auto action = [](QAction *TableCommands::*which) {
            return C([which](Session &s) { (s.commands().*which)->trigger(); });
        };
        QTest::newRow("rows above") << action(&TableCommands::insertRowsAboveAction) << QSize(4, 7)
                                    << QStringList{"7 8 9 ×", "- - - -", "- - - -"};
        QTest::newRow("rows below") << action(&TableCommands::insertRowsBelowAction) << QSize(4, 7)
                                    << QStringList{"7 8 9 ×", "4 5 6 BS", "1 2 3 CE"};
        QTest::newRow("columns left") << action(&TableCommands::insertColsLeftAction) << QSize(6, 5)
                                      << QStringList{"7 - - 8 9 ×", "4 - - 5 6 BS", "1 - - 2 3 CE"};
        QTest::newRow("columns right")
            << action(&TableCommands::insertColsRightAction) << QSize(6, 5)
            << QStringList{"7 8 9 - - ×", "4 5 6 - - BS", "1 2 3 - - CE"};
        QTest::newRow("rows deleted") << action(&TableCommands::deleteRowsAction) << QSize(4, 3)
                                      << QStringList{"7 8 9 ×", "0 . - ENT", "- ← → -"};
        QTest::newRow("columns deleted") << action(&TableCommands::deleteColsAction) << QSize(2, 5)
                                         << QStringList{"7 ×", "4 BS", "1 CE"};
        QTest::newRow("rows up") << action(&TableCommands::moveRowsUpAction) << QSize(4, 5)
                                 << QStringList{"4 5 6 BS", "1 2 3 CE", "7 8 9 ×"};
        QTest::newRow("columns moved right")
            << action(&TableCommands::moveColsRightAction) << QSize(4, 5)
            << QStringList{"7 × 8 9", "4 BS 5 6", "1 CE 2 3"};
        QTest::newRow("Ctrl++: rows above")
            << C([](Session &s) { s.press(Qt::Key_Plus, Qt::ControlModifier); }) << QSize(4, 7)
            << QStringList{"7 8 9 ×", "- - - -", "- - - -"};
        // + as typed with Shift on US and Japanese keyboards: the X test types it.
        QTest::newRow("Ctrl+Space, Ctrl++: columns left") << C([](Session &s) {
            s.press(Qt::Key_Space, Qt::ControlModifier);
            s.press(Qt::Key_Plus, Qt::ControlModifier);
        }) << QSize(6, 5) << QStringList{"7 - - 8 9 ×", "4 - - 5 6 BS", "1 - - 2 3 CE"};
        QTest::newRow("Ctrl+Space, Ctrl+-: columns deleted") << C([](Session &s) {
            s.press(Qt::Key_Space, Qt::ControlModifier);
            s.press(Qt::Key_Minus, Qt::ControlModifier);
        }) << QSize(2, 5) << QStringList{"7 ×", "4 BS", "1 CE"};
        QTest::newRow("Shift+Space, Ctrl+keypad +: rows above") << C([](Session &s) {
            s.press(Qt::Key_Space, Qt::ShiftModifier);
            s.press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        }) << QSize(4, 7) << QStringList{"7 8 9 ×", "- - - -", "- - - -"};
    }
    void linesCommands() {
        QFETCH(std::function<void(Session &)>, command);
        QFETCH(QSize, counts);
        QFETCH(QStringList, rows);
        Session s;
        s.editor.change([](Layout &l) { l.grid.setRowHeight(1, 90); });
        const QStringList before = s.lines();
        s.select(1, 1, 2, 2);
        command(s);
        const auto shownRows = [&] {
            QStringList shown;
            for (int r = 0; r < 3; ++r)
                shown.append(s.row(r)
                                 .replaceInStrings(QRegularExpression(QStringLiteral("^$")),
                                                   QStringLiteral("-"))
                                 .join(u' '));
            return shown;
        };
        const GridModel &grid = s.shown().grid;
        QCOMPARE(QSize(grid.colCount(), grid.rowCount()), counts);
        QCOMPARE(shownRows(), rows);
        QCOMPARE(s.undoCount(), 2);
        const QStringList after = s.lines();
        s.editor.layouts->shownDocument().undo();
        QCOMPARE(s.lines(), before);
        s.editor.layouts->shownDocument().redo();
        QCOMPARE(s.lines(), after);
        // The 表設定 boxes show the counts.
        QCOMPARE(s.editor.find<QLineEdit>("rowCountEdit")->text(),
                 QString::number(grid.rowCount()));
    }

    // The grid reads the document it shows and repaints as the document tells: what the screen
    // shows after each change is what a fresh paint shows, the selection's highlight included.
    void theScreenShowsEachChange_data() {
        QTest::addColumn<std::function<void(Session &)>>("prepare");
        QTest::addColumn<std::function<void(Session &)>>("act");
        using C = std::function<void(Session &)>;
        const C nothing = [](Session &) {};
        QTest::newRow("a click") << nothing << C([](Session &s) { s.clickCell(2, 1); });
        QTest::newRow("Shift+click") << nothing << C([](Session &s) { s.select(1, 1, 2, 2); });
        QTest::newRow("Ctrl+A") << nothing
                                << C([](Session &s) { s.press(Qt::Key_A, Qt::ControlModifier); });
        QTest::newRow("an undo") << C([](Session &s) {
            s.select(1, 1, 2, 2);
            s.commands().insertRowsAboveAction->trigger();
            s.clickCell(0, 6);
        }) << C([](Session &s) { s.press(Qt::Key_Z, Qt::ControlModifier); });
        QTest::newRow("a drag's move, before the release") << nothing << C([](Session &s) {
            GridWidget *grid = s.grid();
            const QPoint edge(colEdgePos(grid->model(), 3) - 2, 100);
            QVERIFY(movePointer(grid->viewport(), edge));
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, edge);
            QVERIFY(movePointer(grid->viewport(), edge - QPoint(60, 0)));
        });
        // The cells past the dragged lines move on the screen; only the lines dragged are
        // painted again.
        QTest::newRow("selected columns' border dragged wider, then narrower")
            << C([](Session &s) { s.select(0, 0, 1, 0); }) << C([](Session &s) {
                   GridWidget *grid = s.grid();
                   const QPoint edge(colEdgePos(grid->model(), 1) - 2, 10);
                   QVERIFY(movePointer(grid->viewport(), edge));
                   QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, edge);
                   QVERIFY(movePointer(grid->viewport(), edge + QPoint(25, 0)));
                   QVERIFY(movePointer(grid->viewport(), edge + QPoint(-40, 0)));
               });
        QTest::newRow("selected rows' border dragged taller, then less")
            << C([](Session &s) { s.select(0, 0, 0, 1); }) << C([](Session &s) {
                   GridWidget *grid = s.grid();
                   const QPoint edge(10, rowEdgePos(grid->model(), 1) - 2);
                   QVERIFY(movePointer(grid->viewport(), edge));
                   QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, edge);
                   QVERIFY(movePointer(grid->viewport(), edge + QPoint(0, 30)));
                   QVERIFY(movePointer(grid->viewport(), edge + QPoint(0, 12)));
               });
    }
    void theScreenShowsEachChange() {
        QFETCH(std::function<void(Session &)>, prepare);
        QFETCH(std::function<void(Session &)>, act);
        Session s;
        s.editor.mainWindow->move(0, 0);
        s.grid()->setFocus();
        prepare(s);
        const QImage before = onScreen(s.grid());
        QCOMPARE(before, paintedAfresh(s.grid()));
        act(s);
        const QImage after = onScreen(s.grid());
        QVERIFY(after != before);
        QCOMPARE(after, paintedAfresh(s.grid()));
        QTest::mouseRelease(s.grid()->viewport(), Qt::LeftButton);
    }

    // The row's height moves with its row; the new row has the table's height.
    void sizesMoveWithTheirLines() {
        Session s;
        s.editor.change([](Layout &l) { l.grid.setRowHeight(1, 90); });
        s.clickCell(0, 1);
        s.commands().moveRowsDownAction->trigger();
        // The height of 90 goes from index 1 to index 2 with its row, and the selection follows
        // the row as well.
        QCOMPARE(s.shown().grid.rowHeights(), (std::vector<int>{61, 61, 90, 61, 61}));
        QCOMPARE(s.shown().grid.selection(), (GridRect{0, 2, 0, 2}));
        s.commands().insertRowsAboveAction->trigger();
        // The new row takes index 2 at the table's 61 and pushes the tall row on to index 3.
        QCOMPARE(s.shown().grid.rowHeights(), (std::vector<int>{61, 61, 61, 90, 61, 61}));
    }

    // At 100 rows no row goes in, at one column none goes out: disabled, with the reason as the
    // entry's hover help; the keys say it in the status bar.
    void limits() {
        Session s;
        s.editor.change([](Layout &l) {
            insertLines(l, Axis::Rows, 0, 95);
            deleteLines(l, Axis::Columns, 0, 3);
        });
        s.clickCell(0, 0);
        TableCommands &c = s.commands();
        c.updateEnabled();
        QVERIFY(c.insertRowsAboveAction->isEnabled() == false);
        QVERIFY(!c.insertRowsBelowAction->isEnabled());
        QVERIFY(c.insertColsLeftAction->isEnabled());
        QVERIFY(!c.deleteColsAction->isEnabled());
        QVERIFY(c.deleteRowsAction->isEnabled());
        QCOMPARE(c.insertRowsAboveAction->statusTip(),
                 QStringLiteral("行は 100 行までのため、挿入できません"));
        s.press(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(s.shown().grid.rowCount(), 100);
        QCOMPARE(s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint),
                 QStringLiteral("行は 100 行までのため、挿入できません"));
        QVERIFY(!c.moveRowsUpAction->isEnabled());
        QVERIFY(!c.moveColsRightAction->isEnabled());
    }

    // Selecting by key, in either mode: Ctrl+A every cell; Shift+Space, Ctrl+Space and
    // Shift+arrows in 編集モード too. Typing outside it says where texts are edited.
    void selectionKeysInBothModes() {
        Session s;
        s.clickCell(1, 1);
        s.press(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(s.shown().grid.selection(), (GridRect{0, 0, 3, 4}));
        QTest::keyClicks(s.grid(), QStringLiteral("x"));
        QCOMPARE(s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint),
                 kTypingOutsideEditModeHint);
        QCOMPARE(s.shown().grid.cell(1, 1), QStringLiteral("5")); // nothing typed in

        s.editor.find<QPushButton>("editModeButton")->click();
        s.clickCell(1, 1);
        s.press(Qt::Key_Right, Qt::ShiftModifier);
        s.press(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(s.shown().grid.selection(), (GridRect{1, 1, 2, 2}));
        s.press(Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(s.shown().grid.selection(), (GridRect{0, 1, 3, 2}));
        s.press(Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(s.shown().grid.selection(), (GridRect{0, 0, 3, 4}));
        s.press(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(s.shown().grid.selection(), (GridRect{0, 0, 3, 4}));
        QVERIFY(!s.grid()->isEditorOpen());
    }

    // In the character table's edit mode the commands edit the table, with its own history.
    void theCharacterTableInItsEditMode() {
        Session s;
        s.editor.find<QPushButton>("startCharTableEditButton")->click();
        const int mainSteps = s.editor.layouts->mainDocument().undoCount();
        const int rows = s.shown().grid.rowCount();
        s.clickCell(0, 0);
        s.commands().insertRowsAboveAction->trigger();
        QCOMPARE(s.shown().grid.rowCount(), rows + 1);
        QCOMPARE(s.editor.layouts->charTableDocument().undoCount(), 1);
        QCOMPARE(s.editor.layouts->mainDocument().undoCount(), mainSteps);
        s.editor.find<QPushButton>("endCharTableEditButton")->click();
        QCOMPARE(s.editor.layouts->charTable().grid.rowCount(), rows + 1);
    }

    void contextMenu() {
        Session s;
        s.clickCell(0, 0);
        QMenu *menu = s.commands().menu;
        QStringList entries;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                entries.append(action->text().section(u'\t', 0, 0));
        QCOMPARE(entries,
                 (QStringList{"切り取り", "コピー", "貼り付け", "貼り付け (文字のみ)", "すべて選択",
                              "文字を消去", "書式を既定に戻す", "行を挿入 (上)", "行を挿入 (下)",
                              "列を挿入 (左)", "列を挿入 (右)", "行を削除", "列を削除", "行を上へ",
                              "行を下へ", "列を左へ", "列を右へ", "元に戻す", "やり直し"}));
        QCOMPARE(s.commands().copyAction->text(), QStringLiteral("コピー"));
        QVERIFY(s.commands().copyAction->shortcut() == QKeySequence::Copy);

        // The right button opens it over the grid; entries that cannot apply are disabled.
        const QPoint at = s.grid()->visualCellRect(0, 0).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at,
                                  s.grid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(s.grid()->viewport(), &request);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!s.commands().moveRowsUpAction->isEnabled());
        QVERIFY(!s.commands().pasteAction->isEnabled()); // nothing on the clipboard
        QVERIFY(!s.commands().undoAction->isEnabled());
        QVERIFY(s.commands().moveRowsDownAction->isEnabled());
        // Hovering an entry tells what it does.
        emit menu->hovered(s.commands().moveRowsDownAction);
        QCOMPARE(s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint),
                 QStringLiteral("選択した行を一つ下へ移します"));
        s.commands().moveRowsDownAction->trigger();
        menu->hide();
        QCOMPARE(s.row(1).first(), QStringLiteral("7"));
        // Undo from the menu, as from Ctrl+Z; the entries name the step.
        s.commands().updateEnabled();
        const auto entry = [](QAction *action) { return action->text().section(u'\t', 0, 0); };
        QCOMPARE(entry(s.commands().undoAction), QStringLiteral("元に戻す: 行の移動"));
        QCOMPARE(entry(s.commands().redoAction), QStringLiteral("やり直し"));
        s.commands().undoAction->trigger();
        QCOMPARE(s.row(0).first(), QStringLiteral("7"));
        s.commands().updateEnabled();
        QCOMPARE(entry(s.commands().undoAction), QStringLiteral("元に戻す"));
        QCOMPARE(entry(s.commands().redoAction), QStringLiteral("やり直し: 行の移動"));
    }

    // The edit mode's keys on a cell of the 4 x 5 keypad: what the cell holds afterwards and
    // where the current cell went.
    void editModeKeys_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QList<int>>("keys"); // with Qt::ShiftModifier added for Shift
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("to");
        const int shift = int(Qt::ShiftModifier);
        QTest::newRow("F2 keeps the text, Enter moves down")
            << QPoint(0, 0) << QList<int>{Qt::Key_F2, Qt::Key_A, Qt::Key_Return} << "7a"
            << QPoint(0, 1);
        QTest::newRow("typing replaces it, Tab moves right")
            << QPoint(1, 1) << QList<int>{Qt::Key_X, Qt::Key_Tab} << "x" << QPoint(2, 1);
        QTest::newRow("Enter opens, Tab at a row's end goes on to the next row")
            << QPoint(3, 0) << QList<int>{Qt::Key_Return, Qt::Key_Tab} << "×" << QPoint(0, 1);
        QTest::newRow("Shift+Tab at the first cell goes to the last")
            << QPoint(0, 0) << QList<int>{Qt::Key_Z, shift | Qt::Key_Tab} << "z" << QPoint(3, 4);
        QTest::newRow("Esc drops what was typed")
            << QPoint(2, 2) << QList<int>{Qt::Key_Q, Qt::Key_Escape} << "3" << QPoint(2, 2);
        // Two Tabs from (2, 2): the first reaches the row's last cell (3, 2), the second wraps to
        // (0, 3).
        QTest::newRow("Tab with no editor open moves on too")
            << QPoint(2, 2) << QList<int>{Qt::Key_Tab, Qt::Key_Tab} << "3" << QPoint(0, 3);
    }
    void editModeKeys() {
        QFETCH(QPoint, from);
        QFETCH(QList<int>, keys);
        QFETCH(QString, text);
        QFETCH(QPoint, to);
        Session s;
        s.editor.find<QPushButton>("editModeButton")->click();
        s.clickCell(from.x(), from.y());
        s.grid()->setFocus();
        for (const int key : keys) {
            // Asked anew for each key, because a key may open the cell's editor and move the focus
            // there. After F2, for example, the A has to go to the editor to make "7a". Focus
            // anywhere else fails the test.
            QWidget *target = QApplication::focusWidget();
            QVERIFY(target == s.grid() || target == s.grid()->inplaceEditor());
            // Splits the int again: the mask keeps the modifier bits, and its complement leaves
            // the key code.
            const auto modifiers = Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask);
            QTest::keyClick(target, Qt::Key(key & ~Qt::KeyboardModifierMask), modifiers);
        }
        QCOMPARE(s.shown().grid.cell(from.x(), from.y()), text);
        QCOMPARE(QPoint(s.shown().grid.col(), s.shown().grid.row()), to);
        QVERIFY(!s.grid()->isEditorOpen());
        QCOMPARE(QApplication::focusWidget(), s.grid()); // never out of the table
    }

    // Typing through an input method: the composition starts on the grid and goes on in the
    // cell's editor; the committed text is the cell's, never the keys behind it.
    void inputMethodComposesInTheCell() {
        Session s;
        s.editor.find<QPushButton>("editModeButton")->click();
        s.clickCell(1, 1);
        GridWidget *grid = s.grid();
        grid->setFocus();
        // The input method gets the keys first: the grid takes part in input methods.
        QVERIFY(grid->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(grid->inputMethodQuery(Qt::ImEnabled).toBool());
        // Qt delivers input method events to the focus object, so it has to be the grid itself for
        // a composition to begin there.
        QCOMPARE(QGuiApplication::focusObject(), grid);
        const QRectF cell = grid->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        // The input method places its candidate list by this rectangle, so it has to lie within
        // the visible cells.
        QVERIFY(cell.intersects(QRectF(grid->viewport()->geometry())));

        QInputMethodEvent preedit(QStringLiteral("かいけい"), {});
        QApplication::sendEvent(grid, &preedit);
        QVERIFY(grid->isEditorOpen());
        QCOMPARE(QApplication::focusWidget(), grid); // moving the keyboard would end it
        QInputMethodEvent converted(QStringLiteral("会計"), {});
        QApplication::sendEvent(grid, &converted);
        // Text being composed is not part of a line edit's text(), so the editor reads as empty
        // until the commit.
        QCOMPARE(grid->inplaceEditor()->text(), QString()); // still composing
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("会計"));
        // The commit goes to the grid, which still has the focus; the grid has to hand the text on
        // to the editor, and only then does the keyboard move there.
        QApplication::sendEvent(grid, &commit);
        QCOMPARE(grid->inplaceEditor()->text(), QStringLiteral("会計"));
        QCOMPARE(QApplication::focusWidget(), grid->inplaceEditor());
        QTest::keyClick(grid->inplaceEditor(), Qt::Key_Return);
        QCOMPARE(s.shown().grid.cell(1, 1), QStringLiteral("会計"));
        // The whole composition, from the first preedit to Enter, is one step.
        QCOMPARE(s.undoCount(), 1);

        // Outside the edit mode the grid takes no part in input methods.
        s.editor.find<QPushButton>("editModeButton")->click();
        QVERIFY(!grid->inputMethodQuery(Qt::ImEnabled).toBool());
    }

    void ctrlPageKeysSwitchTheToolPages() {
        Session s;
        QTabWidget *pages = s.editor.find<QTabWidget>("toolPages");
        QCOMPARE(pages->currentIndex(), 0);
        s.press(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 1);
        // The first press goes back from page 1 to page 0, the second wraps from there to the last
        // page.
        s.press(Qt::Key_PageUp, Qt::ControlModifier);
        s.press(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), pages->count() - 1);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the test class, with its Q_OBJECT, is defined in a source file and not in a header.
QTEST_MAIN(TableEditingTest)
#include "tst_table_editing.moc"
