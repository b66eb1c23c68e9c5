// The real executable on a desktop (openbox on the X server of xvfb-run), as a person meets it:
// every page brought to the front shows its controls, inside the page; keys typed through the X
// server do what the window says they do; the current cell stays in view.
#include "layout_tables.h"
#include "layout_text.h"
#include "layouts.h"
#include "support/seen_editor.h"
#include "support/widget_report.h"
#include "support/x_session.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace padwright;

namespace {

// What is wrong with a page at the front: every named control on it (its pages given by
// prefix) not hidden on purpose must be visible and inside the page (or inside a scroll area,
// which may scroll it out of view); each expected control must be there and visible.
QStringList pageFaults(const QList<ShownWidget> &widgets, const QString &window,
                       const QString &pages, const QStringList &expected) {
    QStringList faults;
    for (const ShownWidget &w : widgets) {
        if (w.window != window || !w.pages.startsWith(pages) || !w.front || w.hiddenByProgram)
            continue;
        if (!w.visible)
            faults << w.name + " not shown";
        else if (!w.inside && !w.scrolled)
            faults << w.name + " outside its page";
    }
    for (const QString &name : expected) {
        const ShownWidget *w = findShown(widgets, name);
        if (!w || !w->visible)
            faults << name + " missing";
    }
    return faults;
}

// Client points: the layout grid's first cell.
const QPoint kLayoutCell(40, 40);

// The layout grid's size in cells, from its size on screen: the grid is fitted to its cells,
// and every cell of these tests is 61 pixels with a 1-pixel line.
QSize gridCells(const QList<ShownWidget> &widgets, QSize cellsAtStart, QSize pixelsAtStart) {
    const ShownWidget *grid = findShown(widgets, "layoutGrid");
    if (!grid)
        return {};
    return cellsAtStart + (grid->rect.size() - pixelsAtStart) / 62;
}

// The columns and rows of a key file.
QSize counts(const QString &file) {
    auto layout = std::make_unique<Layout>();
    try {
        readLayout(layout->grid, layout->props, layout->attrs, loadTextFile(file));
    } catch (...) {
        return {};
    }
    return QSize(layout->grid.colCount(), layout->grid.rowCount());
}

// Pixels of the selection frame's colour inside the layout area's view.
int selectionPixelsInView(const QImage &window, const QList<ShownWidget> &widgets) {
    QRect view;
    for (const ShownWidget &w : widgets)
        if (w.name == "qt_scrollarea_viewport" && findShown(widgets, "layoutScroll") &&
            findShown(widgets, "layoutScroll")->rect.contains(w.rect) && view.isEmpty())
            view = w.rect;
    int count = 0;
    const QRgb frame = qRgb(0x33, 0x99, 0xFF);
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x)
            count += window.pixel(x, y) == frame ? 1 : 0;
    return count;
}

} // namespace

class EndToEndAsSeenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QVERIFY2(!QStandardPaths::findExecutable("openbox").isEmpty(), "needs openbox");
        QVERIFY2(!QStandardPaths::findExecutable("import").isEmpty(), "needs import");
    }

    // Each page brought to the front by a click on its tab, each tab of the Help page, the
    // character picker and the 設定 page in the character table's edit mode.
    void everyPageShowsItsControls() {
        WindowManager manager;
        SeenEditor editor;
        QVERIFY(editor.start());
        const QString main = QStringLiteral("mainWindow");
        struct Page {
            QString tab;
            QString name;
            QStringList expected;
        };
        const QList<Page> pages{
            {"表設定",
             "tablePage",
             {"colCountEdit", "rowCountEdit", "colWidthEdit", "rowHeightEdit", "tableFontSizeEdit",
              "tableBoldButton", "makeTableButton", "colCountStepper"}},
            {"セル設定",
             "cellPage",
             {"chooseFontColorButton", "setAllButton", "undoAttrsButton", "setRowTextButton"}},
            {"設定",
             "設定",
             {"setSelectedColWidthButton", "selectedColWidthEdit", "startCharTableEditButton",
              "endCharTableEditButton", "charTableHeading", "dataFolderEdit"}},
            {"一覧", "keypadsPage", {}},
            {"Help", "helpPage", {"helpPages", "programIconLabel"}},
        };
        for (const Page &page : pages) {
            QVERIFY(editor.click("tab:" + page.tab));
            const auto widgets = editor.reportWithPage(page.name);
            QVERIFY2(widgets, qPrintable(page.name + " never came to the front"));
            const QStringList faults = pageFaults(*widgets, main, page.name, page.expected);
            QVERIFY2(faults.isEmpty(), qPrintable(page.name + ": " + faults.join(", ")));
        }

        // Each tab of the Help page, clicked.
        const auto help = editor.reportWithPage("helpPage");
        QVERIFY(help);
        QStringList helpTabs;
        for (const ShownWidget &w : *help)
            if (w.name.startsWith("tab:") && w.pages == "helpPage")
                helpTabs << w.name;
        QCOMPARE(helpTabs.size(), 4);
        // The help page at the front; empty if none is.
        const auto frontHelpPage = [](const QList<ShownWidget> &shown) {
            for (const ShownWidget &w : shown)
                if (w.pages.startsWith("helpPage/") && w.front && w.visible)
                    return w.pages;
            return QString();
        };
        // Clicked in order from the first, each tab brings another page to the front (the third
        // is at the front to start with).
        QString front = frontHelpPage(*help);
        QStringList visited;
        for (const QString &tab : helpTabs) {
            QVERIFY(editor.click(tab));
            const QString before = front;
            const auto widgets = editor.report([&](const QList<ShownWidget> &shown) {
                front = frontHelpPage(shown);
                return !front.isEmpty() && front != before;
            });
            QVERIFY2(widgets, qPrintable(tab + " showed no other page"));
            QVERIFY2(!visited.contains(front), qPrintable(tab + " showed " + front + " again"));
            visited << front;
            const QStringList faults = pageFaults(*widgets, main, front, {});
            QVERIFY2(faults.isEmpty(), qPrintable(front + ": " + faults.join(", ")));
        }

        // The 設定 page in the character table's edit mode.
        QVERIFY(editor.click("tab:設定"));
        QVERIFY(editor.reportWithPage("設定"));
        QVERIFY(editor.click("startCharTableEditButton"));
        // The mode shows the table's values on the first page; its own page is one click away.
        QVERIFY(editor.reportWithPage("cellPage"));
        QVERIFY(editor.click("tab:設定"));
        const auto editing = editor.reportWithPage("設定");
        QVERIFY(editing);
        QStringList faults =
            pageFaults(*editing, main, "設定", {"endCharTableEditButton", "charTableHeading"});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
        QVERIFY(editor.click("endCharTableEditButton"));

        // The character picker, opened with a double click on a cell.
        runCommand("xdotool", {"mousemove", "--window", editor.window,
                               QString::number(kLayoutCell.x()), QString::number(kLayoutCell.y())});
        runCommand("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
        const auto picker = editor.report([](const QList<ShownWidget> &shown) {
            const ShownWidget *grid = findShown(shown, "charGrid");
            return grid && grid->visible;
        });
        QVERIFY2(picker, "no picker");
        const QString pickerWindow = findShown(*picker, "charGrid")->window;
        faults = pageFaults(*picker, pickerWindow, "", {"charGrid"});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
        runCommand("xdotool", {"key", "Escape"});
        QVERIFY2(editor.report([](const QList<ShownWidget> &shown) {
            const ShownWidget *grid = findShown(shown, "charGrid");
            return !grid || !grid->visible;
        }),
                 "the picker stayed");
        QVERIFY(editor.close());
    }

    // 表設定 used as a person would: 3 columns, 2 rows, a size; 設定 makes the table, 書込保存
    // writes it into the selected key's file.
    void tableSetupMakesATableThatIsWritten() {
        WindowManager manager;
        SeenEditor editor;
        QVERIFY(editor.start());
        QVERIFY(editor.click("tab:表設定"));
        QVERIFY(editor.reportWithPage("tablePage"));
        QVERIFY(editor.fill("colCountEdit", "3"));
        QVERIFY(editor.fill("rowCountEdit", "2"));
        QVERIFY(editor.fill("colWidthEdit", "500"));
        QVERIFY(editor.fill("rowHeightEdit", "300"));
        QVERIFY(editor.fill("tableFontSizeEdit", "12"));
        QVERIFY(editor.click("makeTableButton"));
        clickAt(editor.window, keyCell(0)); // "1"
        clickAt(editor.window, kWrite);
        const QString file = editor.dataFolder + "keyStr1.txt";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 5000);
        QVERIFY(editor.close());

        const QStringList lines = loadTextFile(file);
        // The table's own size stays; the new size goes into the cells.
        QCOMPARE(lines.value(0), QStringLiteral("縦,2,300,20"));
        QCOMPARE(lines.value(1), QStringLiteral("横,3,500,20"));
        auto layout = std::make_unique<Layout>();
        readLayout(layout->grid, layout->props, layout->attrs, lines);
        QCOMPARE(layout->grid.colCount(), 3);
        QCOMPARE(layout->grid.rowCount(), 2);
        QCOMPARE(layout->attrs[2][1].fontSize, 12);
    }

    // Keys typed through the X server, on a US and a Japanese keyboard: Ctrl++ as + is typed
    // (Shift with = or ;, the keypad), Ctrl+- and the keypad's -, rows or columns by the
    // selection; redo as Ctrl+Shift+Z. No key is ever ambiguous.
    void tableKeysAsTyped() {
        WindowManager manager;
        SeenEditor editor;
        editor.keepErrors = true;
        QVERIFY(editor.start());
        const auto start = editor.report([](const QList<ShownWidget> &) { return true; });
        const QSize startPixels = findShown(*start, "layoutGrid")->rect.size();
        const QSize startCells(4, 5);
        clickAt(editor.window, kLayoutCell);
        // The grid's cells once the keys made them the expected ones (what they are after 10 s
        // otherwise).
        const auto cellsAfter = [&](const QString &keys, QSize expected) {
            editor.key(keys);
            QSize cells;
            editor.report([&](const QList<ShownWidget> &shown) {
                cells = gridCells(shown, startCells, startPixels);
                return cells == expected;
            });
            return cells;
        };
        // The column keys work on columns once Ctrl+Space selected the whole column.
        const QList<std::pair<QString, QSize>> steps{
            {"ctrl+shift+equal", {4, 6}}, {"ctrl+KP_Add", {4, 7}},  {"ctrl+minus", {4, 6}},
            {"ctrl+KP_Subtract", {4, 5}}, {"ctrl+space", {4, 5}},   {"ctrl+shift+equal", {5, 5}},
            {"ctrl+z", {4, 5}},           {"ctrl+shift+z", {5, 5}}, {"ctrl+minus", {4, 5}},
        };
        for (const auto &[keys, expected] : steps) {
            const QSize cells = cellsAfter(keys, expected);
            QVERIFY2(cells == expected, qPrintable(QStringLiteral("%1: %2 x %3")
                                                       .arg(keys)
                                                       .arg(cells.width())
                                                       .arg(cells.height())));
        }
        // A Japanese keyboard: + is Shift with the key of ;.
        editor.key("ctrl+space");
        runCommand("setxkbmap", {"jp"});
        QVERIFY(waitUntil([] { return runCommand("setxkbmap", {"-query"}).contains("jp"); }));
        const QSize japanese = cellsAfter("ctrl+shift+semicolon", QSize(5, 5));
        runCommand("setxkbmap", {"us"});
        QCOMPARE(japanese, QSize(5, 5));
        QVERIFY(editor.close());
        const QString errors = editor.errors();
        QVERIFY2(!errors.contains("mbiguous"), qPrintable(errors));
    }

    // The current cell moved by key stays in view in a table taller than the window.
    void currentCellStaysInView() {
        WindowManager manager;
        SeenEditor editor;
        QVERIFY(editor.start());
        QVERIFY(editor.click("tab:表設定"));
        QVERIFY(editor.fill("colCountEdit", "3"));
        QVERIFY(editor.fill("rowCountEdit", "100"));
        QVERIFY(editor.fill("rowHeightEdit", "800"));
        QVERIFY(editor.click("makeTableButton"));
        clickAt(editor.window, kLayoutCell);
        const auto shown = [&] {
            const auto widgets = editor.report([](const QList<ShownWidget> &) { return true; });
            return selectionPixelsInView(editor.screenshot(), *widgets);
        };
        const auto position = [&] {
            const auto widgets = editor.report([](const QList<ShownWidget> &w) {
                return findShown(w, "StatusPanel1") != nullptr;
            });
            return widgets ? findShown(*widgets, "StatusPanel1")->text : QString();
        };
        QTRY_VERIFY2(shown() > 0, "the first cell's frame is not on screen");
        for (const auto &[keys, repeat] : {std::pair<QString, int>{"Down", 15},
                                           {"ctrl+End", 1},
                                           {"ctrl+Home", 1},
                                           {"Next", 3},
                                           {"End", 1}}) {
            // The keys were taken once the status bar names another current cell.
            const QString before = position();
            editor.key(keys, repeat);
            QVERIFY2(editor.report([&](const QList<ShownWidget> &widgets) {
                const ShownWidget *panel = findShown(widgets, "StatusPanel1");
                return panel && panel->text != before;
            }),
                     qPrintable(keys + ": the current cell did not move"));
            QTRY_VERIFY2(shown() > 0, qPrintable(keys + ": the current cell is out of view"));
        }
        QVERIFY(editor.close());
    }

    // Two editors on one data folder: B writes keyStr3.txt after A read it; A's Ctrl+S asks
    // before B's work goes (キャンセル, the default, keeps it), then replaces it when told to.
    void twoEditorsOneFile() {
        WindowManager manager;
        QTemporaryDir shared;
        const QString folder = shared.path() + "/";
        const QString file = folder + "keyStr3.txt";
        saveTextFile(file, {"縦,2,260,9", "横,2,520,9", "a,b", "c,d"});
        SeenEditor a;
        SeenEditor b;
        QVERIFY(a.start(folder));
        QVERIFY(b.start(folder));
        // Both have read the file before either writes it (the titles name it).
        for (SeenEditor *editor : {&a, &b}) {
            editor->clickOn(keyCell(2));
            editor->clickOn(kRead);
            editor->clickOn(kLayoutCell);
            QTRY_VERIFY(editor->title().startsWith(QStringLiteral("keyStr3.txt — ")));
        }
        b.key("ctrl+shift+equal"); // a row inserted
        b.key("ctrl+s");
        QTRY_COMPARE_WITH_TIMEOUT(counts(file), QSize(2, 3), 5000);
        const QByteArray written = fixtureBytesOf(file);

        a.key("ctrl+space");
        a.key("ctrl+shift+equal"); // a column inserted
        const auto askedOf = [&a] {
            a.key("ctrl+s");
            return a.report([](const QList<ShownWidget> &shown) {
                const ShownWidget *label = findShown(shown, "qt_msgbox_label");
                return label && label->visible && label->window == "ChangedOnDiskQuestion";
            });
        };
        auto asked = askedOf();
        QVERIFY2(asked, "no question");
        QCOMPARE(findShown(*asked, "qt_msgbox_label")->text,
                 QStringLiteral("keyStr3.txt は読み込んだ後にほかのプログラムで変更されています。"
                                "上書きしますか"));
        QVERIFY(findShown(*asked, "button:上書きする"));
        // One line, as wide as it is: never broken before a lone character.
        const int lineHeight = findShown(*asked, "button:上書きする")->rect.height();
        QVERIFY2(findShown(*asked, "qt_msgbox_label")->rect.height() < lineHeight,
                 qPrintable(QString::number(findShown(*asked, "qt_msgbox_label")->rect.height())));
        runCommand("xdotool", {"key", "Return"}); // キャンセル
        QVERIFY(questionGone());
        QCOMPARE(fixtureBytesOf(file), written);

        asked = askedOf();
        QVERIFY2(asked, "no question the second time");
        const QPoint replace = findShown(*asked, "button:上書きする")->rect.center();
        runCommand("xdotool",
                   {"search", "--sync", "--onlyvisible", "--name", "^確認$", "windowactivate",
                    "--sync", "mousemove", "--window", "%1", QString::number(replace.x()),
                    QString::number(replace.y()), "click", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(counts(file), QSize(3, 2), 5000);
        QVERIFY(a.close());
        QVERIFY(b.close());
    }
};

QTEST_GUILESS_MAIN(EndToEndAsSeenTest)
#include "tst_e2e_as_seen.moc"
