// Start-up, the settings file and shutdown, through the real windows.
#include "char_picker_window.h"
#include "desktop.h"
#include "error_box.h"
#include "first_picture.h"
#include "fonts.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "key_file_panel.h"
#include "key_files.h"
#include "layout_printing.h"
#include "layout_tables.h"
#include "main_window.h"
#include "memo_lines.h"
#include "support/editor.h"
#include "support/error_boxes.h"
#ifdef Q_OS_UNIX
#include "support/file_size_limit.h"
#endif
#include "support/modal.h"
#include "system_colors.h"
#include "test_support.h"
#include "text_file.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <utility>

using namespace padwright;

namespace {

// Starts with a line break, so in the box it stands on a line of its own, after whatever full stop
// errorBoxText has put at the end of the message.
const QString kBackupNote =
    QStringLiteral("\n終了時に元のファイルを Pad_wrightPC.dat.bak として残します。");
// Sixteen lines, so a settings file written with them has its colour count at index 2, the colours
// at 3 to 18 and the memo's count at 19.
const QStringList kFirstColors = {
    "ColorA=FF9999", "ColorB=663399", "ColorC=CCFFFF", "ColorD=FFFFCC",
    "ColorE=660066", "ColorF=8080FF", "ColorG=CA5F53", "ColorH=FFCCCC",
    "ColorI=800000", "ColorJ=FF00FF", "ColorK=00FFFF", "ColorL=FFFF00",
    "ColorM=800080", "ColorN=000080", "ColorO=808000", "ColorP=FF0000",
};

// One string for a row, its cells joined by commas, so that a whole grid compares with a list such
// as kKeypadRows in one QCOMPARE.
QStringList keypadTexts(const GridModel &grid) {
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows << grid.rowText(r);
    return rows;
}

// Four cells in each row: the last one begins and ends with a comma because its outer two cells
// are empty.
const QStringList kKeypadRows = {"7,8,9,×", "4,5,6,BS", "1,2,3,CE", "0,.,-,ENT", ",←,→,"};

// Builds the settings file as the program reads it, by position: version, folder, then three
// blocks (colours, memo, character table), each led by its own line count. A block's place
// therefore depends on the counts before it: with one colour and one memo line the table's count
// is at index 6.
QStringList settingsLines(const QString &folder, const QStringList &colors, const QStringList &memo,
                          const QStringList &table) {
    QStringList s{"Ver1", folder, QString::number(colors.size())};
    s << colors << QString::number(memo.size()) << memo << QString::number(table.size()) << table;
    return s;
}

} // namespace

