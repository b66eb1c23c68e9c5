// The real executable on a desktop (openbox on the X server of xvfb-run), as a person meets it
// and as a screen reader reads it (AT-SPI): every page brought to the front shows its controls,
// named and inside the page; keys typed through the X server do what the window says they do;
// the current cell stays in view.
#include "layout_tables.h"
#include "layout_text.h"
#include "layouts.h"
#include "support/accessible_tree.h"
#include "support/seen_editor.h"
#include "support/x_session.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace padwright;

namespace {

// The roles of what a person works with: a reader must be able to say what each is.
const QSet<QString> kNamedRoles{"text",         "push button", "toggle button", "check box",
                                "radio button", "spin button", "page tab",      "page tab list",
                                "table",        "graphic",     "combo box",     "slider"};

// A control expected on a page: its role and name.
struct Control {
    QString role;
    QString name;
};

// Whether node is a scrolled view: a scroll bar shows beside what it holds.
bool scrolls(const AccessibleTree &tree, const AccessibleNode &node) {
    for (const int child : node.children) {
        const AccessibleNode &beside = tree.nodes[child];
        if (beside.showing &&
            (beside.role == "scroll bar" ||
             std::any_of(beside.children.begin(), beside.children.end(), [&](int bar) {
                 return tree.nodes[bar].showing && tree.nodes[bar].role == "scroll bar";
             })))
            return true;
    }
    return false;
}

// What a reader or a person would find wrong with what shows below node (a page, a window):
// a control without a name, a table without cells, anything outside the page (unless it is
// in a scrolled view, which may put it out of sight), an expected control missing.
QStringList faultsBelow(const AccessibleTree &tree, const AccessibleNode &top,
                        const QList<Control> &expected) {
    QStringList faults;
    const auto said = [](const AccessibleNode &node) {
        return node.role + " \"" + node.name + '"';
    };
    const QList<const AccessibleNode *> shown = tree.below(top);
    for (const AccessibleNode *node : shown) {
        if (kNamedRoles.contains(node->role) && node->name.isEmpty())
            faults << said(*node) + " without a name";
        if (node->role == "table" && node->rows * node->columns == 0)
            faults << said(*node) + " without cells";
        bool scrolled = false;
        for (const AccessibleNode *up = tree.parentOf(*node); up && up != &top && !scrolled;
             up = tree.parentOf(*up))
            scrolled = scrolls(tree, *up);
        if (!top.rect.contains(node->rect) && !scrolled)
            faults << said(*node) + " outside, at " +
                          QStringLiteral("%1,%2 %3x%4")
                              .arg(node->rect.x())
                              .arg(node->rect.y())
                              .arg(node->rect.width())
                              .arg(node->rect.height());
    }
    for (const Control &control : expected)
        if (std::none_of(shown.begin(), shown.end(), [&](const AccessibleNode *node) {
                return node->role == control.role && node->name == control.name;
            }))
            faults << control.role + " \"" + control.name + "\" missing";
    return faults;
}

// Client points: the layout grid's first cell.
const QPoint kLayoutCell(40, 40);

// The layout grid's columns and rows as the reader is told them; empty if it does not show.
QSize gridCells(const AccessibleTree &tree) {
    const AccessibleNode *grid = tree.find("table", "表");
    return grid ? QSize(grid->columns, grid->rows) : QSize();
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

// Pixels of the selection frame's colour in the part of the layout grid that is in view (the
// grid clipped by every object it lies in).
int selectionPixelsInView(const QImage &window, const AccessibleTree &tree) {
    const AccessibleNode *grid = tree.find("table", "表");
    if (!grid)
        return 0;
    QRect view = grid->rect;
    for (const AccessibleNode *node = tree.parentOf(*grid); node; node = tree.parentOf(*node))
        view &= node->rect;
    int count = 0;
    const QRgb frame = qRgb(0x33, 0x99, 0xFF);
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x)
            count += window.pixel(x, y) == frame ? 1 : 0;
    return count;
}

// The text of the status bar's panel that names the current cell.
QString positionShown(const AccessibleTree &tree) {
    const AccessibleNode *bar = tree.find("status bar", {});
    if (!bar || bar->children.size() < 2)
        return {};
    return tree.nodes[bar->children[1]].name;
}

} // namespace

class EndToEndAsSeenTest : public QObject {
    Q_OBJECT

