// Texts as they enter the layout: one line each, however they arrive; and the row box, which
// shows its row as it is.
#include "cell_clipboard.h"
#include "cell_text.h"
#include "grid_widget.h"
#include "layout_text.h"
#include "settings_file.h"
#include "support/editor.h"
#include "support/modal.h"
#include "support/pointer.h"
#include "system_colors.h"
#include "text_file.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Two rows of two cells, as a spreadsheet puts them on the clipboard.
const QString kSpreadsheetCells = QStringLiteral("会計\t税\r\n7\t8\r\n");

struct Session {
    QTemporaryDir dir;
    Editor editor{dir.path()};

    explicit Session(bool start = true) {
        QDir().mkpath(editor.paths().defaultDataFolder);
        if (start)
            editor.start();
    }
    const GridModel &grid() { return editor.layouts->mainDocument().layout().grid; }
    GridWidget *gridWidget() { return editor.find<GridWidget>("layoutGrid"); }
    QLineEdit *rowBox() { return editor.find<QLineEdit>("rowTextEdit"); }
    void click(const char *name) {
        QTest::mouseClick(editor.find<QPushButton>(name), Qt::LeftButton);
    }
    void clickCell(int col, int row) {
        QTest::mouseClick(gridWidget()->viewport(), Qt::LeftButton, {},
                          gridWidget()->visualCellRect(col, row).center());
    }
    // The pointer passes over a row of the grid: the row box takes that row.
    void hoverRow(int row) {
        QVERIFY(
            movePointer(gridWidget()->viewport(), gridWidget()->visualCellRect(0, row).center()));
    }
    // Edit mode: a cell's editor opened on the current cell, the clipboard pasted into it with
    // Ctrl+V, then kept with Enter.
    void pasteIntoCell(int col, int row) {
        click("editModeButton");
        clickCell(col, row);
        clickCell(col, row);
        QLineEdit *editor = gridWidget()->inplaceEditor();
        QVERIFY(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        click("editModeButton");
    }
    void typeIntoCell(int col, int row, const QString &text) {
        click("editModeButton");
        clickCell(col, row);
        gridWidget()->setFocus();
        QTest::keyClicks(gridWidget(), text);
        QTest::keyClick(gridWidget()->inplaceEditor(), Qt::Key_Return);
        click("editModeButton");
    }
};

} // namespace

class TextEntryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    void singleLineText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("one line") << "会計 7"
                                  << "会計 7";
        QTest::newRow("CR LF is one break") << "a\r\nb"
                                            << "a b";
        QTest::newRow("lone CR and LF") << "a\rb\nc"
                                        << "a b c";
        QTest::newRow("two breaks") << "a\n\nb"
                                    << "a  b";
        QTest::newRow("tabs") << "a\tb\t"
                              << "a b ";
        QTest::newRow("Unicode separators") << "a\u2028b\u2029c\u0085d"
                                            << "a b c d";
        QTest::newRow("vertical tab, form feed") << "a\vb\fc"
                                                 << "a b c";
        QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3) << "a b";
        QTest::newRow("other controls stay") << "a\x1b"
                                                "b"
                                             << "a\x1b"
                                                "b";
    }
    void singleLineText() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(toSingleLineText(text), line);
        QCOMPARE(isSingleLineText(text), text == line);
    }

    // A spreadsheet's two rows pasted where one key's text goes become one line, each break and
    // tab a space; what the grid then holds writes and reads back.
    void pasteIntoTheCellEditor() {
        Session s;
        QApplication::clipboard()->setText(kSpreadsheetCells);
        s.pasteIntoCell(1, 2);
        QCOMPARE(s.grid().cell(1, 2), QStringLiteral("会計 税 7 8 "));
        QStringList lines;
        const Layout &main = s.editor.layouts->mainDocument().layout();
        writeLayout(main.grid, main.props, main.attrs, lines);
        auto back = std::make_unique<Layout>();
        readLayout(back->grid, back->props, back->attrs, lines);
        QCOMPARE(back->grid.cell(1, 2), QStringLiteral("会計 税 7 8 "));
    }

    // One copied cell pasted into a text box is exactly its text: no space for the clipboard's
    // last line break, no quotes of the tab-separated form.
    void oneCopiedCellIsItsText_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("a line with its break") << "3\n"
                                               << ""
                                               << "3";
        QTest::newRow("a line with CR LF") << "3\r\n"
                                           << ""
                                           << "3";
        QTest::newRow("a spreadsheet's cell with quotes")
            << "\"a\"\"b\"\n"
            << "<table><tr><td>a&quot;b</td></tr></table>"
            << "a\"b";
        QTest::newRow("a spreadsheet's empty cell") << "\n"
                                                    << "<table><tr><td><br></td></tr></table>"
                                                    << "";
        QTest::newRow("plain text that starts with a quote") << "\"x\" y"
                                                             << ""
                                                             << "\"x\" y";
    }
    void oneCopiedCellIsItsText() {
        QFETCH(QString, plain);
        QFETCH(QString, html);
        QFETCH(QString, text);
        const auto setClipboard = [&] {
            auto *data = new QMimeData;
            data->setText(plain);
            if (!html.isEmpty())
                data->setHtml(html);
            QApplication::clipboard()->setMimeData(data);
        };
        Session s;
        setClipboard();
        s.pasteIntoCell(1, 2);
        QCOMPARE(s.grid().cell(1, 2), text);
        QLineEdit *box = s.rowBox();
        box->setFocus();
        box->clear();
        setClipboard();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), text);
    }

    // A text box's own menu: Qt's entries in Qt's words; 貼り付け takes one copied cell as its
    // text, and is disabled while the clipboard holds nothing.
    void theTextBoxMenuPastesACell() {
        Session s;
        QLineEdit *box = s.rowBox();
        box->setFocus();
        box->clear();
        const auto openMenu = [&](const std::function<void(QMenu *, QAction * paste)> &use) {
            bool opened = false;
            QTimer::singleShot(0, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                opened = true;
                QAction *paste = nullptr;
                for (QAction *action : menu->actions())
                    if (action->text().startsWith(
                            QCoreApplication::translate("QLineEdit", "&Paste")))
                        paste = action;
                QVERIFY(paste);
                use(menu, paste);
                menu->close();
            });
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(box, &event);
            QVERIFY(opened);
        };
        QApplication::clipboard()->clear();
        openMenu([](QMenu *menu, QAction *paste) {
            QCOMPARE(menu->actions().size(), 9); // seven entries, two separators
            QVERIFY(!paste->isEnabled());
        });
        QApplication::clipboard()->setText(QStringLiteral("税\r\n"));
        openMenu([](QMenu *menu, QAction *paste) {
            QVERIFY(paste->isEnabled());
            menu->setActiveAction(paste);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QCOMPARE(box->text(), QStringLiteral("税"));
    }

    // Our own copy of one cell, between editors.
    void oneOwnCellIsItsText() {
        Session s;
        CellBlock block;
        block.cols = block.rows = 1;
        block.texts = {QStringLiteral("say \"hi\"\t")};
        QApplication::clipboard()->setMimeData(cellsToMimeData(block));
        s.pasteIntoCell(0, 0);
        QCOMPARE(s.grid().cell(0, 0), QStringLiteral("say \"hi\" "));
    }

    // The row box: the paste is one line, its breaks and tabs separate fields as spaces do.
    void pasteIntoTheRowBox() {
        Session s;
        QApplication::clipboard()->setText(kSpreadsheetCells);
        QLineEdit *box = s.rowBox();
        box->setFocus();
        box->clear();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("会計 税 7 8 "));
        // A quoted field keeps its text, with the break a space.
        box->setText(QStringLiteral("\"x\ty\",\"p\nq\""));
        QCOMPARE(box->text(), QStringLiteral("\"x y\",\"p q\""));
        s.click("setRowTextButton");
        QCOMPARE(s.grid().rowCells(0), (QStringList{"x y", "p q", "", ""}));
    }

    // A character table whose settings file holds a tab or a break of another kind gives the
    // picker one-line texts only.
    void theSettingsFilesCharacterTable() {
        Session s(false);
        const QStringList table{"縦,1,260,9", "横,2,520,9", "\"a\tb\",\"c\u2028d\""};
        saveTextFile(s.editor.paths().settingsFile,
                     composeSettingsLines(s.editor.paths().defaultDataFolder, {}, {}, table),
                     TextEncoding::Utf8);
        s.editor.start();
        const GridModel &chars = s.editor.layouts->charTable().grid;
        QCOMPARE(chars.rowCells(0), (QStringList{"a b", "c d"}));
    }

    // The row box follows the row it names, whichever way the row changes, until the user
    // types into it.
    void theRowBoxShowsItsRowAsItIs() {
        Session s;
        saveTextFile(s.editor.paths().defaultDataFolder + "keyStr1.txt",
                     {"縦,2,260,9", "横,2,520,9", "a,b", "read,row"});
        s.hoverRow(1);
        QLineEdit *box = s.rowBox();
        QCOMPARE(box->text(), QStringLiteral("4,5,6,BS"));
        QCOMPARE(s.editor.find<QLineEdit>("rowNumberEdit")->text(), QStringLiteral("2"));

        s.typeIntoCell(2, 1, QStringLiteral("Q"));
        QCOMPARE(box->text(), QStringLiteral("4,5,Q,BS"));
        s.gridWidget()->setFocus();
        s.editor.mainWindow->undo();
        QCOMPARE(box->text(), QStringLiteral("4,5,6,BS"));
        s.editor.mainWindow->redo();
        QCOMPARE(box->text(), QStringLiteral("4,5,Q,BS"));
        s.editor.layouts->shownDocument().setClean();
        s.click("readKeyButton");
        QCOMPARE(box->text(), QStringLiteral("read,row"));

        // What the user typed stays, and is what 設定 writes.
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, QStringLiteral(",new"));
        s.typeIntoCell(0, 1, QStringLiteral("Z"));
        QCOMPARE(s.grid().rowCells(1), (QStringList{"Z", "row"}));
        QCOMPARE(box->text(), QStringLiteral("read,row,new"));
        s.click("setRowTextButton");
        QCOMPARE(s.grid().rowCells(1), (QStringList{"read", "row"}));
    }
};

QTEST_MAIN(TextEntryTest)
#include "tst_text_entry.moc"
