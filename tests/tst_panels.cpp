// The editing panels through the real widgets of the main window.
#include "cell_attr_panel.h"
#include "cell_painter.h"
#include "color_text.h"
#include "grid_widget.h"
#include "layout_printing.h"
#include "layout_text.h"
#include "row_text_panel.h"
#include "support/editor.h"
#include "support/error_boxes.h"
#include "support/pointer.h"
#include "system_colors.h"
#include "table_setup_panel.h"
#include "text_file.h"

#include <QColorDialog>
#include <QDir>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace padwright;

namespace {

// The editor started with a start-up key file of its own (or the default keypad).
struct Session {
    QTemporaryDir dir;
    Editor editor{dir.path()};

    explicit Session(const QStringList &startupLayout = {}) {
        if (!startupLayout.isEmpty()) {
            QDir().mkpath(dir.path() + "/Orbisant");
            saveTextFile(editor.paths().startupKeyFile, startupLayout);
        }
        editor.start();
    }
    const Layout &main() { return editor.layouts->mainDocument().layout(); }
    const GridModel &grid() { return main().grid; }
    const CellAttrTable &attrs() { return main().attrs; }
    // As a user selects: through the layout grid.
    void select(int anchorCol, int anchorRow, int col, int row) {
        editor.find<GridWidget>("layoutGrid")->select(anchorCol, anchorRow, col, row);
    }
    // A cell's attributes changed as one step of the layout, as the editor's own actions do.
    void changeAttr(int col, int row, const std::function<void(CellAttr &)> &change) {
        editor.change([&](Layout &layout) {
            change(layout.attrs[static_cast<size_t>(col)][static_cast<size_t>(row)]);
        });
    }
    QPushButton *button(const char *name) { return editor.find<QPushButton>(name); }
    QLineEdit *edit(const char *name) { return editor.find<QLineEdit>(name); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void type(const char *name, const QString &text) { edit(name)->setText(text); }
    CellAttrPanel &attrPanel() { return *editor.part<CellAttrPanel>(); }
    QStringList written() {
        QStringList lines;
        writeLayout(main().grid, main().props, main().attrs, lines);
        return lines;
    }
};

void clickCell(GridWidget *grid, int col, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualCellRect(col, row).center());
}

} // namespace

class PanelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    void rangeSetAndUndone() {
        Session s;
        const auto before = std::make_unique<CellAttrTable>(s.attrs());
        clickCell(s.editor.find<GridWidget>("fontColorPalette"), 1, 1); // palette entry 6
        QCOMPARE(s.attrPanel().sampleFontColor(), PaletteColors[6]);
        s.select(2, 2, 0, 1); // columns 0-2 of rows 1-2
        s.click("setFontColorButton");

        auto expected = std::make_unique<CellAttrTable>(*before);
        for (int c = 0; c <= 2; ++c)
            for (int r = 1; r <= 2; ++r)
                (*expected)[c][r].fontColor = PaletteColors[6];
        QVERIFY(s.attrs() == *expected);