// Each test has a temporary folder and an Editor of its own, so no settings pass from one test to
// the next. The usual order is to put files in place, set up what answers the message boxes, call
// start(), check the windows, call stop() and then check what the close wrote.
class ShellStartupTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the colours are in place before an Editor
    // exists.
    void initTestCase() { installPaletteSystemColors(); }

    void firstStart() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();

        // The window's title and the application's title are two different texts; the error boxes
        // carry the second.
        QCOMPARE(editor.shownTitle(), QStringLiteral("「Pad_wright」for PC　Ver0.91"));
        QCOMPARE(applicationTitle(), QStringLiteral("Pad_wrightPC"));
        QCOMPARE(editor.find<QLineEdit>("dataFolderEdit")->text(),
                 QDir::toNativeSeparators(editor.paths().defaultDataFolder));
        QVERIFY(!editor.charPicker->isVisible());
        QCOMPARE(editor.charPicker->windowTitle(), QStringLiteral("文字選択"));

        // Both layouts are the default keypad.
        for (const Layout *layout : {&editor.layouts->mainDocument().layout(),
                                     &std::as_const(*editor.layouts).charTable()}) {
            QCOMPARE(layout->props, (TableProps{5, 4, 800, 800, 20, false}));
            QCOMPARE(keypadTexts(layout->grid), kKeypadRows);
            QCOMPARE(layout->attrs[1][4].backColor, 0xDDDDDD);
        }
        // The layout grid is fitted to its cells at start (the picker's grid when it opens).
        QCOMPARE(editor.find<GridWidget>("layoutGrid")->size(), QSize(251, 313));
        QCOMPARE(editor.find<GridWidget>("layoutGrid")->pos(), QPoint(3, 3));

        auto *keys = editor.find<GridWidget>("keyPanel");
        QCOMPARE(keys->model().rowText(3), QStringLiteral("0,Num,Str"));
        QCOMPARE(editor.mainWindow->customColors(), kFirstColors);
        QCOMPARE(editor.find<QTabWidget>("toolPages")->currentIndex(), 0);
        QCOMPARE(editor.find<QTabWidget>("helpPages")->currentIndex(), 2);
        QCOMPARE(editor.find<QPlainTextEdit>("memo")->toPlainText(),
                 QStringLiteral("メモに使えます、好きに使\nって下さい。"));

        // The memo is saved by the lines it is displayed in, and where those break depends on the
        // font. So the test joins them to check the text and reuses the same lines for the
        // expected file, rather than fixing the breaks here.
        const QStringList memo = memoDisplayedLines(editor.find<QPlainTextEdit>("memo"));
        QCOMPARE(memo.join(QString()), QStringLiteral("メモに使えます、好きに使って下さい。"));
        // The close writes the settings file, so this has to come before the file is read below.
        editor.stop();

        // What a user who changed nothing finds in the settings file.
        const QStringList expected =
            settingsLines(QDir::toNativeSeparators(editor.paths().defaultDataFolder), kFirstColors,
                          memo, fixtureUtf8Lines("default_keypad_written.utf8.txt"));
        QCOMPARE(loadTextFile(editor.paths().settingsFile), expected);
        // Equal lines do not prove equal files: the bytes settle the encoding and the line ends
        // too.
        QCOMPARE(fixtureBytesOf(editor.paths().settingsFile), encodeTextLines(expected));
    }

    void secondStartRestoresTheState() {
        QTemporaryDir dir;
        {
            // No stop() in this block: the editor's end at the closing brace closes it and writes
            // the settings, which must be on disk before the second one starts.
            Editor first(dir.path());
            first.start();
            first.find<QPlainTextEdit>("memo")->setPlainText("one\ntwo\nthree");
            // customColors() hands out the window's own list, so this changes what the close will
            // save. The table's cell is changed in the same way below.
            first.mainWindow->customColors()[0] = "ColorA=123456";
            first.layouts->charTable().grid.setCell(0, 0, "七");
            QVERIFY(QDir().mkpath(dir.path() + "/elsewhere"));
            // An empty file will do. Opening it for writing creates it, and the temporary QFile
            // closes it again at the end of the statement.
            QFile(dir.path() + "/elsewhere/keyNum.txt").open(QIODevice::WriteOnly);
            first.part<KeyFilePanel>()->setDataFolder(dir.path() + "/elsewhere/");
        }
        Editor second(dir.path());
        second.start();
        QCOMPARE(second.find<QLineEdit>("dataFolderEdit")->text(),
                 QDir::toNativeSeparators(dir.path() + "/elsewhere/"));
        QCOMPARE(second.mainWindow->customColors().first(), QStringLiteral("ColorA=123456"));
        QCOMPARE(second.find<QPlainTextEdit>("memo")->toPlainText(),
                 QStringLiteral("one\ntwo\nthree"));
        QCOMPARE(second.layouts->charTable().grid.cell(0, 0), QStringLiteral("七"));
        // The main layout still comes from the start-up key file's place, not the stored folder.
        QCOMPARE(second.layouts->mainDocument().layout().grid.cell(0, 0), QStringLiteral("7"));
        // The marks follow the stored folder.
        QVERIFY(second.part<KeyFilePanel>()->marks()[10]);
        // Mark 10 belongs to keyNum.txt, which was put in the stored folder; mark 0 stands for
        // another file, which was not.
        QVERIFY(!second.part<KeyFilePanel>()->marks()[0]);
    }

    // The folder beside the program takes no writes any more: its settings file is still read,
    // the first start says where the settings go instead, and each start reads the newer copy.
    void settingsBesideAReadOnlyProgramFolder() {
        QTemporaryDir dir;
        // Filled by position, so the order matters: the settings file to be written lies in
        // config, the copy beside the program in app. The app folder is not write-protected on
        // disk here; that it gets no writes is checked by comparing its copy after the first run.
        const ShellPaths paths{dir.path() + "/config/Pad_wrightPC.dat", dir.path() + "/Orbisant/",
                               dir.path() + "/Orbisant/keyStr.txt",     dir.path() + "/state/",
                               dir.path() + "/app/Pad_wrightPC.dat",    true};
        for (const char *folder : {"/config", "/app", "/Orbisant"})
            QVERIFY(QDir().mkpath(dir.path() + folder));
        // The copies differ in their memo alone, so the memo shown after a start tells which of
        // the two was read.
        const auto settingsWithMemo = [&](const QString &memo) {
            return settingsLines(paths.defaultDataFolder, kFirstColors, {memo},
                                 defaultLayoutLines());
        };
        saveTextFile(paths.otherSettingsFile, settingsWithMemo("beside the program"));
        QStringList told;
        // One whole run of the program: start, note the memo as it was read, put in a new one if
        // given, and close. The editor ends when the lambda returns, and that close writes the
        // settings file.
        const auto startAndRead = [&](const QString &newMemo = QString()) {
            // Set up before start(), because the box can come up while start() is still running.
            // The QPointer turns null if the timer is already gone, which makes the delete below
            // harmless.
            const QPointer<QTimer> watch = whenBoxNamed("SettingsMovedBox", [&](QWidget *box) {
                told << static_cast<QMessageBox *>(box)->text();
                static_cast<QMessageBox *>(box)->accept();
            });
            // A start that shows no such box leaves the timer waiting, with a reference to told;
            // the guard ends it. Declared before the editor, it is destroyed after it, so the
            // watch lasts through the close as well.
            const auto stopWatching = qScopeGuard([&] { delete watch.data(); });
            Editor editor(paths);
            editor.start();
            const QString memo = editor.find<QPlainTextEdit>("memo")->toPlainText();
            if (!newMemo.isEmpty())
                editor.find<QPlainTextEdit>("memo")->setPlainText(newMemo);
            return memo;
        };
        // With no file in config yet, the copy beside the program is read; the close then writes
        // "changed" to config.
        QCOMPARE(startAndRead("changed"), QStringLiteral("beside the program"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(paths.settingsFile), qPrintable(told[0]));
        QVERIFY(loadTextFile(paths.settingsFile).contains(QStringLiteral("changed")));
        QCOMPARE(loadTextFile(paths.otherSettingsFile), settingsWithMemo("beside the program"));
        // Now both copies exist, and the one in config was written later, so it wins.
        QCOMPARE(startAndRead(), QStringLiteral("changed"));
        QCOMPARE(told.size(), 1); // said once
        // The copy beside the program written since (the folder writable for a while): newer.
        saveTextFile(paths.otherSettingsFile, settingsWithMemo("newer beside"));
        // The two files are written within moments of each other, which a coarse file clock may
        // not tell apart. A time 60 seconds ahead makes this one clearly the newer.
        QFile other(paths.otherSettingsFile);
        QVERIFY(other.open(QIODevice::ReadWrite));
        QVERIFY(other.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                  QFileDevice::FileModificationTime));
        other.close();
        QCOMPARE(startAndRead(), QStringLiteral("newer beside"));
    }

    void firstLineIsNotExamined() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        QStringList s =
            settingsLines("/some/where/", {"ColorA=000000"}, {"memo"}, defaultLayoutLines());
        // Just the version line differs from a normal file. What follows is still read by its
        // position, and the close writes the version line anew as Ver1.
        s[0] = QStringLiteral("Version 7");
        saveTextFile(editor.paths().settingsFile, s);
        editor.start();
        QCOMPARE(editor.find<QLineEdit>("dataFolderEdit")->text(),
                 QDir::toNativeSeparators(QStringLiteral("/some/where/")));
        // The stored list replaces the sixteen first colours; it is not merged into them.
        QCOMPARE(editor.mainWindow->customColors(), QStringList{"ColorA=000000"});
        QCOMPARE(editor.find<QPlainTextEdit>("memo")->toPlainText(), QStringLiteral("memo"));
        editor.stop();
        QCOMPARE(loadTextFile(editor.paths().settingsFile).first(), QStringLiteral("Ver1"));
    }

    void emptiedMemoIsSavedWithCountZero() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        editor.find<QPlainTextEdit>("memo")->clear();
        editor.stop();
        const QStringList s = loadTextFile(editor.paths().settingsFile);
        // Index 0 is the version, 1 the folder, 2 the colour count and 3 to 18 the sixteen
        // colours, so the memo's count is at 19. An empty memo adds no line after it, not even a
        // blank one, which puts the table's count right behind, at 20.
        QCOMPARE(s[19], QStringLiteral("0"));
        QCOMPARE(s[20], QStringLiteral("49"));
    }

    void startupKeyFileIsTheMainLayout() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        // The key file's folder has to exist before the file can be saved in it.
        QVERIFY(QDir().mkpath(dir.path() + "/Orbisant"));
        saveTextFile(editor.paths().startupKeyFile, {"縦,1,260,9", "横,2,520,9", "a,b"});
        editor.start();
        // The first line gives one row and 260, the second two columns and 520; the 9 stands in
        // both lines but once in the props.
        QCOMPARE(editor.layouts->mainDocument().layout().props,
                 (TableProps{1, 2, 260, 520, 9, false}));
        QCOMPARE(editor.layouts->mainDocument().layout().grid.rowText(0), QStringLiteral("a,b"));
        // The key file sets the main layout alone: the character table keeps the five rows of the
        // default keypad.
        QCOMPARE(editor.layouts->charTable().props.rowCount, 5);
        // Shown whole from the start: two columns of 40 and a row of 20 pixels, with their lines.
        QCOMPARE(editor.find<GridWidget>("layoutGrid")->size(), QSize(85, 24));
        // The function agrees with the fixed numbers: 2 × (40 + 1) + 3 = 85 across and 1 × (20 +
        // 1) + 3 = 24 down. The keypad's 251 comes out the same way, as 4 × (61 + 1) + 3.
        QCOMPARE(editor.find<GridWidget>("layoutGrid")->size(),
                 gridExtent(editor.layouts->mainDocument().layout().grid));
    }

    // A settings file that is too short or has a bad count: what was applied stays, neither
    // layout is read, the window still opens.
    void badSettingsFiles_data() {
        // The first column is the broken file; the other four are what must be seen after the
        // start. The rows below have to give their values in this order.
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("colors");
        QTest::addColumn<QString>("memo");
        const QString design = QStringLiteral("メモに使えます、好きに使\nって下さい。");
        // The count at index 2 promises sixteen colours, but the list ends after index 4, so the
        // third colour asks for index 5. The two already read have replaced the first colours, and
        // the memo is not reached.
        QTest::newRow("too short for its colours")
            << QStringList{"Ver1", "/stored/", "16", "ColorA=111111", "ColorB=222222"}
            << "リストのインデックスが範囲を超えています (5)"
            << "/stored/" << QStringList{"ColorA=111111", "ColorB=222222"} << design;
        // One colour at index 3, the memo's count of 3 at index 4, then m1 and m2 at 5 and 6. The
        // third memo line would be index 7, one past the end; the two before it are shown.
        QTest::newRow("too short for its memo")
            << QStringList{"Ver1", "/stored/", "1", "ColorA=111111", "3", "m1", "m2"}
            << "リストのインデックスが範囲を超えています (7)"
            << "/stored/" << QStringList{"ColorA=111111"} << "m1\nm2";
        // The folder is applied before the count is read. The first colours survive, so the list
        // must not be emptied until its count has proved to be a number.
        QTest::newRow("count not an integer")
            << QStringList{"Ver1", "/stored/", "x"} << "''x'' は整数ではありません"
            << "/stored/" << kFirstColors << design;
        // The list has index 0 alone, so the very first value wanted fails. The empty folder in
        // this row means that the default one stays.
        QTest::newRow("no data folder line")
            << QStringList{"Ver1"} << "リストのインデックスが範囲を超えています (1)"
            << "" << kFirstColors << design;
    }
    void badSettingsFiles() {
        QFETCH(QStringList, settings);
        QFETCH(QString, message);
        QFETCH(QString, folder);
        QFETCH(QStringList, colors);
        QFETCH(QString, memo);
        QTemporaryDir dir;
        Editor editor(dir.path());
        saveTextFile(editor.paths().settingsFile, settings);
        // Created before start() so that it is there for a box raised during the start.
        ErrorBoxes boxes;
        editor.start();
        // Keeps the event loop running and tries again until the box has come, since it may appear
        // after start() has returned.
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("Pad_wrightPC"));
        // The message passes through errorBoxText first: one ending in "(5)" stays as it is, one
        // ending in ません gets a full stop. The note is joined on after that.
        QCOMPARE(boxes.boxes[0].text, errorBoxText(message) + kBackupNote);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(editor.mainWindow->isVisible());
        QCOMPARE(
            editor.find<QLineEdit>("dataFolderEdit")->text(),
            QDir::toNativeSeparators(folder.isEmpty() ? editor.paths().defaultDataFolder : folder));
        QCOMPARE(editor.mainWindow->customColors(), colors);
        QCOMPARE(editor.find<QPlainTextEdit>("memo")->toPlainText(), memo);
        // Neither layout was read: design grids, zero table values, the creation reset only.
        QCOMPARE(editor.layouts->charTable().props, TableProps{});
        QCOMPARE(editor.layouts->charTable().grid.rowCount(), 5);
        QCOMPARE(editor.layouts->charTable().attrs[0][0], CellAttr{});
        QCOMPARE(editor.layouts->mainDocument().layout().props, TableProps{});
        // A 7 here would mean that the default keypad had been loaded in spite of the error.
        QCOMPARE(editor.layouts->mainDocument().layout().grid.cell(0, 0), QString());
        QCOMPARE(editor.layouts->mainDocument().layout().attrs[0][0],
                 (CellAttr{0, 0xFFFFFF, 18, false}));
        // The empty design grid (5 x 5 cells of 64 x 24) is fitted all the same.
        QCOMPARE(editor.find<GridWidget>("layoutGrid")->size(), QSize(328, 128));

        // The file that could not be read is kept beside the new one.
        const QByteArray oldBytes = fixtureBytesOf(editor.paths().settingsFile);
        // The old bytes had to be taken before this, as the close puts a new file in the same
        // place.
        editor.stop();
        QCOMPARE(fixtureBytesOf(editor.paths().settingsFile + ".bak"), oldBytes);
        QCOMPARE(loadTextFile(editor.paths().settingsFile).first(), QStringLiteral("Ver1"));
    }

    // A backup from an earlier run is replaced; a file read cleanly makes none.
    void backupReplacesTheOlderOneAndOnlyAfterAnError() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        const QString backup = editor.paths().settingsFile + ".bak";
        QFile older(backup);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older backup");
        older.close();
        // The colours are sound; the memo's count at index 4, "1x", is what cannot be read.
        saveTextFile(editor.paths().settingsFile, {"Ver1", "/stored/", "1", "ColorA=1", "1x"});
        const QByteArray oldBytes = fixtureBytesOf(editor.paths().settingsFile);
        ErrorBoxes boxes;
        editor.start();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("''1x'' は整数ではありません.") + kBackupNote);
        editor.stop();
        // The file that failed has taken the place of the text "older backup".
        QCOMPARE(fixtureBytesOf(backup), oldBytes);

        Editor again(dir.path());
        again.start();
        // That no box comes cannot be waited for with a retry, so a late one is given 50
        // milliseconds to show itself.
        QTest::qWait(50);
        QCOMPARE(boxes.boxes.size(), 1); // the file written at the first close reads cleanly
        again.stop();
        QCOMPARE(fixtureBytesOf(backup), oldBytes);
    }

    void characterTableCountZero() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        // The file ends with a table count of 0 and no lines after it. The counts themselves are
        // good, so colours and memo are applied.
        saveTextFile(editor.paths().settingsFile,
                     settingsLines("/stored/", {}, {"memo"}, QStringList{}));
        ErrorBoxes boxes;
        editor.start();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        // The index is 0 because it counts within the table's own lines, not within the file as in
        // the other short files: the empty table already lacks its first line.
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("リストのインデックスが範囲を超えています (0)") + kBackupNote);
        // The error ends the reading before the main layout's turn, even though nothing is wrong
        // with that one.
        QCOMPARE(editor.layouts->mainDocument().layout().props, TableProps{});
        QCOMPARE(editor.find<QPlainTextEdit>("memo")->toPlainText(), QStringLiteral("memo"));
    }

    void unreadableStartupKeyFile() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        // A folder in the key file's place exists but cannot be opened as a file.
        QVERIFY(QDir().mkpath(editor.paths().startupKeyFile));
        ErrorBoxes boxes;
        editor.start();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        // Compared by its beginning alone, so the test does not depend on what the message says
        // after this sentence.
        QVERIFY2(boxes.boxes[0].text.startsWith(
                     QStringLiteral("ファイル %1 は開けません。")
                         .arg(QDir::toNativeSeparators(editor.paths().startupKeyFile))),
                 qPrintable(boxes.boxes[0].text));
        // The character table was read; the main layout was not.
        QCOMPARE(editor.layouts->charTable().props.rowCount, 5);
        QCOMPARE(editor.layouts->mainDocument().layout().props, TableProps{});
    }

