// The character picker and the character-table edit mode, through the real windows.
#include "char_picker_window.h"
#include "char_table_edit.h"
#include "grid_widget.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "support/editor.h"
#include "support/error_boxes.h"
#include "support/layout_lines.h"
#include "support/question.h"
#include "system_colors.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace padwright;

namespace {

// A running editor on a temporary data folder, with the steps the tests share. The folder is
// declared before the editor, since the editor is built from its path; members are destroyed in
// reverse order, so the editor goes before the folder is deleted.
struct Session {
    QTemporaryDir dir;
    Editor editor{dir.path()};

    // A non-empty table goes into a settings file behind five leading lines, the fifth being the
    // number of table lines that follow: four strings give "4" and then those four. It is saved
    // before the start, so that the editor finds it on disk. With an empty list no settings file
    // is written.
    explicit Session(const QStringList &charTable = {}) {
        if (!charTable.isEmpty()) {
            QStringList settings{"Ver1", dir.path() + "/", "0", "0",
                                 QString::number(charTable.size())};
            settings << charTable;
            saveTextFile(editor.paths().settingsFile, settings);
        }
        editor.start();
    }
    GridWidget *mainGrid() { return editor.find<GridWidget>("layoutGrid"); }
    GridWidget *pickerGrid() { return editor.charPicker->charGrid; }
    void click(const char *name) {
        QTest::mouseClick(editor.find<QPushButton>(name), Qt::LeftButton);
    }
    // Double-clicks a cell of the layout grid; `inPicker` runs while the picker is open.
    void doubleClick(int col, int row, std::function<void(CharPickerWindow *)> inPicker) {
        CharPickerWindow *picker = editor.charPicker.get();
        // Registered before the clicks, because they are what opens the picker. The QCOMPARE
        // returns from this lambda alone: with another modal window up, inPicker is skipped and
        // the test fails.
        whenModal([picker, inPicker](QWidget *modal) {
            QCOMPARE(modal, picker);
            inPicker(picker);
        });
        // A double click arrives as a click, then the second press as a double click.
        const QPoint at = mainGrid()->visualCellRect(col, row).center();
        QTest::mouseClick(mainGrid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(mainGrid()->viewport(), Qt::LeftButton, {}, at);
        // Callers read the layout right after this, and their lambdas hold references to their
        // locals, so the picker must be closed first. inPicker has to end with a pick or a close,
        // or this times out.
        QTRY_VERIFY(!picker->isVisible());
    }
};

// The cell's rectangle is in viewport coordinates, so the click goes to the viewport. One plain
// click is a pick here and closes the picker.
void clickPickerCell(CharPickerWindow *picker, int col, int row) {
    QTest::mouseClick(picker->charGrid->viewport(), Qt::LeftButton, {},
                      picker->charGrid->visualCellRect(col, row).center());
}

} // namespace

class CharTableTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    // The picker's cell (0, 4) is empty, and picking it is a real choice: its empty text replaces
    // what (1, 1) held, instead of counting as a cancel.
    void pickingAnEmptyCellEmptiesTheTarget() {
        Session s;
        QSize outer;
        QSize grid;
        s.doubleClick(1, 1, [&](CharPickerWindow *picker) {
            outer = picker->frameGeometry().size();
            grid = picker->charGrid->size();
            clickPickerCell(picker, 0, 4);
        });
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(1, 1), QString());
        // The window fits the fitted grid: +116 wide, +50 high.
        QCOMPARE(grid, gridExtent(s.editor.layouts->charTable().grid));
        QCOMPARE(outer, grid + QSize(116, 50));
        QCOMPARE(s.editor.charPicker->windowTitle(), QStringLiteral("文字選択"));
    }

    // The second pick clicks the cell that is already current, so no change of the current cell
    // can announce it; the click itself has to count. The last check shows that the first target
    // is left alone.
    void theCurrentCellPicksAgainIntoTheDoubleClickedCell() {
        Session s;
        s.doubleClick(2, 3, [](CharPickerWindow *picker) { clickPickerCell(picker, 3, 1); });
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(2, 3), QStringLiteral("BS"));
        // The picker keeps its current cell; clicking it again picks it again.
        s.doubleClick(0, 0, [](CharPickerWindow *picker) { clickPickerCell(picker, 3, 1); });
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0), QStringLiteral("BS"));
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(2, 3), QStringLiteral("BS"));
    }

    // An arrow key that moves the picker's current cell picks the cell it arrives at and closes
    // the window. At the edge the key moves nothing, so nothing is picked.
    void cursorKeysPickTheNeighbour() {
        Session s;
        s.doubleClick(0, 0, [](CharPickerWindow *picker) {
            picker->charGrid->setFocus();
            QTest::keyClick(picker->charGrid, Qt::Key_Right); // from (0, 0) to "8"
        });
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0), QStringLiteral("8"));
        s.doubleClick(0, 1, [](CharPickerWindow *picker) {
            picker->charGrid->setFocus();
            // The last pick left the current cell at (1, 0), from where Left would move and pick.
            // Selecting (0, 0) from code puts it in the corner without picking, as the visible
            // picker below confirms.
            picker->charGrid->select(0, 0, 0, 0);
            QTest::keyClick(picker->charGrid, Qt::Key_Up); // at the edge: no pick
            QTest::keyClick(picker->charGrid, Qt::Key_Left);
            QVERIFY(picker->isVisible());
            QTest::keyClick(picker, Qt::Key_Escape);
        });
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 1), QStringLiteral("4"));
    }

    void closingWithoutAPickChangesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("cancel button") << "cancel";
        QTest::newRow("close box") << "close";
    }
    void closingWithoutAPickChangesNothing() {
        QFETCH(QString, how);
        Session s;
        s.doubleClick(3, 0, [how](CharPickerWindow *picker) {
            // Values other than "esc" and "cancel" end up in close(), so a new way of closing
            // needs its own branch as well as its data row.
            if (how == "esc")
                QTest::keyClick(picker, Qt::Key_Escape);
            else if (how == "cancel")
                QTest::mouseClick(picker->cancelButton, Qt::LeftButton);
            else
                picker->close();
        });
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(3, 0), QStringLiteral("×"));
        QCOMPARE(s.editor.charPicker->cancelButton->text(), QStringLiteral("キャンセル"));
    }

    // Entering and leaving the mode must be a round trip for both layouts. The text "main" tells
    // them apart: during the mode the shown document has "7" at (0, 0), while the main document
    // still has "main".
    void startAndEndWithoutChanges() {
        Session s;
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "main"); });
        const QStringList mainBefore = writtenLines(s.editor.layouts->mainDocument().layout());
        const QStringList tableBefore = writtenLines(s.editor.layouts->charTable());
        auto *pages = s.editor.find<QTabWidget>("toolPages");
        pages->setCurrentIndex(2);
        s.click("startCharTableEditButton");
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(applicationTitle(), QStringLiteral("Pad-wrightPC 現在文字表編集モード"));
        QVERIFY(!s.editor.find<QPushButton>("startCharTableEditButton")->isEnabled());
        QVERIFY(s.editor.find<QPushButton>("endCharTableEditButton")->isEnabled());
        QCOMPARE(s.editor.layouts->shownDocument().layout().grid.cell(0, 0), QStringLiteral("7"));
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0), QStringLiteral("main"));
        // The scale is painted over money green.
        const QImage scale = s.editor.find<QWidget>("backgroundScale")->grab().toImage();
        QCOMPARE(scale.pixel(scale.width() - 3, scale.height() - 3), qRgb(0xC0, 0xDC, 0xC0));

        s.click("endCharTableEditButton");
        QVERIFY(!s.editor.charPicker->isVisible()); // the refit showing ended at once
        QCOMPARE(writtenLines(s.editor.layouts->mainDocument().layout()), mainBefore);
        QCOMPARE(writtenLines(s.editor.layouts->charTable()), tableBefore);
        QCOMPARE(applicationTitle(), QStringLiteral("Pad-wrightPC"));
        QVERIFY(s.editor.find<QPushButton>("startCharTableEditButton")->isEnabled());
        QVERIFY(!s.editor.find<QPushButton>("endCharTableEditButton")->isEnabled());
        const QImage after = s.editor.find<QWidget>("backgroundScale")->grab().toImage();
        QCOMPARE(after.pixel(after.width() - 3, after.height() - 3), toQColor(kButtonFace).rgb());
        QCOMPARE(s.editor.find<GridWidget>("charGrid")->size(),
                 gridExtent(s.editor.layouts->charTable().grid));
    }

    void tablesOfOtherSizesSwapBothWays() {
        // The first two lines carry the counts, 2 rows and 2 columns, and the rest are the rows.
        // The main layout has 4 columns and 5 rows, so the counts have to be swapped along with
        // the texts.
        Session s({"縦,2,390,12", "横,2,520,12", "あ,い", "う,え"});
        s.click("startCharTableEditButton");
        QCOMPARE(s.editor.layouts->shownDocument().layout().grid.colCount(), 2);
        QCOMPARE(s.editor.layouts->shownDocument().layout().grid.rowText(1),
                 QStringLiteral("う,え"));
        // Columns are 40 pixels wide and rows 30 high here; a grid line adds 1 to each and the
        // control 3 in total, which makes 85 by 65.
        QCOMPARE(s.mainGrid()->size(), QSize(2 * 41 + 3, 2 * 31 + 3)); // fitted
        QCOMPARE(s.editor.find<QLineEdit>("colCountEdit")->text(), QStringLiteral("2"));
        // Made larger with the table setup during the mode.
        s.editor.find<QLineEdit>("colCountEdit")->setText("3");
        s.editor.find<QLineEdit>("rowCountEdit")->setText("1");
        s.click("makeTableButton");
        s.click("endCharTableEditButton");
        QCOMPARE(s.editor.layouts->charTable().grid.colCount(), 3);
        QCOMPARE(s.editor.layouts->charTable().grid.rowCount(), 1);
        // Nothing of the main layout comes along, not even a text its counts hide.
        QCOMPARE(s.editor.layouts->charTable().grid.rowText(0), QStringLiteral("あ,い,"));
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.colCount(), 4);
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.rowCount(), 5);
        // The picker opens at the new table's size.
        QSize outer;
        s.doubleClick(0, 0, [&](CharPickerWindow *picker) {
            outer = picker->frameGeometry().size();
            QTest::keyClick(picker, Qt::Key_Escape);
        });
        QCOMPARE(outer, gridExtent(s.editor.layouts->charTable().grid) + QSize(116, 50));
    }

    // A malformed key file read during the mode changes nothing, and the mode still ends.
    void aFailedReadDuringTheModeChangesNothing() {
        Session s;
        const QString folder = s.editor.paths().defaultDataFolder;
        QVERIFY(QDir().mkpath(folder));
        QFile bad(folder + "keyStr1.txt");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Written as raw bytes, without QIODevice::Text, so the line ends stay as given. The
        // second line is what breaks the reading: it has x where a count belongs, and two fields
        // where four are needed.
        bad.write("\x8f\x63,2,260,9\r\n\x89\xa1,x\r\n");
        bad.close();
        s.click("startCharTableEditButton");
        // The edit makes the shown table count as changed, which is why the read asks first. The
        // lines saved next include it, so a failed read must not undo it.
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "edited"); });
        const QStringList during = writtenLines(s.editor.layouts->shownDocument().layout());
        ErrorBoxes boxes;
        QString asked;
        answerQuestion("ok", &asked, QStringLiteral("破棄")); // read all the same
        s.click("readKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(asked, QStringLiteral("変更が書き込まれていません。破棄してもいいですか"));
        QCOMPARE(writtenLines(s.editor.layouts->shownDocument().layout()), during);

        s.click("endCharTableEditButton");
        // Gives a late error box time to appear; comparing at once could pass too early.
        QTest::qWait(50);
        QCOMPARE(boxes.boxes.size(), 1); // no second box: the mode ended
        QVERIFY(s.editor.find<QPushButton>("startCharTableEditButton")->isEnabled());
        QCOMPARE(writtenLines(s.editor.layouts->charTable()), during);
    }

    // The settings file gets the table from before the mode, although an edit was in progress when
    // the editor stopped.
    void closingDuringTheModeKeepsTheTableAsItWas() {
        Session s;
        const QStringList table = writtenLines(s.editor.layouts->charTable());
        s.click("startCharTableEditButton");
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "unfinished"); });
        s.editor.stop();
        const QStringList settings = loadTextFile(s.editor.paths().settingsFile);
        // The table is the last part of the settings file, so its lines are compared from the end,
        // however many lines come before.
        QCOMPARE(settings.mid(settings.size() - table.size()), table);
    }
};

QTEST_MAIN(CharTableTest)
#include "tst_char_table.moc"