        s.click("undoAttrsButton");
        QVERIFY(s.attrs() == *before);
        s.click("undoAttrsButton");
        QVERIFY(s.attrs() == *before);
    }

    // 取消 takes back the last 設定 only while it is the last thing done: after a row text set
    // it takes back nothing, neither the row nor the 設定 before it.
    void undoAfterRowTextRestoresNothingOlder() {
        Session s;
        clickCell(s.editor.find<GridWidget>("backColorPalette"), 0, 1); // background entry 5
        s.select(0, 0, 0, 0);
        s.click("setBackColorButton");
        s.type("rowNumberEdit", "2");
        s.type("rowTextEdit", "a,b");
        s.click("setRowTextButton");
        const int steps = s.editor.layouts->shownDocument().undoCount();
        s.click("undoAttrsButton");
        QCOMPARE(s.attrs()[0][0].backColor, PaletteColors[5]); // set before the row text: stays
        QCOMPARE(s.grid().rowText(1), QStringLiteral("a,b,,"));
        QCOMPARE(s.editor.layouts->shownDocument().undoCount(), steps);
    }

    void writesBeforeAnyPickStoreSystemColours() {
        Session s;
        s.click("setAllButton");
        QCOMPARE(s.attrs()[0][0], (CellAttr{kWindowTextColor, kWindowColor, 20, false}));
        // The written layout holds the colours the desktop paints them in.
        QVERIFY(s.written().contains(QStringLiteral("1,1,") + colorToHexText(kWindowTextColor)));
    }

    void copyOperations() {
        Session s;
        s.changeAttr(1, 2, [](CellAttr &a) { a = CellAttr{0x0000FF, 0x00FF80, 0, false}; });
        s.select(1, 2, 1, 2);
        s.click("copySizeButton");
        QCOMPARE(s.edit("sampleSizeEdit")->text(),
                 QStringLiteral("20")); // size 0: the table's size

        s.click("sampleBoldButton");
        QCOMPARE(s.button("sampleBoldButton")->text(), QStringLiteral("強調する"));
        s.changeAttr(1, 2, [](CellAttr &a) { a.fontSize = 33; });
        s.click("copyAllButton");
        QCOMPARE(s.attrPanel().sampleFontColor(), 0x0000FF);
        QCOMPARE(s.attrPanel().sampleBackColor(), 0x00FF80);
        QCOMPARE(s.edit("sampleSizeEdit")->text(), QStringLiteral("33"));
        QCOMPARE(s.attrPanel().sampleFontSize(), 33);
        // The emphasis is not copied.
        QVERIFY(s.attrPanel().sampleBold());
        QCOMPARE(s.button("sampleBoldButton")->text(), QStringLiteral("強調する"));
        QCOMPARE(s.attrs()[1][2].bold, false);

        s.click("defaultSizeButton");
        QCOMPARE(s.edit("sampleSizeEdit")->text(), QStringLiteral("20"));
    }

    void emphasisTogglesFollowTheirOwnCaptions() {
        Session s;
        s.click("tableBoldButton");
        QCOMPARE(s.button("tableBoldButton")->text(), QStringLiteral("強調する"));
        QCOMPARE(s.button("sampleBoldButton")->text(), QStringLiteral("強調しない"));
        QVERIFY(s.attrPanel().sampleBold());
        s.click("sampleBoldButton"); // its own caption says off, so it turns on
        QCOMPARE(s.button("sampleBoldButton")->text(), QStringLiteral("強調する"));
        QVERIFY(s.attrPanel().sampleBold());
        s.click("tableBoldButton");
        QCOMPARE(s.button("tableBoldButton")->text(), QStringLiteral("強調しない"));
        QCOMPARE(s.button("sampleBoldButton")->text(), QStringLiteral("強調する"));
        QVERIFY(!s.attrPanel().sampleBold());
        // A plain sample clears the cells' emphasis.
        s.changeAttr(0, 0, [](CellAttr &a) { a.bold = true; });
        s.click("setBoldButton");
        QCOMPARE(s.attrs()[0][0].bold, false);
    }

    // Retyping the size shows each whole number as it comes and says nothing of what is half
    // typed; the box is checked when it is committed.
    void sizeBoxIsCheckedWhenCommitted() {
        Session s;
        s.editor.mainWindow->activateWindow(); // the focus is where the keys go
        QVERIFY(QTest::qWaitForWindowActive(s.editor.mainWindow.get()));
        ErrorBoxes boxes;
        QLineEdit *box = s.edit("sampleSizeEdit");
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "2");
        QCOMPARE(s.attrPanel().sampleFontSize(), 2);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "-");
        QTest::keyClicks(box, "28");
        QCOMPARE(s.attrPanel().sampleFontSize(), -28);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::qWait(20);
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(s.attrPanel().sampleFontSize(), 28);

        // Enter with a box that is not a number says so and keeps the sample.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, "x");
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("''28x'' は整数ではありません."));
        QCOMPARE(s.attrPanel().sampleFontSize(), 28);
        // The focus going to another window (the box itself takes it, on Windows) is not
        // leaving the box: nothing is asked again. Going to another control is.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box, &away);
        QTest::qWait(20);
        QCOMPARE(boxes.boxes.size(), 1);
        s.editor.mainWindow->activateWindow(); // back from the box, as a user comes back
        QVERIFY(QTest::qWaitForWindowActive(s.editor.mainWindow.get()));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_COMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[1].text, QStringLiteral("''28x'' は整数ではありません."));
        boxes.boxes.clear();
        // So does a 設定 that uses it, before anything changes.
        s.type("sampleSizeEdit", "");
        const QStringList before = s.written();
        s.button("setSizeButton")->click();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("'''' は整数ではありません."));
        QCOMPARE(s.written(), before);

        s.type("sampleSizeEdit", "36");
        QCOMPARE(s.attrPanel().sampleFontSize(), 36);
        // The up-down steps from the box and writes plain digits.
        auto *up = s.editor.find<QWidget>("sampleSizeStepper")->findChild<QToolButton *>("up");
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(s.edit("sampleSizeEdit")->text(), QStringLiteral("37"));
        s.type("sampleSizeEdit", "72");
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(s.edit("sampleSizeEdit")->text(), QStringLiteral("72"));
    }

    // The sample shows whole at every size the stepper allows; when it has to be made smaller
    // than it will be, its true size is said beside it.
    void sampleShowsWholeAtEverySize_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("scaled");
        QTest::newRow("8") << 8 << false;
        QTest::newRow("20") << 20 << false;
        QTest::newRow("28") << 28 << true;
        QTest::newRow("72") << 72 << true;
    }
    // At the first showing the sample shows the size start-up left in the size box, the
    // table's, drawn in that size (not the size it had while the window was built).
    void sampleAtStartShowsTheTablesSize() {
        Session s;
        QCOMPARE(s.attrPanel().sampleFontSize(), 20);
        QCOMPARE(s.edit("sampleSizeEdit")->text(), QStringLiteral("20"));
        QCOMPARE(s.edit("sampleEdit")->font().pixelSize(), pointsToPixels(20));
        QVERIFY(!s.editor.find<QLabel>("sampleScaleLabel")->isVisible());
    }

    void sampleShowsWholeAtEverySize() {
        QFETCH(int, points);
        QFETCH(bool, scaled);
        Session s;
        s.type("sampleSizeEdit", QString::number(points));
        QLineEdit *sample = s.edit("sampleEdit");
        const QFontMetrics metrics(sample->font());
        const QRect ink = metrics.tightBoundingRect(sample->text());
        QVERIFY2(ink.height() < sample->height() &&
                     metrics.horizontalAdvance(sample->text()) < sample->width(),
                 qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
        QCOMPARE(sample->font().pixelSize() < pointsToPixels(points), scaled);
        auto *trueSize = s.editor.find<QLabel>("sampleScaleLabel");
        QCOMPARE(trueSize->isVisible(), scaled);
        if (scaled)
            QCOMPARE(trueSize->text(), QStringLiteral("縮小\n%1pt").arg(points));
    }

    void colourDialog() {
        Session s;
        const auto answer = [](bool accept, QColor color) {
            QTimer::singleShot(50, [=] {
                auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QCOMPARE(dialog->currentColor(), QColor(0x53, 0x5F, 0xCA)); // 0xCA5F53
                // The stored custom colours are the dialog's: "ColorA=FF9999" is blue FF.
                QCOMPARE(QColorDialog::customColor(0), QColor(0x99, 0x99, 0xFF));
                if (accept) {
                    QColorDialog::setCustomColor(15, QColor(1, 2, 3));
                    dialog->setCurrentColor(color);
                    dialog->accept();
                } else {
                    dialog->reject();
                }
            });
        };
        answer(false, QColor());
        s.click("chooseFontColorButton");
        QCOMPARE(s.attrPanel().sampleFontColor(), kWindowTextColor);
        answer(true, QColor(0x12, 0x34, 0x56));
        s.click("chooseBackColorButton");
        QCOMPARE(s.attrPanel().sampleBackColor(), 0x563412);
        QCOMPARE(s.editor.mainWindow->customColors().size(), 16);
        QCOMPARE(s.editor.mainWindow->customColors()[0], QStringLiteral("ColorA=FF9999"));
        QCOMPARE(s.editor.mainWindow->customColors()[15], QStringLiteral("ColorP=030201"));
    }

    void rowText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("fewer items") << "a,b" << QStringList{"a", "b", "", ""};
        QTest::newRow("more items") << "1,2,3,4,5" << QStringList{"1", "2", "3", "4"};
        QTest::newRow("empty item") << "a,,c" << QStringList{"a", " ", "c", ""};
    }
    void rowText() {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        Session s;
        s.type("rowNumberEdit", "2");
        s.type("rowTextEdit", text);
        s.click("setRowTextButton");
        QCOMPARE(s.grid().rowCells(1), cells);
        QVERIFY(s.button("undoRowTextButton")->isEnabled());
    }

    void rowUndoAfterTheNumberChanged() {
        Session s;
        s.type("rowNumberEdit", "2");
        s.type("rowTextEdit", "a,b");
        s.click("setRowTextButton");
        s.type("rowNumberEdit", "4");
        s.click("undoRowTextButton");
        QCOMPARE(s.grid().rowCells(1), (QStringList{"4", "5", "6", "BS"}));
        QCOMPARE(s.grid().rowCells(3), (QStringList{"0", ".", "-", "ENT"}));
        QVERIFY(!s.button("undoRowTextButton")->isEnabled());
        // A second replacement makes the first final.
        s.type("rowNumberEdit", "1");
        s.type("rowTextEdit", "x");
        s.click("setRowTextButton");
        s.type("rowTextEdit", "y");
        s.click("setRowTextButton");
        s.click("undoRowTextButton");
        // The undone row comes back from its comma text: its empty cells now hold a space.
        QCOMPARE(s.grid().rowCells(0), (QStringList{"x", " ", " ", " "}));
    }

    void badRowNumbers_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an integer") << "x"
                                        << "''x'' は整数ではありません";
        QTest::newRow("below 1") << "0"
                                 << "リストのインデックスが範囲を超えています (-1)";
    }
    void badRowNumbers() {
        QFETCH(QString, number);
        QFETCH(QString, message);
        Session s;
        s.changeAttr(0, 0, [](CellAttr &a) { a.fontSize = 50; }); // after the start-up snapshot
        s.type("rowNumberEdit", number);
        s.type("rowTextEdit", "a,b");
        ErrorBoxes boxes;
        s.click("setRowTextButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, errorBoxText(message));
        QCOMPARE(s.grid().rowCells(0), (QStringList{"7", "8", "9", "×"}));
        QVERIFY(!s.button("undoRowTextButton")->isEnabled());
    }

    void editMode() {
        Session s;
        auto *grid = s.editor.find<GridWidget>("layoutGrid");
        s.click("editModeButton");
        QCOMPARE(s.button("editModeButton")->text(), QStringLiteral("選択モードへ"));
        QVERIFY(grid->editing());
        // A press makes the cell current; a press on the current cell opens the editor.
        clickCell(grid, 2, 1);
        QVERIFY(!grid->isEditorOpen());
        clickCell(grid, 2, 1);
        QVERIFY(grid->isEditorOpen());
        QCOMPARE(grid->inplaceEditor()->text(), QStringLiteral("6"));
        grid->inplaceEditor()->setText("六");
        QTest::keyClick(grid->inplaceEditor(), Qt::Key_Return);
        QVERIFY(!grid->isEditorOpen());
        QCOMPARE(s.grid().cell(2, 1), QStringLiteral("六"));
        QCOMPARE(s.grid().selection(), (GridRect{2, 2, 2, 2})); // Enter moves down
        // Typing opens it too; Esc drops what was typed.
        QTest::keyClicks(grid, "Q");
        QVERIFY(grid->isEditorOpen());
        QCOMPARE(grid->inplaceEditor()->text(), QStringLiteral("Q"));
        QTest::keyClick(grid->inplaceEditor(), Qt::Key_Escape);
        QCOMPARE(s.grid().cell(2, 2), QStringLiteral("3"));
        // Leaving for another control keeps the text and leaves the focus there.
        clickCell(grid, 2, 1);
        clickCell(grid, 2, 1);
        QVERIFY(grid->isEditorOpen());
        grid->inplaceEditor()->setText("ろく");
        auto *rowBox = s.edit("rowTextEdit");
        rowBox->setFocus();
        QTRY_VERIFY(!grid->isEditorOpen());
        QCOMPARE(s.grid().cell(2, 1), QStringLiteral("ろく"));
        QVERIFY(rowBox->hasFocus());
        // Dragging selects no range in edit mode.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {},
                          grid->visualCellRect(0, 0).center());
        QVERIFY(movePointer(grid->viewport(), grid->visualCellRect(2, 2).center()));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {},
                            grid->visualCellRect(2, 2).center());
        QCOMPARE(s.grid().selection(), (GridRect{0, 0, 0, 0}));

        s.click("editModeButton");
        QCOMPARE(s.button("editModeButton")->text(), QStringLiteral("編集モードへ"));
        QVERIFY(!grid->editing());
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {},
                          grid->visualCellRect(0, 0).center());
        QVERIFY(movePointer(grid->viewport(), grid->visualCellRect(2, 2).center()));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {},
                            grid->visualCellRect(2, 2).center());
        QCOMPARE(s.grid().selection(), (GridRect{0, 0, 2, 2}));
    }

    void remakeHidesAndShowsTexts() {
        Session s;
        s.type("colCountEdit", "2");
        s.click("makeTableButton");
        QCOMPARE(s.grid().colCount(), 2);
        QCOMPARE(s.main().props.colCount, 2);
        QCOMPARE(s.grid().rowText(0), QStringLiteral("7,8"));
        s.type("colCountEdit", "4");
        s.click("makeTableButton");
        QCOMPARE(s.grid().rowText(0), QStringLiteral("7,8,9,×"));
        // Colours stay; the grid is fitted.
        QCOMPARE(s.attrs()[1][4].backColor, 0xDDDDDD);
        QCOMPARE(s.editor.find<GridWidget>("layoutGrid")->size(), gridExtent(s.grid()));
    }

    void remakeSizes_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("pixels");
        QTest::newRow("800") << "800" << 61;
        QTest::newRow("10") << "10" << 0;
        QTest::newRow("1000") << "1000" << 76;
    }
    void remakeSizes() {
        QFETCH(QString, width);
        QFETCH(int, pixels);
        Session s;
        s.type("colWidthEdit", width);
        s.type("rowHeightEdit", width);
        s.type("rowCountEdit", "0");
        s.click("makeTableButton");
        QCOMPARE(s.grid().colWidths(), std::vector<int>(4, pixels));
        QCOMPARE(s.grid().rowHeights(), std::vector<int>(1, pixels));
        QCOMPARE(s.main().props.rowCount, 1); // a count of 0 gives 1
        QCOMPARE(s.main().props.colWidthUnits, width.toInt());
    }

    // Every box is read before the table changes: the first bad one is reported and nothing
    // changes, whichever box it is.
    void badBoxChangesNothing_data() {
        QTest::addColumn<QString>("box");
        for (const char *box :
             {"colCountEdit", "rowCountEdit", "colWidthEdit", "rowHeightEdit", "tableFontSizeEdit"})
            QTest::newRow(box) << box;
    }
    void badBoxChangesNothing() {
        QFETCH(QString, box);
        Session s;
        const QSize size = s.editor.find<GridWidget>("layoutGrid")->size();
        const QStringList before = s.written();
        const int steps = s.editor.layouts->shownDocument().undoCount();
        s.type("colCountEdit", "3");
        s.type("rowCountEdit", "2");
        s.type("colWidthEdit", "520");
        s.type("rowHeightEdit", "260");
        s.type("tableFontSizeEdit", "12");
        s.type(qPrintable(box), "x");
        ErrorBoxes boxes;
        s.click("makeTableButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("''x'' は整数ではありません."));
        QCOMPARE(s.main().props, (TableProps{5, 4, 800, 800, 20, false}));
        QCOMPARE(s.grid().colWidths(), std::vector<int>(4, 61));
        QCOMPARE(s.written(), before);
        QCOMPARE(s.editor.layouts->shownDocument().undoCount(), steps); // no step either
        QCOMPARE(s.editor.find<GridWidget>("layoutGrid")->size(), size);
    }

    void countsAbove100AreRefused() {
        Session s;
        s.type("rowCountEdit", "101");
        ErrorBoxes boxes;
        s.click("makeTableButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("列数と行数は 1 から 100 までです."));
        QCOMPARE(s.grid().rowCount(), 5);
        QCOMPARE(s.main().props.rowCount, 5);
    }

    void tableSizeGoesToTheCellsOnly() {
        Session s({"縦,2,260,8", "横,2,520,8", "a,b", "c,d"});
        s.type("tableFontSizeEdit", "12");
        s.click("makeTableButton");
        const QStringList lines = s.written();
        QCOMPARE(lines.mid(0, 2), (QStringList{"縦,2,260,8", "横,2,520,8"}));
        const qsizetype sizes = lines.indexOf(QStringLiteral("文字サイズ"));
        QCOMPARE(lines.mid(sizes + 2, 4), (QStringList{"1,1,12", "1,2,12", "2,1,12", "2,2,12"}));
        s.click("defaultSizeButton");
        QCOMPARE(s.edit("sampleSizeEdit")->text(), QStringLiteral("8"));
        // bold from the table toggle goes into the cells and the table.
        s.click("tableBoldButton");
        s.click("makeTableButton");
        QVERIFY(s.main().props.bold);
        QVERIFY(s.attrs()[1][1].bold);
        QCOMPARE(s.written().first(), QStringLiteral("縦,2,260,8,ボールド"));
    }

    void selectedWidthsAndHeights() {
        Session s;
        s.select(1, 0, 2, 1);
        s.type("selectedColWidthEdit", "260");
        s.click("setSelectedColWidthButton");
        QCOMPARE(s.grid().colWidths(), (std::vector<int>{61, 20, 20, 61}));
        QCOMPARE(s.main().props.colWidthUnits, 800);
        s.type("selectedRowHeightEdit", "bad");
        ErrorBoxes boxes;
        s.click("setSelectedRowHeightButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(s.grid().rowHeights(), std::vector<int>(5, 61));
        s.type("selectedRowHeightEdit", "130");
        s.click("setSelectedRowHeightButton");
        QCOMPARE(s.grid().rowHeights(), (std::vector<int>{10, 10, 61, 61, 61}));
        QCOMPARE(s.editor.find<GridWidget>("layoutGrid")->size(), gridExtent(s.grid()));
    }

    void showTablePropsFillsTheBoxes() {
        Session s({"縦,3,390,14", "横,2,520,14", "a,b", "c,d", "e,f"});
        const QStringList expected{"2", "3", "520", "390", "14", "520", "390", "14"};
        QStringList boxes;
        for (const char *name :
             {"colCountEdit", "rowCountEdit", "colWidthEdit", "rowHeightEdit", "tableFontSizeEdit",
              "selectedColWidthEdit", "selectedRowHeightEdit", "sampleSizeEdit"})
            boxes << s.edit(name)->text();
        QCOMPARE(boxes, expected);
        // Shown again with the size the box already holds: the sample is not touched.
        s.editor.find<QTabWidget>("toolPages")->setCurrentIndex(2);
        QSignalSpy sizeBox(s.edit("sampleSizeEdit"), &QLineEdit::textChanged);
        s.editor.part<TableSetupPanel>()->showTableProps();
        QCOMPARE(sizeBox.count(), 0);
        QCOMPARE(s.editor.find<QTabWidget>("toolPages")->currentIndex(), 0);
    }
};

QTEST_MAIN(PanelsTest)
#include "tst_panels.moc"