#ifdef Q_OS_UNIX // a full disk, made by the file size limit (see tests/CMakeLists.txt)
    // The disk fills up while the settings file is written at the close: the box, then the
    // question. キャンセル keeps the window and the memo, so closing again once there is room
    // writes them; 書き込まずに終了 ends with the old file as it was.
    void settingsThatCannotBeWrittenKeepTheWindow_data() {
        QTest::addColumn<bool>("endWithout");
        QTest::newRow("stay, make room, close again") << false;
        QTest::newRow("end without writing") << true;
    }
    void settingsThatCannotBeWrittenKeepTheWindow() {
        QFETCH(bool, endWithout);
        QTemporaryDir dir;
        Editor editor(dir.path());
        // A complete, readable file, so that the one error box counted below can come from the
        // writing alone.
        const QStringList old =
            settingsLines("/stored/", kFirstColors, {"memo"}, defaultLayoutLines());
        saveTextFile(editor.paths().settingsFile, old);
        const QByteArray oldBytes = fixtureBytesOf(editor.paths().settingsFile);
        editor.start();
        editor.find<QPlainTextEdit>("memo")->setPlainText("changed");

        // Set after the start, so that it affects the close and not the files written before. The
        // sixteen colour lines alone have 208 characters, well past 100, so the new settings
        // cannot be written whole.
        FileSizeLimit limit(100);
        // Without the limit the close would succeed and no question would be asked.
        QVERIFY(limit.isSet());
        ErrorBoxes boxes;
        QString asked;
        // The answer has to be arranged before close(), which does not return until the question
        // is answered.
        whenBoxNamed("CloseWithoutSettingsQuestion", [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            asked = box->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("確認"));
            // Cancel is the default, so a careless Enter keeps the window and its unsaved memo.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
            QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("書き込まずに終了"));
            box->button(endWithout ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        });
        // close() returns false when the window refuses to close, which is what キャンセル leads to.
        const bool closed = editor.mainWindow->close();
        // Lifted at once, so that later writes, the second close among them, have room again.
        limit.lift();

        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes[0].text.startsWith(
            QStringLiteral("ファイル \"%1\" に書き込めません。")
                .arg(QDir::toNativeSeparators(editor.paths().settingsFile))));
        QCOMPARE(asked, QStringLiteral("設定ファイルを書き込めませんでした。メモと文字表の変更は"
                                       "失われます。書き込まずに終了しますか"));
        // The failed write has not damaged the old file, whichever answer was given.
        QCOMPARE(fixtureBytesOf(editor.paths().settingsFile), oldBytes);
        QCOMPARE(closed, endWithout);
        QCOMPARE(editor.mainWindow->isVisible(), !endWithout);
        editor.stop(); // the second close, with room: written unless the user ended without
        // Still the one box from the first close: the second raised no error.
        QCOMPARE(boxes.boxes.size(), 1);
        if (endWithout) {
            QCOMPARE(fixtureBytesOf(editor.paths().settingsFile), oldBytes);
        } else {
            Editor again(dir.path());
            again.start();
            QCOMPARE(again.find<QPlainTextEdit>("memo")->toPlainText(), QStringLiteral("changed"));
            again.stop();
        }
    }