    // The test's own D-Bus session and accessibility bus, which every editor started joins.
    std::unique_ptr<AccessibilityBus> bus;

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        for (const char *program : {"openbox", "import", "dbus-daemon"})
            QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), program);
        bus = std::make_unique<AccessibilityBus>();
        QVERIFY2(bus->failure().isEmpty(), qPrintable(bus->failure()));
    }
    void cleanupTestCase() { bus.reset(); }

    // Each page brought to the front by a click on its tab, each tab of the Help page, the
    // character picker and the 設定 page in the character table's edit mode: what shows is
    // named, inside its page, and the controls each page is for are there.
    void everyPageShowsItsControls() {
        WindowManager manager;
        SeenEditor editor(*bus);
        QVERIFY(editor.start());
        struct Page {
            QString tab;
            QList<Control> expected;
        };
        const QList<Page> pages{
            {"表設定",
             {{"text", "列数"},
              {"text", "行数"},
              {"text", "列幅"},
              {"text", "行幅"},
              {"text", "文字サイズ"},
              {"push button", "強調しない"},
              {"push button", "設定"},
              {"push button", "増やす"}}},
            {"セル設定",
             {{"push button", "選択"},
              {"push button", "取消"},
              {"text", "見本"},
              {"table", "文字色のパレット"},
              {"table", "背景色のパレット"},
              {"text", "行目"}}},
            {"設定",
             {{"push button", "設定"},
              {"text", "列幅"},
              {"push button", "編集開始"},
              {"push button", "編集終了"},
              {"label", "Pad_wrightで使うソフトキーの編集"},
              {"text", "データフォルダー名"}}},
            {"一覧", {{"filler", "1"}, {"filler", "Str"}}},
            {"Help", {{"page tab list", "履歴"}, {"graphic", "Pad_wright"}}},
        };
        for (const Page &page : pages) {
            QVERIFY(editor.click("page tab", page.tab));
            const auto tree = editor.seen([&](const AccessibleTree &shown) {
                const AccessibleNode *front = shown.frontPage(page.tab);
                return front && faultsBelow(shown, *front, page.expected).isEmpty();
            });
            if (!tree) {
                const auto shown = editor.seen();
                QVERIFY(shown);
                const AccessibleNode *front = shown->frontPage(page.tab);
                QVERIFY2(front, qPrintable(page.tab + " never came to the front"));
                QFAIL(qPrintable(page.tab + ": " +
                                 faultsBelow(*shown, *front, page.expected).join(", ") + "\n" +
                                 shown->dump()));
            }
        }

        // Each tab of the Help page, clicked in turn from the first: each brings another page
        // to the front (the third is at the front to start with), and it is as readable.
        const auto help = editor.seenWithPage("Help");
        QVERIFY(help);
        const AccessibleNode *helpPage = help->frontPage("Help");
        QVERIFY(helpPage);
        QStringList helpTabs;
        for (const AccessibleNode *node : help->below(*helpPage))
            if (node->role == "page tab")
                helpTabs << node->name;
        QCOMPARE(helpTabs, (QStringList{"概説", "メモ", "履歴", "操作"}));
        for (const QString &tab : helpTabs) {
            QVERIFY(editor.click("page tab", tab));
            const auto tree = editor.seenWithPage(tab);
            QVERIFY2(tree, qPrintable(tab + " showed no page"));
            const AccessibleNode *front = tree->frontPage(tab);
            const QStringList faults = faultsBelow(*tree, *front, {{"text", tab}});
            QVERIFY2(faults.isEmpty(), qPrintable(tab + ": " + faults.join(", ")));
        }

        // The 設定 page in the character table's edit mode.
        QVERIFY(editor.click("page tab", "設定"));
        QVERIFY(editor.seenWithPage("設定"));
        QVERIFY(editor.click("push button", "編集開始"));
        // The mode shows the table's values on the first page; its own page is one click away.
        QVERIFY(editor.seenWithPage("セル設定"));
        QVERIFY(editor.click("page tab", "設定"));
        const auto editing = editor.seenWithPage("設定");
        QVERIFY(editing);
        QStringList faults = faultsBelow(
            *editing, *editing->frontPage("設定"),
            {{"push button", "編集終了"}, {"label", "Pad_wrightで使うソフトキーの編集"}});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
        QVERIFY(editor.click("push button", "編集終了"));

        // The character picker, opened with a double click on a cell: a window of its own with
        // the character table.
        runCommand("xdotool", {"mousemove", "--window", editor.window,
                               QString::number(kLayoutCell.x()), QString::number(kLayoutCell.y())});
        runCommand("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
        const auto picker = editor.seen(
            [](const AccessibleTree &shown) { return shown.find("table", "文字表") != nullptr; });
        QVERIFY2(picker, "no picker");
        const AccessibleNode &pickerWindow = picker->windowOf(*picker->find("table", "文字表"));
        QCOMPARE(pickerWindow.name, QStringLiteral("文字選択"));
        faults = faultsBelow(*picker, pickerWindow, {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
        // Its characters are read with their look, as the layout grid's texts are.
        const auto character = editor.program->cell(*picker->find("table", "文字表"), 0, 0);
        QVERIFY(character);
        QVERIFY2(!character->name.isEmpty() &&
                     QRegularExpression("^文字色 #[0-9A-F]{6}、背景色 #[0-9A-F]{6}、サイズ \\d+")
                         .match(character->description)
                         .hasMatch(),
                 qPrintable(character->name + ": " + character->description));
        runCommand("xdotool", {"key", "Escape"});
        QVERIFY2(editor.seen([](const AccessibleTree &shown) {
            return shown.find("table", "文字表") == nullptr;
        }),
                 "the picker stayed");
        QVERIFY(editor.close());
    }

    // Tab goes round every control of the main window that takes the keyboard, each page at
    // the front in turn: none is left out or without a name, the keyboard goes as the eye
    // reads (down the window, along each line), and the screen shows where it is.
    void tabReachesEveryControlInReadingOrder() {
        WindowManager manager;
        SeenEditor editor(*bus);
        QVERIFY(editor.start());
        for (const char *tab : {"セル設定", "表設定", "設定", "一覧", "Help"}) {
            QVERIFY(editor.click("page tab", tab));
            const auto tree = editor.seenWithPage(tab);
            QVERIFY(tree);
            clickAt(editor.window, kLayoutCell);
            QVERIFY(editor.seen([](const AccessibleTree &shown) {
                return shown.focus() && shown.focus()->name == "表";
            }));
            // The stops from the grid round to it again, each with the window as it shows it.
            QList<AccessibleNode> stops;
            QList<QImage> shots;
            for (int i = 0; i < 60; ++i) {
                const auto at = editor.seen();
                QVERIFY(at && at->focus());
                if (i > 0 && at->focus()->path == stops.first().path)
                    break;
                stops.append(*at->focus());
                shots.append(editor.screenshot());
                editor.key("Tab");
                QVERIFY2(editor.seen([&](const AccessibleTree &shown) {
                    return shown.focus() && shown.focus()->path != stops.last().path;
                }),
                         qPrintable(stops.last().name + ": Tab went nowhere"));
            }
            QString said;
            for (const AccessibleNode &stop : stops)
                said += QStringLiteral("\n  %1 \"%2\" %3,%4 %5x%6")
                            .arg(stop.role, stop.name)
                            .arg(stop.rect.x())
                            .arg(stop.rect.y())
                            .arg(stop.rect.width())
                            .arg(stop.rect.height());

            QStringList faults;
            // Every control that takes the keyboard is a stop (a page tab through its bar).
            for (const AccessibleNode *node : tree->all("push button") + tree->all("text") +
                                                  tree->all("table") + tree->all("check box") +
                                                  tree->all("page tab list"))
                if (node->focusable && node->enabled && tree->windowOf(*node).role == "frame" &&
                    std::none_of(stops.begin(), stops.end(), [&](const AccessibleNode &stop) {
                        return stop.path == node->path;
                    }))
                    faults << node->role + " \"" + node->name + "\" never reached";
            for (qsizetype i = 0; i < stops.size(); ++i) {
                const AccessibleNode &stop = stops[i];
                if (stop.name.isEmpty())
                    faults << stop.role + " without a name";
                // The window as the next stop has the keyboard: this one looks otherwise.
                const QImage &next = shots[(i + 1) % shots.size()];
                if (shots[i].copy(stop.rect) == next.copy(stop.rect))
                    faults << stop.name + ": the focus does not show";
                if (i + 1 == stops.size())
                    break;
                // Down the window, or along the line (centres within half the lower one's
                // height): the next stop never lies wholly above, nor on the line to the left.
                const QRect from = stop.rect;
                const QRect to = stops[i + 1].rect;
                const bool oneLine = std::abs(to.center().y() - from.center().y()) <
                                     std::min(from.height(), to.height()) / 2;
                if (to.bottom() < from.top() || (oneLine && to.center().x() < from.center().x()))
                    faults << stop.name + " → " + stops[i + 1].name + " goes back";
            }
            QVERIFY2(faults.isEmpty(),
                     qPrintable(QString::fromUtf8(tab) + ": " + faults.join(", ") + said));
        }
        QVERIFY(editor.close());
    }

    // The table's menu from the keyboard alone: the menu key and Shift+F10 open it at the
    // current cell, the arrows go from entry to entry (each told to the reader as it takes the
    // focus, as a reader hears it: a popup menu is in no window), Return does the entry.
    void theTableMenuWorksFromTheKeyboard() {
        WindowManager manager;
        SeenEditor editor(*bus);
        QVERIFY(editor.start());
        QVERIFY(editor.program->listenForFocus());
        clickAt(editor.window, kLayoutCell);
        // The entry the reader was last told has the focus; empty if that is no menu entry.
        const auto entryTold = [&] {
            const auto told = editor.program->lastFocusTold();
            return told && told->role == "menu item" ? told->name : QString();
        };
        for (const char *keys : {"Menu", "shift+F10"}) {
            editor.key(keys);
            editor.key("Down");
            QVERIFY2(waitUntil([&] { return !entryTold().isEmpty(); }),
                     qPrintable(QString::fromUtf8(keys) + ": no menu entry told"));
            editor.key("Escape");
            QVERIFY2(waitUntil([&] { return entryTold().isEmpty(); }), "the menu kept the focus");
        }
        // Down to 行を挿入 (下), entry by entry.
        editor.key("Menu");
        QStringList reached;
        for (int i = 0; i < 20 && !reached.contains("行を挿入 (下)"); ++i) {
            editor.key("Down");
            QVERIFY2(waitUntil([&] {
                         const QString entry = entryTold();
                         return !entry.isEmpty() && (reached.isEmpty() || entry != reached.last());
                     }),
                     qPrintable("Down went nowhere after " + reached.join(", ")));
            reached << entryTold();
        }
        QVERIFY2(reached.contains("行を挿入 (下)"), qPrintable(reached.join(", ")));
        editor.key("Return");
        QVERIFY(
            editor.seen([](const AccessibleTree &tree) { return gridCells(tree) == QSize(4, 6); }));
        QVERIFY(editor.close());
    }

    // 表設定 used as a person would: 3 columns, 2 rows, a size; 設定 makes the table, which the
    // reader is told, and 書込保存 writes it into the selected key's file.
    void tableSetupMakesATableThatIsWritten() {
        WindowManager manager;
        SeenEditor editor(*bus);
        QVERIFY(editor.start());
        QVERIFY(editor.click("page tab", "表設定"));
        QVERIFY(editor.seenWithPage("表設定"));
        QVERIFY(editor.fill("列数", "3"));
        QVERIFY(editor.fill("行数", "2"));
        QVERIFY(editor.fill("列幅", "500"));
        QVERIFY(editor.fill("行幅", "300"));
        QVERIFY(editor.fill("文字サイズ", "12"));
        QVERIFY(editor.click("push button", "設定"));
        const auto made = editor.seen(
            [](const AccessibleTree &shown) { return gridCells(shown) == QSize(3, 2); });
        QVERIFY2(made, qPrintable(QStringLiteral("%1 x %2")
                                      .arg(gridCells(*editor.seen()).width())
                                      .arg(gridCells(*editor.seen()).height())));
        const auto cell = editor.program->cell(*made->find("table", "表"), 1, 2);
        QVERIFY(cell);
        QCOMPARE(cell->description, QStringLiteral("文字色 #000000、背景色 #FFFFFF、サイズ 12"));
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
    // selection; redo as Ctrl+Shift+Z. No key is ever ambiguous. The table's size is what
    // the reader is told of it.
    void tableKeysAsTyped() {
        WindowManager manager;
        SeenEditor editor(*bus);
        editor.keepErrors = true;
        QVERIFY(editor.start());
        QCOMPARE(gridCells(*editor.seen()), QSize(4, 5));
        clickAt(editor.window, kLayoutCell);
        // The grid's cells once the keys made them the expected ones (what they are after 10 s
        // otherwise).
        const auto cellsAfter = [&](const QString &keys, QSize expected) {
            editor.key(keys);
            QSize cells;
            editor.seen([&](const AccessibleTree &shown) {
                cells = gridCells(shown);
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
        SeenEditor editor(*bus);
        QVERIFY(editor.start());
        QVERIFY(editor.click("page tab", "表設定"));
        QVERIFY(editor.fill("列数", "3"));
        QVERIFY(editor.fill("行数", "100"));
        QVERIFY(editor.fill("行幅", "800"));
        QVERIFY(editor.click("push button", "設定"));
        QVERIFY(editor.seen(
            [](const AccessibleTree &shown) { return gridCells(shown) == QSize(3, 100); }));
        clickAt(editor.window, kLayoutCell);
        const auto shown = [&] {
            const auto tree = editor.seen();
            return tree ? selectionPixelsInView(editor.screenshot(), *tree) : 0;
        };
        QTRY_VERIFY2(shown() > 0, "the first cell's frame is not on screen");
        for (const auto &[keys, repeat] : {std::pair<QString, int>{"Down", 15},
                                           {"ctrl+End", 1},
                                           {"ctrl+Home", 1},
                                           {"Next", 3},
                                           {"End", 1}}) {
            // The keys were taken once the status bar names another current cell.
            const auto before = editor.seen();
            QVERIFY(before);
            const QString position = positionShown(*before);
            editor.key(keys, repeat);
            QVERIFY2(editor.seen([&](const AccessibleTree &tree) {
                return positionShown(tree) != position;
            }),
                     qPrintable(keys + ": the current cell did not move from " + position));
            QTRY_VERIFY2(shown() > 0, qPrintable(keys + ": the current cell is out of view"));
        }
        QVERIFY(editor.close());
    }

    // Two editors on one data folder: B writes keyStr3.txt after A read it; A's Ctrl+S asks
    // before B's work goes (キャンセル, the default, keeps it), then replaces it when told to.
    // What each read is what the reader finds in its grid: the file's cells and their look.
    void twoEditorsOneFile() {
        WindowManager manager;
        QTemporaryDir shared;
        const QString folder = shared.path() + "/";
        const QString file = folder + "keyStr3.txt";
        saveTextFile(file, {"縦,2,260,9", "横,2,520,9", "a,b", "c,d", "文字色", "2,1,&H0000FF",
                            "強調", "2,1,ボールド"});
        SeenEditor a(*bus);
        SeenEditor b(*bus);
        QVERIFY(a.start(folder));
        QVERIFY(b.start(folder));
        // Both have read the file before either writes it (the titles name it).
        for (SeenEditor *editor : {&a, &b}) {
            editor->clickOn(keyCell(2));
            editor->clickOn(kRead);
            editor->clickOn(kLayoutCell);
            QTRY_VERIFY(editor->title().startsWith(QStringLiteral("keyStr3.txt — ")));
            const auto tree = editor->seen(
                [](const AccessibleTree &shown) { return gridCells(shown) == QSize(2, 2); });
            QVERIFY(tree);
            const AccessibleNode &grid = *tree->find("table", "表");
            const QString plain = QStringLiteral("文字色 #000000、背景色 #FFFFFF、サイズ 9");
            const QList<std::pair<QString, QString>> expected{
                {"a", plain},
                {"b", QStringLiteral("文字色 #FF0000、背景色 #FFFFFF、サイズ 9、強調")},
                {"c", plain},
                {"d", plain}};
            for (int i = 0; i < 4; ++i) {
                const auto cell = editor->program->cell(grid, i / 2, i % 2);
                QVERIFY(cell);
                QCOMPARE((std::pair{cell->name, cell->description}), expected[i]);
            }
        }
        b.key("ctrl+shift+equal"); // a row inserted
        b.key("ctrl+s");
        QTRY_COMPARE_WITH_TIMEOUT(counts(file), QSize(2, 3), 5000);
        const QByteArray written = fixtureBytesOf(file);

        a.key("ctrl+space");
        a.key("ctrl+shift+equal"); // a column inserted
        const QString question =
            QStringLiteral("keyStr3.txt は読み込んだ後にほかのプログラムで変更されています。"
                           "上書きしますか");
        const auto askedOf = [&] {
            a.key("ctrl+s");
            return a.seen([&](const AccessibleTree &shown) {
                return shown.find("label", question) && shown.find("push button", "上書きする");
            });
        };
        auto asked = askedOf();
        QVERIFY2(asked, "no question");
        const AccessibleNode &label = *asked->find("label", question);
        QCOMPARE(asked->windowOf(label).name, QStringLiteral("確認"));
        // One line, as wide as it is: never broken before a lone character.
        const int lineHeight = asked->find("push button", "上書きする")->rect.height();
        QVERIFY2(label.rect.height() < lineHeight,
                 qPrintable(QString::number(label.rect.height())));
        runCommand("xdotool", {"key", "Return"}); // キャンセル
        QVERIFY(questionGone());
        QCOMPARE(fixtureBytesOf(file), written);

        asked = askedOf();
        QVERIFY2(asked, "no question the second time");
        const QPoint replace = asked->find("push button", "上書きする")->rect.center();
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
