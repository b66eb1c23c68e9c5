// Undo and redo through the real main window: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z after changes made
// with the window's own controls, compared as the written layout text.
#include "char_picker_window.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "layout_text.h"
#include "support/editor.h"
#include "support/error_boxes.h"
#include "support/modal.h"
#include "support/pointer.h"
#include "support/question.h"
#include "system_colors.h"
#include "text_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace padwright;

namespace {

const QString kPlainTitle = QStringLiteral("「Pad_wright」for PC　Ver0.91");

struct Session {
    QTemporaryDir dir;
    Editor editor{dir.path()};

    Session() {
        QDir().mkpath(editor.paths().defaultDataFolder);
        editor.start();
        editor.mainWindow->move(0, 0); // real pointer positions for drags
    }
    MainWindow &window() { return *editor.mainWindow; }
    GridWidget *grid() { return editor.find<GridWidget>("layoutGrid"); }
    QStringList text() const {
        QStringList lines;
        const Layout &shown = editor.layouts->shownDocument().layout();
        writeLayout(shown.grid, shown.props, shown.attrs, lines);
        return lines;
    }
    void click(const char *name) {
        QTest::mouseClick(editor.find<QPushButton>(name), Qt::LeftButton);
    }
    void clickCell(int col, int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers,
                          grid()->visualCellRect(col, row).center());
    }
    // A key as the user presses it: to whatever has the focus, shortcuts first.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // When the picker closes, the window manager gives the main window the keyboard back;
        // the offscreen platform has none, so the test does.
        editor.mainWindow->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), editor.mainWindow.get());
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : editor.mainWindow.get(), key, modifiers);
    }
    void undo() { press(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { press(Qt::Key_Y, Qt::ControlModifier); }
    QString title() const { return editor.shownTitle(); }

    // Cell page: the selection from (0, 0) to (1, 1) gets a palette background.
    void colourTopLeftCells() {
        clickCell(0, 0);
        clickCell(1, 1, Qt::ShiftModifier);
        auto *palette = editor.find<GridWidget>("backColorPalette");
        QTest::mouseClick(palette->viewport(), Qt::LeftButton, {},
                          palette->visualCellRect(0, 1).center());
        click("setBackColorButton");
    }
    // Edit mode: typing over a cell, kept with Enter.
    void typeIntoCell(int col, int row, const QString &text) {
        click("editModeButton");
        clickCell(col, row);
        grid()->setFocus();
        QTest::keyClicks(grid(), text);
        QVERIFY(grid()->isEditorOpen());
        QTest::keyClick(grid()->inplaceEditor(), Qt::Key_Return);
        click("editModeButton");
    }
    // 表設定: a new table of six columns.
    void makeSixColumns() {
        editor.find<QLineEdit>("colCountEdit")->setText(QStringLiteral("6"));
        click("makeTableButton");
    }
};

} // namespace

// Collects the regions a widget paints.
class PaintSpy : public QObject {
public:
    PaintSpy(QWidget *widget, QRegion &painted) : painted_(painted) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted_ += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion &painted_;
};

class UndoRedoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    // 取消 (of the cell attributes, and the row box's) takes back the last 設定 only while it is
    // the last thing done, so it never brings back a state the user undid, and the steps to redo
    // stay: the cells' 取消 takes back a 設定 that Ctrl+Y brought back (as Ctrl+Z would), the
    // row box's has nothing to take back after Ctrl+Z or Ctrl+Y.
    void cancelAfterUndoOrRedo_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("moves");
        for (const char *kind : {"attributes", "row"})
            for (const char *moves : {"undo twice", "undo once", "undo, redo"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, moves)))
                    << kind << moves;
    }
    void cancelAfterUndoOrRedo() {
        QFETCH(QString, kind);
        QFETCH(QString, moves);
        Session s;
        const auto set = [&](int paletteRow, const QString &rowText) {
            if (kind == "attributes") {
                s.clickCell(0, 0);
                auto *palette = s.editor.find<GridWidget>("backColorPalette");
                QTest::mouseClick(palette->viewport(), Qt::LeftButton, {},
                                  palette->visualCellRect(paletteRow, 0).center());
                s.click("setBackColorButton");
            } else {
                s.editor.find<QLineEdit>("rowNumberEdit")->setText(QStringLiteral("1"));
                s.editor.find<QLineEdit>("rowTextEdit")->setText(rowText);
                s.click("setRowTextButton");
            }
        };
        std::vector<QStringList> states{s.text()};
        set(1, QStringLiteral("a,b,c,d"));
        states.push_back(s.text());
        set(2, QStringLiteral("e,f,g,h"));
        states.push_back(s.text());
        QVERIFY(states[0] != states[1] && states[1] != states[2]);

        int at = 2;
        if (moves == "undo twice") {
            s.undo();
            s.undo();
            at = 0;
        } else if (moves == "undo once") {
            s.undo();
            at = 1;
        } else {
            s.undo();
            s.redo();
        }
        QCOMPARE(s.text(), states[static_cast<size_t>(at)]);
        const char *cancel = kind == "attributes" ? "undoAttrsButton" : "undoRowTextButton";
        if (kind == "row")
            QVERIFY(!s.editor.find<QPushButton>(cancel)->isEnabled());
        s.click(cancel);
        if (kind == "attributes" && moves == "undo, redo")
            --at; // the 設定 redone is the last thing done
        QCOMPARE(s.text(), states[static_cast<size_t>(at)]);
        // The history is as the moves left it: every step still undoes and redoes in turn.
        for (int i = at; i < 2; ++i) {
            s.redo();
            QCOMPARE(s.text(), states[static_cast<size_t>(i + 1)]);
        }
        for (int i = 2; i > 0; --i) {
            s.undo();
            QCOMPARE(s.text(), states[static_cast<size_t>(i - 1)]);
        }
    }

    // A change of one cell's attribute repaints that cell, not the whole grid; so do its undo
    // and redo. A new table repaints everything.
    void aChangeRepaintsTheCellsItTouched() {
        Session s;
        QWidget *viewport = s.grid()->viewport();
        QApplication::processEvents();
        QRegion painted;
        PaintSpy spy(viewport, painted);
        const QRect cell = s.grid()->visualCellRect(1, 1);
        const auto paintedBy = [&](const std::function<void()> &change) {
            QApplication::processEvents();
            painted = QRegion();
            change();
            QApplication::processEvents();
            return painted.boundingRect();
        };
        const auto oneCell = [&] {
            s.editor.change([](Layout &l) { l.attrs[1][1].backColor = 0x00FF00; });
        };
        for (const auto &change :
             std::vector<std::function<void()>>{oneCell, [&] { s.undo(); }, [&] { s.redo(); }}) {
            const QRect rect = paintedBy(change);
            QVERIFY(rect.contains(cell));
            QVERIFY2(rect.width() * rect.height() <= 4 * cell.width() * cell.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height())));
        }
        QCOMPARE(paintedBy([&] { s.editor.change([](Layout &l) { l.props.fontSize = 30; }); }),
                 viewport->rect());
    }

    void threeChangesUndoneAndRedone() {
        Session s;
        std::vector<QStringList> texts{s.text()};
        QCOMPARE(s.title(), kPlainTitle);
        s.colourTopLeftCells();
        texts.push_back(s.text());
        s.typeIntoCell(2, 2, QStringLiteral("Q"));
        texts.push_back(s.text());
        s.makeSixColumns();
        texts.push_back(s.text());
        for (size_t i = 1; i < texts.size(); ++i)
            QVERIFY(texts[i] != texts[i - 1]);
        QCOMPARE(s.title(), kPlainTitle + "*");

        s.grid()->setFocus();
        for (int i = 2; i >= 0; --i) {
            s.undo();
            QCOMPARE(s.text(), texts[static_cast<size_t>(i)]);
        }
        QCOMPARE(s.title(), kPlainTitle); // back where it started: nothing unsaved
        s.undo();                         // nothing more to undo
        QCOMPARE(s.text(), texts[0]);

        s.redo();
        QCOMPARE(s.text(), texts[1]);
        QCOMPARE(s.title(), kPlainTitle + "*");
        s.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s.text(), texts[2]);
        s.redo();
        QCOMPARE(s.text(), texts[3]);
        // The grid and the boxes show what the step brought back.
        QCOMPARE(s.grid()->size(), gridExtent(s.editor.layouts->mainDocument().layout().grid));
        s.undo();
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.colCount(), 4);
        QCOMPARE(s.grid()->size(), gridExtent(s.editor.layouts->mainDocument().layout().grid));
    }

    // Each of these is one step: one Ctrl+Z gives back the text before it, one Ctrl+Y the one
    // after it.
    void everyChangeIsOneStep() {
        Session s;
        const QString keyFile = s.editor.paths().defaultDataFolder + "keyStr1.txt";
        saveTextFile(keyFile, {QStringLiteral("縦,2,390,12"), QStringLiteral("横,3,520,12"),
                               QStringLiteral("あ,い,う"), QStringLiteral("え,お,か")});
        auto *rowText = s.editor.find<QLineEdit>("rowTextEdit");
        auto *rowNumber = s.editor.find<QLineEdit>("rowNumberEdit");
        auto *grid = s.grid();
        const GridModel &model = s.editor.layouts->mainDocument().layout().grid;
        const QStringList start = s.text();
        const std::vector<std::pair<const char *, std::function<void()>>> changes = {
            {"a read of a key file", [&] { s.click("readKeyButton"); }},
            {"設定 of the cell page", [&] { s.colourTopLeftCells(); }},
            // 取消 right after a 設定: it takes the 設定 back, as Ctrl+Z would.
            {"the cells' 取消",
             [&] {
                 auto *palette = s.editor.find<GridWidget>("backColorPalette");
                 QTest::mouseClick(palette->viewport(), Qt::LeftButton, {},
                                   palette->visualCellRect(2, 1).center());
                 s.click("setBackColorButton");
                 s.click("undoAttrsButton");
             }},
            {"row text 設定",
             [&] {
                 rowText->setText(QStringLiteral("p,q,r"));
                 rowNumber->setText(QStringLiteral("2"));
                 s.click("setRowTextButton");
             }},
            {"the row box's 取消",
             [&] {
                 rowText->setText(QStringLiteral("s,t,u"));
                 s.click("setRowTextButton");
                 s.click("undoRowTextButton");
             }},
            {"in-place typing", [&] { s.typeIntoCell(1, 0, QStringLiteral("xyz")); }},
            {"a pick from the character picker",
             [&] {
                 whenModal([&](QWidget *) {
                     auto *picker = s.editor.charPicker->charGrid;
                     QTest::mouseClick(picker->viewport(), Qt::LeftButton, {},
                                       picker->visualCellRect(3, 1).center());
                 });
                 const QPoint at = grid->visualCellRect(0, 1).center();
                 QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                 QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
                 QTRY_VERIFY(!s.editor.charPicker->isVisible());
             }},
            {"table setup", [&] { s.makeSixColumns(); }},
            {"the selected columns' width",
             [&] {
                 s.clickCell(1, 0);
                 s.editor.find<QLineEdit>("selectedColWidthEdit")->setText("1300");
                 s.click("setSelectedColWidthButton");
             }},
            {"a whole drag",
             [&] {
                 grid->fitToCells();
                 const QPoint corner(colEdgePos(model, model.colCount() - 1) - 2,
                                     rowEdgePos(model, model.rowCount() - 1) - 2);
                 QVERIFY(movePointer(grid->viewport(), corner));
                 QCOMPARE(grid->pointerShape(), Qt::SizeFDiagCursor);
                 QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, corner);
                 for (int travel = 10; travel <= 60; travel += 10)
                     QVERIFY(movePointer(grid->viewport(), corner + QPoint(travel, travel)));
                 QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, corner + QPoint(60, 60));
             }},
        };
        for (const auto &[name, change] : changes) {
            const QStringList before = s.text();
            const int steps = s.editor.layouts->shownDocument().undoCount();
            change();
            const QStringList after = s.text();
            // A 取消 entry is its 設定 taken back: the row box's as a step of its own, the cells'
            // as an undo of the 設定.
            const bool cells = QByteArray(name) == "the cells' 取消";
            const bool cancel = cells || QByteArray(name) == "the row box's 取消";
            QVERIFY2((after != before) != cancel, name);
            QCOMPARE(s.editor.layouts->shownDocument().undoCount(), steps + (cells    ? 0
                                                                             : cancel ? 2
                                                                                      : 1));
            grid->setFocus();
            s.undo();
            if (!cancel)
                QVERIFY2(s.text() == before, name);
            s.redo();
            QVERIFY2(s.text() == after, name);
        }
        // And all of them, back to the start in order: the layout from before the read, under the
        // title of before the read, unchanged from the start.
        for (size_t i = 0; i < changes.size(); ++i) // the row box's 取消 entry is two steps,
                                                    // the cells' none
            s.undo();
        QCOMPARE(s.text(), start);
        QCOMPARE(s.title(), kPlainTitle);
    }

    // A read that fails leaves the history as it was: the next Ctrl+Z undoes the change before.
    void aFailedReadIsNoStep() {
        Session s;
        const QStringList start = s.text();
        QFile bad(s.editor.paths().defaultDataFolder + "keyStr1.txt");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("\x8f\x63,2,260,9\r\n");
        bad.close();
        s.colourTopLeftCells();
        const int steps = s.editor.layouts->shownDocument().undoCount();
        ErrorBoxes boxes;
        answerQuestion("ok");
        s.click("readKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(s.editor.layouts->shownDocument().undoCount(), steps);
        QCOMPARE(s.editor.layouts->shownDocument().redoCount(), 0);
        s.grid()->setFocus();
        s.undo();
        QCOMPARE(s.text(), start);
    }

    void aHundredAndTwentyStepsBack() {
        Session s;
        const QStringList start = s.text();
        auto *rowText = s.editor.find<QLineEdit>("rowTextEdit");
        for (int i = 0; i < 120; ++i) {
            rowText->setText(QString::number(i));
            s.click("setRowTextButton");
        }
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0), QStringLiteral("119"));
        s.grid()->setFocus();
        for (int i = 0; i < 120; ++i)
            s.undo();
        QCOMPARE(s.text(), start);
    }

    // In a box being edited the keys are the box's; in a read-only box they are the layout's.
    void aTextBoxBeingEditedKeepsItsOwnUndo() {
        Session s;
        const QStringList start = s.text();
        s.colourTopLeftCells();
        const QStringList coloured = s.text();
        auto *rowText = s.editor.find<QLineEdit>("rowTextEdit");
        rowText->clear();
        rowText->setFocus();
        QTest::keyClicks(rowText, "abc");
        s.undo();
        QCOMPARE(rowText->text(), QString());
        s.redo();
        QCOMPARE(rowText->text(), QStringLiteral("abc"));
        QCOMPARE(s.text(), coloured);

        auto *folder = s.editor.find<QLineEdit>("dataFolderEdit");
        s.editor.find<QTabWidget>("toolPages")->setCurrentIndex(2);
        folder->setFocus();
        QCOMPARE(QApplication::focusWidget(), folder);
        s.undo();
        QCOMPARE(s.text(), start);
    }

    // The character table while it is edited has a history of its own; the main layout's comes
    // back when the mode ends.
    void theEditModeHasItsOwnHistory() {
        Session s;
        const QStringList start = s.text();
        s.colourTopLeftCells();
        const QStringList coloured = s.text();
        s.editor.find<QTabWidget>("toolPages")->setCurrentIndex(2);
        s.click("startCharTableEditButton");
        const QStringList table = s.text();
        s.grid()->setFocus();
        s.undo(); // nothing of the table's yet: the main layout's steps are not here
        QCOMPARE(s.text(), table);
        s.typeIntoCell(0, 0, QStringLiteral("T"));
        QVERIFY(s.text() != table);
        s.grid()->setFocus();
        s.undo();
        QCOMPARE(s.text(), table);
        s.redo();
        s.editor.find<QTabWidget>("toolPages")->setCurrentIndex(2);
        s.click("endCharTableEditButton");
        QCOMPARE(s.editor.layouts->charTable().grid.cell(0, 0), QStringLiteral("T"));
        QCOMPARE(s.text(), coloured);
        s.grid()->setFocus();
        s.undo();
        QCOMPARE(s.text(), start);
        s.undo(); // nothing more: the table's steps stayed with the mode
        QCOMPARE(s.text(), start);
    }
};

QTEST_MAIN(UndoRedoTest)
#include "tst_undo_redo.moc"