#endif

    // Only the backup is left (a close ended between keeping the old file and writing the new):
    // the next start reads the backup and says so; its close writes the settings file again.
    void onlyTheBackupLeftIsRead() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        const QString backup = editor.paths().settingsFile + ".bak";
        // Saved under the backup's name, with no settings file beside it.
        saveTextFile(backup,
                     settingsLines("/stored/", kFirstColors, {"kept memo"}, defaultLayoutLines()));
        const QByteArray backupBytes = fixtureBytesOf(backup);
        QString told;
        // This box comes up within start() and is answered there, which is why the text can be
        // checked right afterwards without waiting.
        whenBoxNamed("SettingsFromBackupBox", [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            told = box->text();
            QCOMPARE(box->icon(), QMessageBox::Information);
            box->button(QMessageBox::Ok)->click();
        });
        ErrorBoxes boxes;
        editor.start();
        QCOMPARE(told, QStringLiteral("Pad_wrightPC.dat がありません。Pad_wrightPC.dat.bak から"
                                      "設定を読み込みます。"));
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(editor.find<QPlainTextEdit>("memo")->toPlainText(), QStringLiteral("kept memo"));
        QCOMPARE(editor.find<QLineEdit>("dataFolderEdit")->text(),
                 QDir::toNativeSeparators(QStringLiteral("/stored/")));
        editor.stop();
        // The close has written a settings file again, and the backup it was read from stays as it
        // was: a clean read gives no reason to replace it.
        QVERIFY(QFileInfo(editor.paths().settingsFile).isFile());
        QCOMPARE(fixtureBytesOf(backup), backupBytes);
    }

    // The last character decides. A letter or kana gets an ASCII full stop, even after Japanese
    // text; a stop, a question mark, a bracket, a space or no text at all gets nothing.
    void errorBoxAppendsAFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ends in a letter") << "abc"
                                          << "abc.";
        QTest::newRow("ends in kana") << "ありません"
                                      << "ありません.";
        QTest::newRow("ends in a full stop") << "abc."
                                             << "abc.";
        // The list index messages end this way, as in "(5)", and so are shown without a full stop.
        QTest::newRow("ends in a bracket") << "(0)"
                                           << "(0)";
        // The ideographic full stop in the middle plays no part; the space at the end does.
        QTest::newRow("ends in a space") << "開けません。 x "
                                         << "開けません。 x ";
        // A sentence that already ends gets no second stop.
        QTest::newRow("ends in an ideographic full stop") << "読み取り専用です。"
                                                          << "読み取り専用です。";
        QTest::newRow("ends in a full-width question mark") << "いいですか？"
                                                            << "いいですか？";
        // There is no last character to look at, and the text must stay empty.
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorBoxAppendsAFullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(padwright::errorBoxText(message), shown);
    }

    void settingsFileReplacedByAFolder() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        // mkpath makes a folder under the settings file's own name, so the path exists but can be
        // neither read nor written as a file.
        QVERIFY(QDir().mkpath(editor.paths().settingsFile));
        ErrorBoxes boxes;
        bool asked = false; // (answered however the test ends, so that its close ends too)
        whenBoxNamed("CloseWithoutSettingsQuestion", [&](QWidget *box) {
            asked = true;
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        });
        editor.start();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.startsWith(
                     QStringLiteral("ファイル %1 は開けません。")
                         .arg(QDir::toNativeSeparators(editor.paths().settingsFile))),
                 qPrintable(boxes.boxes[0].text));
        // The close fails to write, which brings the second error box, and then asks; the OK
        // arranged above lets it end.
        editor.stop();
        QVERIFY(asked);
        QCOMPARE(boxes.boxes.size(), 2);
        QVERIFY(boxes.boxes[1].text.startsWith(
            QStringLiteral("ファイル \"%1\" に書き込めません。")
                .arg(QDir::toNativeSeparators(editor.paths().settingsFile))));
        // The folder is left in its place, neither replaced by a file nor moved aside as a backup.
        QVERIFY(QFileInfo(editor.paths().settingsFile).isDir());
    }

    // One Japanese face for the program's own texts and Qt's, so that what is placed side by
    // side fits under any locale: the data folder's label ends before 選択, the edit mode's
    // heading inside its frame.
    void oneFaceAndTextsThatFit() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        // QFontInfo tells the face really in use, where QFont would merely repeat the one asked
        // for.
        QCOMPARE(QFontInfo(editor.mainWindow->font()).family(), japaneseFace());
        QCOMPARE(QFontInfo(QApplication::font()).family(), japaneseFace());
        auto *label = editor.find<QLabel>("dataFolderLabel");
        QVERIFY2(label->x() + label->sizeHint().width() <=
                     editor.find<QWidget>("chooseFolderButton")->x(),
                 qPrintable(QString::number(label->sizeHint().width())));
        // The size hint is what the text needs, so a heading too long for its frame fails here
        // even if the label itself was given less room. Both positions are taken relative to the
        // parent, so heading and frame are compared as siblings.
        auto *heading = editor.find<QLabel>("charTableHeading");
        const QRect frame = editor.find<QWidget>("charTableFrame")->geometry();
        QVERIFY(frame.contains(QRect(heading->pos(), heading->sizeHint())));
    }

    void resizingKeepsTheToolPanelWidth() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        QCOMPARE(editor.mainWindow->size(), QSize(875, 626));
        auto *panel2 = editor.find<QWidget>("toolPanel");
        auto *pages = editor.find<QTabWidget>("toolPages");
        // The layout area's 602 and the panel's 273 make up the window's width of 875.
        QCOMPARE(panel2->geometry(), QRect(602, 0, 273, 595));
        QCOMPARE(editor.find<QWidget>("layoutArea")->size(), QSize(602, 595));
        QCOMPARE(pages->geometry(), QRect(17, 176, 249, 413));
        // 225 pixels wider and 74 higher. The width goes to the layout area, 602 + 225 = 827, and
        // the height to the tool pages, 413 + 74 = 487.
        editor.mainWindow->resize(1100, 700);
        // The new geometry may need a turn of the event loop, so the first check after resizing
        // retries.
        QTRY_COMPARE(panel2->width(), 273);
        QCOMPARE(editor.find<QWidget>("layoutArea")->width(), 1100 - 273);
        QCOMPARE(pages->geometry(), QRect(17, 176, 249, 413 + 74));
    }

    void noControlHasATooltip() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        // findChildren goes down through all levels and also returns hidden widgets, so pages that
        // are not in front are checked too.
        for (const QWidget *widget : editor.mainWindow->findChildren<QWidget *>())
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }

    // Work left for after the first picture runs once, when the window has painted; asked for
    // once the window is out, at the next turn of the event loop.
    void workWaitsForTheFirstPicture() {
        // Asks for the work in its show event, before anything is painted, and notes at each run
        // how many paints there had been. The list's length is thus the number of runs, and its
        // first value shows whether the picture came first.
        struct Window : QWidget {
            int paints = 0;
            std::vector<int> paintsAtWork;
            void showEvent(QShowEvent *) override {
                afterFirstPicture(*this, [this] { paintsAtWork.push_back(paints); });
            }
            void paintEvent(QPaintEvent *) override { ++paints; }
        } window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.paintsAtWork.size(), size_t(1));
        // A 0 here would mean that the work ran before the window had painted.
        QCOMPARE_GE(window.paintsAtWork[0], 1);

        window.repaint(); // later pictures run nothing more
        QTest::qWait(20);
        QCOMPARE(window.paintsAtWork.size(), size_t(1));

        // The window has painted already, so no further paint is needed; still, the call must
        // return before the work runs, which the check right after it proves.
        bool ran = false;
        afterFirstPicture(window, [&ran] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }
};

// Supplies main() with a QApplication made before the test object. The generated file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ShellStartupTest)
#include "tst_shell_startup.moc"
