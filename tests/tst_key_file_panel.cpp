// Reading and writing key files and choosing the data folder, through the main window.
#include "error.h"
#include "file_system.h"
#include "folder_chooser.h"
#include "grid_widget.h"
#include "hints.h"
#include "key_file_panel.h"
#include "key_files.h"
#include "layout_printing.h"
#include "layout_tables.h"
#include "main_window.h"
#include "settings_file.h"
#include "status_bar.h"
#include "support/editor.h"
#include "support/error_boxes.h"
#ifdef Q_OS_UNIX
#include "support/file_size_limit.h"
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include "support/layout_lines.h"
#include "support/modal.h"
#include "support/question.h"
#include "system_colors.h"
#include "test_support.h"
#include "text_file.h"
#include "virtual_store.h"

#include <QAbstractButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <optional>

using namespace padwright;

namespace {

struct Session {
    QTemporaryDir dir;
    Editor editor{dir.path()};
    QString folder;

    Session() {
        folder = editor.paths().defaultDataFolder;
        QDir().mkpath(folder);
        editor.start();
    }
    const Layout &main() { return editor.layouts->mainDocument().layout(); }
    KeyFilePanel &panel() { return *editor.part<KeyFilePanel>(); }
    GridWidget *keys() { return editor.find<GridWidget>("keyPanel"); }
    void selectKey(int index) {
        QTest::mouseClick(keys()->viewport(), Qt::LeftButton, {},
                          keys()->visualCellRect(index % 3, index / 3).center());
    }
    void click(const char *name) {
        QTest::mouseClick(editor.find<QPushButton>(name), Qt::LeftButton);
    }
    QString file(const char *name) const { return folder + QString::fromLatin1(name); }
    // The table read from keyStr5.txt ("five" in its first cell), then that cell "edited".
    void readKeyFiveAndEdit() {
        saveTextFile(file("keyStr5.txt"), {"x,1,90,30", "y,1,60,30", "five"});
        selectKey(4);
        click("readKeyButton");
        editor.change([](Layout &l) { l.grid.setCell(0, 0, "edited"); });
    }
};

// Puts the bytes in the file just as given, replacing what was there, so that the test itself
// decides on the encoding and the line ends. The file is flushed and closed when the function
// returns.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers the overwrite question with a key or a button, checking what it asks.
void answerOverwrite(const QString &text, const std::function<void(QMessageBox *)> &answer) {
    // The answer has to be arranged before the click that opens the box, since that click does not
    // return while the box is open. The lambda runs after this function has returned, so it holds
    // copies of text and answer.
    whenModal([text, answer](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("確認"));
        QCOMPARE(box->text(), text);
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        // Cancel is the default button, so Enter pressed without reading the question leaves the
        // file alone.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
        answer(box);
    });
}

// Chooses a folder in the folder chooser once it opens: "Choose" with nothing typed takes the
// folder shown.
void chooseInFolderDialog(const QString &folder) {
    whenModal([folder](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        dialog->setDirectory(folder);
        // accept() is protected in QFileDialog but is a slot, so it can still be called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

class KeyFilePanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    void keysNameTheirFiles_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::newRow("1") << 0 << "keyStr1.txt";
        QTest::newRow("0") << 9 << "keyStr0.txt";
        QTest::newRow("Num") << 10 << "keyNum.txt";
        QTest::newRow("Str") << 11 << "keyStr.txt";
    }
    void keysNameTheirFiles() {
        QFETCH(int, index);
        QFETCH(QString, file);
        Session s;
        s.selectKey(index);
        QCOMPARE(s.panel().selectedKeyFile(), QDir::toNativeSeparators(s.folder + file));
    }

    void readingAKeyWithoutAFile() {
        Session s;
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "kept"); });
        s.editor.change([](Layout &l) { l.attrs[0][0].backColor = 0x123456; });
        s.editor.change([](Layout &l) { l.grid.setColWidth(0, 100); }); // not yet fitted
        saveTextFile(s.file("keyStr5.txt"), {"x"});                     // appears after the start
        ErrorBoxes boxes;
        s.selectKey(0);
        s.click("readKeyButton");
        QCOMPARE(s.main().grid.cell(0, 0), QStringLiteral("kept"));
        QCOMPARE(s.main().attrs[0][0].backColor, 0x123456);
        QCOMPARE(s.editor.find<GridWidget>("layoutGrid")->size(), gridExtent(s.main().grid));
        QVERIFY(s.panel().marks()[4]);
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint),
                 QStringLiteral("keyStr1.txt はありません"));
    }

    // A file whose last line was cut short is read as it says, and the status bar says so.
    void aFileCutShortIsReadAndToldSo() {
        Session s;
        QFile file(s.file("keyStr2.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x,2,90,30\r\ny,2,60,30\r\na,b\r\nc,1");
        file.close();
        ErrorBoxes boxes;
        s.selectKey(1);
        s.click("readKeyButton");
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(s.main().grid.cell(1, 1), QStringLiteral("1"));
        QCOMPARE(s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint),
                 QStringLiteral("keyStr2.txt の最後の行が改行で終わっていません。書き込みが途中で"
                                "切れたファイルのようです。最後の値を確かめてください"));
    }

    void writingANewFile() {
        Session s;
        s.selectKey(1);
        s.click("writeKeyButton");
        // Exactly what the layout tool writes for the default keypad.
        QCOMPARE(fixtureBytesOf(s.file("keyStr2.txt")),
                 fixtureBytes("default_keypad_written.cp932.txt"));
        QVERIFY(s.panel().marks()[1]);
        const QRect cell = s.keys()->visualCellRect(1, 0);
        QCOMPARE(s.keys()->viewport()->grab().toImage().pixel(cell.topLeft() + QPoint(4, 4)),
                 qRgb(0xCC, 0xFF, 0xCC));
    }

    // The table belongs to keyStr5.txt; 書込保存 into key 1, which has no file yet, asks first,
    // naming both (キャンセル the default); a table written to its own key asks nothing new.
    void writingAnotherKeysNewFileAsks_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("キャンセル (Enter, the default)") << "enter";
        QTest::newRow("書き込む") << "ok";
    }
    void writingAnotherKeysNewFileAsks() {
        QFETCH(QString, answer);
        Session s;
        s.readKeyFiveAndEdit();
        answerOverwrite(QStringLiteral("表は keyStr5.txt のものです。keyStr1.txt に書き込みますか"),
                        [answer](QMessageBox *box) {
                            QCOMPARE(box->button(QMessageBox::Ok)->text(),
                                     QStringLiteral("書き込む"));
                            if (answer == "ok")
                                box->button(QMessageBox::Ok)->click();
                            else
                                QTest::keyClick(box, Qt::Key_Return);
                        });
        s.selectKey(0);
        s.click("writeKeyButton");
        QCOMPARE(QFileInfo::exists(s.file("keyStr1.txt")), answer == "ok");
        // Its own key (the one it now belongs to when it went into keyStr1.txt): the usual
        // question only.
        answerOverwrite(answer == "ok" ? QStringLiteral("keyStr5.txt を上書きしてもいいですか\n"
                                                        "表は keyStr1.txt に書き込んだものです。")
                                       : QStringLiteral("keyStr5.txt を上書きしてもいいですか"),
                        [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
        s.selectKey(4);
        s.click("writeKeyButton");
        QCOMPARE(loadTextFile(s.file("keyStr5.txt")).value(2), QStringLiteral("edited"));
    }

    // Closing with unwritten changes to a key file's table: 書き込んで閉じる writes it as Ctrl+S
    // does and closes; 破棄 closes; キャンセル, the default, keeps the window. A table without
    // a file is only asked whether to throw the changes away.
    void closingWithChangesOffersToWrite_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("inTheFile");
        QTest::addColumn<bool>("writeFails");
        QTest::newRow("書き込んで閉じる") << "書き込んで閉じる" << true << "edited" << false;
        QTest::newRow("破棄") << "破棄" << true << "five" << false;
        QTest::newRow("キャンセル (Enter, the default)") << "enter" << false << "five" << false;
        // The write fails as on a full disk: the error is said, the window stays.
        QTest::newRow("書き込んで閉じる, the write fails")
            << "書き込んで閉じる" << false << "five" << true;
    }
    void closingWithChangesOffersToWrite() {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(QString, inTheFile);
        QFETCH(bool, writeFails);
        Session s;
        s.readKeyFiveAndEdit();
        ErrorBoxes errors;
#ifdef Q_OS_UNIX
        std::optional<FileSizeLimit> full;
        if (writeFails) {
            full.emplace(4); // the table's file takes more
            QVERIFY(full->isSet());
        }
#else
        if (writeFails) // the read-only attribute: Windows refuses to replace the file
            QVERIFY(QFile::setPermissions(s.file("keyStr5.txt"), QFileDevice::ReadOwner));
#endif
        QStringList buttons;
        whenBoxNamed("CloseQuestion", [&](QWidget *widget) {
            auto *box = static_cast<QMessageBox *>(widget);
            QCOMPARE(box->text(), QStringLiteral("keyStr5.txt への変更が書き込まれていません。"
                                                 "閉じる前に書き込みますか"));
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("キャンセル"));
            if (answer == "enter")
                QTest::keyClick(box, Qt::Key_Return);
            for (QAbstractButton *button : box->buttons())
                if (button->text() == answer)
                    button->click();
        });
        QCOMPARE(s.editor.mainWindow->close(), closed);
#ifdef Q_OS_UNIX
        full.reset();
#endif
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"キャンセル", "書き込んで閉じる", "破棄"}));
        QCOMPARE(loadTextFile(s.file("keyStr5.txt")).value(2), inTheFile);
        QCOMPARE(errors.boxes.size(), writeFails ? 1 : 0);
        if (writeFails)
            QVERIFY(s.editor.layouts->mainDocument().isModified());
    }

    void readingAFileWrittenElsewhere() {
        Session s;
        // Code page 932, CR LF, as another program writes it: 縦 横 ｱ and a grey cell.
        writeBytes(s.file("keyNum.txt"), "\x8f\x63,1,260,9\r\n\x89\xa1,2,520,9\r\n\xb1,\x82\xa0\r\n"
                                         "\x94\x77\x8c\x69\x90\x46\r\n2,1,&HC0C0C0\r\n");
        s.editor.change([](Layout &l) { l.attrs[3][3].fontSize = 50; });
        s.selectKey(10);
        s.editor.layouts->shownDocument().setClean(); // the change above is not the question here
        s.click("readKeyButton");
        QCOMPARE(s.main().grid.rowText(0), QStringLiteral("ｱ,あ"));
        QCOMPARE(s.main().attrs[1][0].backColor, 0xC0C0C0);
        QCOMPARE(s.main().attrs[3][3].fontSize, 9); // reset by the read
        QCOMPARE(s.editor.find<QLineEdit>("colCountEdit")->text(), QStringLiteral("2"));
    }

    void overwriteQuestion_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("enter") << "enter" << false;
        QTest::newRow("ok") << "ok" << true;
    }
    void overwriteQuestion() {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        Session s;
        writeBytes(s.file("keyStr3.txt"), "old");
        saveTextFile(s.file("keyStr9.txt"), {"x"}); // appears after the start
        s.selectKey(2);
        answerOverwrite(QStringLiteral("keyStr3.txt を上書きしてもいいですか"),
                        [answer](QMessageBox *box) {
                            if (answer == "cancel")
                                box->button(QMessageBox::Cancel)->click();
                            else if (answer == "ok")
                                box->button(QMessageBox::Ok)->click();
                            else
                                QTest::keyClick(box, Qt::Key_Return);
                        });
        s.click("writeKeyButton");
        QCOMPARE(fixtureBytesOf(s.file("keyStr3.txt")) == "old", !written);
        QVERIFY(s.panel().marks()[8]); // the marks are refreshed either way
    }

    // Where Windows keeps the host's redirected copies (a fake root here), the editor reads and
    // writes those, names them when it asks, marks the keys by them and says where they are.
    void theHostsRedirectedCopiesAreReadAndWritten() {
        Session s;
        const QString root = s.dir.path() + "/root/";
        const QString folder = root + "Program Files/Orbisant/";
        const QString copies = root + "Local/VirtualStore/Program Files/Orbisant/";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(copies));
        writeBytes(folder + "keyStr3.txt", "no layout");
        writeBytes(copies + "keyStr3.txt", fixtureBytes("default_keypad_written.cp932.txt"));
        writeBytes(copies + "keyNum.txt", "x");
        s.panel().setVirtualStore(
            VirtualStore(root + "Local/VirtualStore", {root + "Program Files"}));
        s.panel().setDataFolder(folder);
        s.panel().refreshMarks();
        QVERIFY(s.panel().marks()[10]);
        QVERIFY(hintOf(s.editor.find<QLineEdit>("dataFolderEdit"))
                    .contains(QDir::toNativeSeparators(copies)));

        ErrorBoxes boxes;
        s.selectKey(2);
        s.click("readKeyButton");
        QCOMPARE(boxes.boxes.size(), 0); // the folder's own file would not read
        QCOMPARE(s.main().grid.cell(0, 0), QStringLiteral("7"));
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "host"); });
        answerOverwrite(QStringLiteral("%1 を上書きしてもいいですか")
                            .arg(QDir::toNativeSeparators(copies + "keyStr3.txt")),
                        [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
        s.click("writeKeyButton");
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(loadTextFile(copies + "keyStr3.txt").at(2), QStringLiteral("host,8,9,×"));
        QCOMPARE(fixtureBytesOf(folder + "keyStr3.txt"), QByteArray("no layout"));
    }

    // A data folder this user may not write in (Program Files without administrator rights)
    // says which folder and what to do; the layout and the old file stay. Unprivileged only.
    void aFolderThatCannotBeWrittenSaysWhatToDo() {
        Session s;
        QFile::setPermissions(s.folder, QFile::ReadOwner | QFile::ExeOwner);
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(s.folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (couldHaveWritten(s.file("keyStr1.txt")))
            QSKIP("this user writes in any folder (root; Wine)");
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "kept"); });
        ErrorBoxes boxes;
        s.selectKey(0);
        s.click("writeKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QVERIFY2(
            boxes.boxes[0].text.contains(
                QStringLiteral("フォルダー %1 には書き込む権限がありません。「設定」ページで"
                               "ほかのデータフォルダーを選ぶか、管理者として実行してください。")
                    .arg(QDir::toNativeSeparators(QDir::cleanPath(s.folder)))),
            qPrintable(boxes.boxes[0].text));
        QCOMPARE(s.main().grid.cell(0, 0), QStringLiteral("kept"));
        QVERIFY(!QFileInfo::exists(s.file("keyStr1.txt")));
    }

    // Another program wrote the file after this editor read it (a new size; or the same size
    // and time, other bytes): Ctrl+S and 書込保存 ask before its work goes, キャンセル the default.
    void aFileChangedOnDiskIsAskedAbout_data() {
        QTest::addColumn<QByteArray>("otherWrite");
        QTest::addColumn<bool>("sameTime");
        // "B's" is shorter than the "three" that was read, so the size alone gives this change
        // away. In the second row "there" has the same five bytes as "three" in another order.
        QTest::newRow("another size")
            << QByteArray("\x8f\x63,1,260,9\r\n\x89\xa1,1,520,9\r\nB's\r\n") << false;
        QTest::newRow("the same size and time")
            << QByteArray("\x8f\x63,1,260,9\r\n\x89\xa1,1,520,9\r\nthere\r\n") << true;
    }
    void aFileChangedOnDiskIsAskedAbout() {
        QFETCH(QByteArray, otherWrite);
        QFETCH(bool, sameTime);
        Session s;
        const QString path = s.file("keyStr3.txt");
        writeBytes(path, "\x8f\x63,1,260,9\r\n\x89\xa1,1,520,9\r\nthree\r\n");
        s.selectKey(2);
        s.click("readKeyButton");
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "A's"); });
        // Taken before the other program's write, so that it can be put back afterwards.
        const QDateTime time = QFileInfo(path).lastModified();
        writeBytes(path, otherWrite);
        if (sameTime) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // With the size and the time both as they were, only a comparison of the contents can
            // show that the file is a different one. The file has to be open for its time to be
            // set.
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        }
        const QString asked = QStringLiteral(
            "keyStr3.txt は読み込んだ後にほかのプログラムで変更されています。上書きしますか");
        // The first round presses Enter, which takes the default, Cancel; the other program's
        // bytes must survive it.
        answerOverwrite(asked, [](QMessageBox *box) {
            QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("上書きする"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(s.editor.mainWindow.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fixtureBytesOf(path), otherWrite);
        // Refusing once does not settle the matter: the button asks the same question again, and
        // this time it is confirmed.
        answerOverwrite(asked, [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
        s.click("writeKeyButton");
        QCOMPARE(loadTextFile(path).at(2), QStringLiteral("A's"));
        // Written by this editor: only the usual question now.
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "again"); });
        answerOverwrite(QStringLiteral("keyStr3.txt を上書きしてもいいですか"),
                        [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
        s.click("writeKeyButton");
        QCOMPARE(loadTextFile(path).at(2), QStringLiteral("again"));
    }

    // The title names the file's folder when it is not the data folder shown.
    void titleNamesAFolderOtherThanTheDataFolder() {
        Session s;
        const QString plain = QStringLiteral("「Pad_wright」for PC　Ver0.91");
        writeBytes(s.file("keyStr3.txt"), "\x8f\x63,1,260,9\r\n\x89\xa1,1,520,9\r\nthree\r\n");
        s.selectKey(2);
        s.click("readKeyButton");
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr3.txt — ") + plain);
        const QString other = s.dir.filePath("other/");
        QVERIFY(QDir().mkpath(other));
        s.panel().setDataFolder(other);
        // The folder was set directly on the panel. Sending the signal by hand makes the window
        // work out its title again, now with the folder that keyStr3.txt was read from.
        emit s.panel().keyFilesChanged();
        QCOMPARE(s.editor.shownTitle(),
                 QStringLiteral("keyStr3.txt (%1) — ")
                         .arg(QDir::toNativeSeparators(QDir::cleanPath(s.folder))) +
                     plain);
    }

    // UTF-8 saved without a mark, whose garbled headers do not read: the error box says what the
    // file seems to be.
    void unreadableUnmarkedUtf8IsToldSo() {
        Session s;
        writeBytes(s.file("keyStr2.txt"),
                   "縦,2,520,9\r\n横,2,1040,9\r\n会計,あ\r\n1,2\r\n背景色\r\n2,2,&H00FF80\r\n");
        ErrorBoxes boxes;
        s.selectKey(1);
        s.click("readKeyButton");
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(
            boxes.boxes[0].text.startsWith(QStringLiteral("keyStr2.txt の 5 行目を読めません。")),
            qPrintable(boxes.boxes[0].text));
        QVERIFY2(boxes.boxes[0].text.endsWith(u'\n' + kUnmarkedUtf8Hint),
                 qPrintable(boxes.boxes[0].text));
    }

    // A read is all or nothing: a malformed key file leaves the layout exactly as it was.
    void malformedFileChangesNothing() {
        Session s;
        writeBytes(s.file("keyStr4.txt"), "\x8f\x63,2,260,9\r\n\x89\xa1,x\r\n");
        s.editor.change([](Layout &l) { l.attrs[0][0].backColor = 0x123456; });
        s.editor.change([](Layout &l) { l.grid.setCell(1, 1, "kept"); });
        const QStringList before = writtenLines(s.main());
        const QSize size = s.editor.find<GridWidget>("layoutGrid")->size();
        ErrorBoxes boxes;
        s.selectKey(3);
        s.editor.layouts->shownDocument().setClean(); // the change above is not the question here
        s.click("readKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(
            boxes.boxes[0].text,
            QStringLiteral("keyStr4.txt の 2 行目を読めません。\n''x'' は整数ではありません."));
        QCOMPARE(writtenLines(s.main()), before);
        QCOMPARE(s.main().attrs[0][0].backColor, 0x123456);
        QCOMPARE(s.main().grid.rowCount(), 5);
        QCOMPARE(s.editor.find<QLineEdit>("rowCountEdit")->text(), QStringLiteral("5"));
        QCOMPARE(s.editor.find<GridWidget>("layoutGrid")->size(), size);
    }

    // Text code page 932 cannot hold is written only when the user says so, in UTF-8.
    void charactersOutsideTheCodePageAreAskedAbout_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("enter takes the default") << "enter";
        QTest::newRow("UTF-8") << "utf8";
    }
    void charactersOutsideTheCodePageAreAskedAbout() {
        QFETCH(QString, answer);
        Session s;
        // Cell indexes count from 0 and the question counts from 1, so (1, 2) appears as column 2,
        // row 3. The question goes through the table row by row, which puts (3, 0) first although
        // it is set later, and names each character once with its places.
        s.editor.change([](Layout &l) { l.grid.setCell(1, 2, "€5"); });
        s.editor.change([](Layout &l) { l.grid.setCell(3, 0, "é€"); });
        s.editor.change([](Layout &l) {
            l.grid.setCell(0, 1, "〜¥");
        }); // JIS variants: written in code page 932
        QString asked;
        // The button that agrees is still OK, only with a text of its own, so "utf8" is pressed as
        // "ok"; the last argument is the text for that button.
        answerQuestion(answer == "utf8" ? "ok" : answer, &asked,
                       QStringLiteral("UTF-8 で書き込む"));
        s.click("writeKeyButton");
        QCOMPARE(asked, QStringLiteral("次の文字はこのファイルの文字コードで書けません: "
                                       "「é」(4列1行)、「€」(4列1行、2列3行)。"
                                       "UTF-8 で書き込みますか？"));
        const QString path = s.file("keyStr1.txt");
        if (answer != "utf8") {
            // Each of the three refusals leaves no file at all, not even an empty one.
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        // The file starts with the UTF-8 mark, which sets it apart from one in code page 932.
        QVERIFY(fixtureBytesOf(path).startsWith("\xEF\xBB\xBF"));
        const QStringList lines = loadTextFile(path);
        QCOMPARE(lines.at(2), QStringLiteral("7,8,9,é€"));
        // Once the file is in UTF-8, these two characters are kept as they are and not replaced by
        // their code page variants.
        QCOMPARE(lines.at(3), QStringLiteral("〜¥,5,6,BS"));
        QCOMPARE(lines.at(4), QStringLiteral("1,€5,3,CE"));
    }

#ifdef Q_OS_UNIX // a FIFO (see tests/CMakeLists.txt)
    void aKeyFileThatIsNotAFileIsRefused() {
        Session s;
        // A named pipe takes the place of the key file. Key 1 is the one selected at the start, so
        // the test need not select it.
        QVERIFY(::mkfifo(QFile::encodeName(s.file("keyStr1.txt")).constData(), 0644) == 0);
        const QString before = s.main().grid.rowText(0);
        ErrorBoxes boxes;
        s.click("readKeyButton"); // would wait for a writer for ever
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("ファイル %1 は開けません。 通常のファイルではありません ")
                     .arg(s.file("keyStr1.txt")));
        QCOMPARE(s.main().grid.rowText(0), before);
    }
#endif

    // A megabyte-long field is quoted in part, so the box comes at once and stays readable.
    void aHugeFieldIsQuotedInPart() {
        Session s;
        // 1,048,576 nines, followed by the x that makes the field no number. The x is far behind
        // the part that is quoted.
        const QByteArray field(1 << 20, '9');
        writeBytes(s.file("keyStr1.txt"), "\x8f\x63,1,260,9\r\n\x89\xa1," + field + "x\r\n");
        ErrorBoxes boxes;
        QElapsedTimer timer;
        timer.start();
        s.click("readKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        // Bounds the whole way from the click to the box at two seconds, reading the file and
        // showing the message included.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("keyStr1.txt の 2 行目を読めません。\n''") +
                                          QString(64, u'9') +
                                          QStringLiteral("…'' は整数ではありません."));
    }

    // Unsaved changes: the title shows them, and closing or reading asks before they go.
    void titleShowsTheKeyFileAndUnsavedChanges() {
        Session s;
        MainWindow &window = *s.editor.mainWindow;
        const QString plain = QStringLiteral("「Pad_wright」for PC　Ver0.91");
        QCOMPARE(s.editor.shownTitle(), plain);
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "x"); });
        QCOMPARE(s.editor.shownTitle(), plain + "*");
        s.click("writeKeyButton");
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr1.txt — ") + plain);
        s.editor.change([](Layout &l) { l.attrs[1][1].backColor = 0x00FF00; });
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr1.txt* — ") + plain);
        window.undo(); // back as written: clean again
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr1.txt — ") + plain);
        QVERIFY(!s.editor.layouts->shownDocument().isModified());
        window.undo(); // before the write: unsaved again
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr1.txt* — ") + plain);
        window.redo();
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr1.txt — ") + plain);
    }

    void closingAsksAboutUnsavedChanges_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("キャンセル") << "cancel" << false;
        QTest::newRow("Esc") << "escape" << false;
        QTest::newRow("Enter takes the default") << "enter" << false;
        QTest::newRow("破棄") << "discard" << true;
    }
    void closingAsksAboutUnsavedChanges() {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        Session s;
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "unsaved"); });
        QString asked;
        // Discarding is the OK button under another text, so that answer is given as "ok" together
        // with the text.
        answerQuestion(answer == "discard" ? "ok" : answer, &asked, QStringLiteral("破棄"));
        s.click("closeButton");
        QCOMPARE(asked, QStringLiteral("変更が書き込まれていません。破棄してもいいですか"));
        QCOMPARE(s.editor.mainWindow->isVisible(), !closed);
        // Even when the window has closed, the layout still holds the edit: discarding means not
        // writing it, not taking it back.
        QCOMPARE(s.main().grid.cell(0, 0), QStringLiteral("unsaved"));
    }

    void readingAsksAboutUnsavedChanges_data() {
        QTest::addColumn<bool>("discard");
        QTest::newRow("キャンセル keeps the layout") << false;
        QTest::newRow("破棄 reads the file") << true;
    }
    void readingAsksAboutUnsavedChanges() {
        QFETCH(bool, discard);
        Session s;
        writeBytes(s.file("keyStr1.txt"), "\x8f\x63,1,260,9\r\n\x89\xa1,1,520,9\r\nread\r\n");
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "unsaved"); });
        answerQuestion(discard ? "ok" : "cancel", nullptr, QStringLiteral("破棄"));
        s.click("readKeyButton");
        QCOMPARE(s.main().grid.cell(0, 0),
                 discard ? QStringLiteral("read") : QStringLiteral("unsaved"));
        QCOMPARE(s.editor.layouts->shownDocument().isModified(), !discard);
    }

    void ctrlSWritesTheSelectedKey() {
        Session s;
        s.selectKey(4);
        // Nothing has been read or written yet, so there is no file in the title to go by, and
        // Ctrl+S falls back on the selected key: index 4, keyStr5.txt.
        QTest::keyClick(s.editor.mainWindow.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fixtureBytesOf(s.file("keyStr5.txt")),
                 fixtureBytes("default_keypad_written.cp932.txt"));
    }

    // The key file goes while the discard question is open: the read then takes the built-in
    // keypad, as for a key that has no file.
    void fileGoneWhileTheQuestionIsOpen() {
        Session s;
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "changed"); });
        const QString path = s.file("keyStr1.txt");
        writeBytes(path, "not a key file"); // read, it would be refused with a message
        s.selectKey(0);
        // The file is there when the question opens and gone when it is answered. The read
        // therefore has to look again after the answer and not rely on what it found before.
        whenModal([path](QWidget *modal) {
            QVERIFY(QFile::remove(path));
            qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
        });
        s.click("readKeyButton");
        QVERIFY(!QFileInfo::exists(path)); // the question was asked
        // 7 is the first cell of the built-in keypad, so the edit has been replaced even though no
        // file was read.
        QCOMPARE(s.main().grid.cell(0, 0), QStringLiteral("7"));
    }

    // A data folder that is not there yet is made, with its parents, when the user says so.
    void writeIntoAMissingFolder_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("作成する") << "ok" << true;
        QTest::newRow("キャンセル") << "cancel" << false;
        QTest::newRow("Enter takes the default") << "enter" << false;
    }
    void writeIntoAMissingFolder() {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        Session s;
        const QString folder = s.dir.path() + "/missing/deeper";
        s.panel().setDataFolder(folder + "/");
        ErrorBoxes boxes;
        QString asked;
        answerQuestion(answer, &asked, QStringLiteral("作成する"));
        s.click("writeKeyButton");
        QCOMPARE(asked,
                 QStringLiteral("データフォルダー 「%1」 がありません。作成して書き込みますか")
                     .arg(QDir::toNativeSeparators(folder)));
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(QFileInfo::exists(folder + "/keyStr1.txt"), written);
        QCOMPARE(QDir(s.dir.path() + "/missing").exists(), written);
        QCOMPARE(s.panel().marks()[0], written);
        if (written)
            QCOMPARE(fixtureBytesOf(folder + "/keyStr1.txt"),
                     fixtureBytes("default_keypad_written.cp932.txt"));
    }

    // A folder that cannot be made says why, in the system's words and the user's language;
    // nothing is written.
    void aFolderThatCannotBeMade() {
        Session s;
        writeBytes(s.dir.path() + "/plain", "a file, not a folder");
        s.panel().setDataFolder(s.dir.path() + "/plain/keys/");
        ErrorBoxes boxes;
        answerQuestion("ok", nullptr, QStringLiteral("作成する"));
        s.click("writeKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        const QString told = QStringLiteral("フォルダー \"%1\" を作成できません。")
                                 .arg(QDir::toNativeSeparators(s.dir.path() + "/plain/keys"));
#ifdef Q_OS_WIN
        // Windows gives its own reason (the path is not found, or the name is taken).
        QVERIFY2(boxes.boxes[0].text.startsWith(told), qPrintable(boxes.boxes[0].text));
        QVERIFY(boxes.boxes[0].text.size() > told.size() + 1);
#else
        QCOMPARE(boxes.boxes[0].text, told + QStringLiteral("フォルダーではありません."));
#endif
        QCOMPARE(fixtureBytesOf(s.dir.path() + "/plain"), QByteArray("a file, not a folder"));
    }

    // A data folder stored without its separator still names the folder: keys are written in it,
    // not beside it.
    void aDataFolderWithoutItsSeparator() {
        // Session starts its editor at once, but here the settings file has to be in place before
        // the start, so the test builds its own editor.
        QTemporaryDir dir;
        Editor editor(dir.path());
        const QString folder = dir.path() + "/keys/dd";
        QVERIFY(QDir().mkpath(folder));
        // The second line of the settings is the data folder, stored here without a separator at
        // its end.
        saveTextFile(editor.paths().settingsFile,
                     QStringList{"Ver1", folder, "0", "1", "memo", "41"} + defaultLayoutLines());
        editor.start();
        QCOMPARE(editor.mainWindow->dataFolder(), QDir::toNativeSeparators(folder + "/"));
        QTest::mouseClick(editor.find<QPushButton>("writeKeyButton"), Qt::LeftButton);
        QVERIFY(QFileInfo(folder + "/keyStr1.txt").isFile());
        // Joining the stored folder and the file name as they stand would give this path, a file
        // beside dd instead of inside it.
        QVERIFY(!QFileInfo::exists(dir.path() + "/keys/ddkeyStr1.txt"));
        QCOMPARE(editor.find<QLineEdit>("dataFolderEdit")->text(),
                 QDir::toNativeSeparators(folder + "/"));
    }

    // Ctrl+S writes the file the title names; the key selected since stays as it was.
    void ctrlSWritesTheTitlesFile() {
        Session s;
        writeBytes(s.file("keyStr3.txt"), "\x8f\x63,1,260,9\r\n\x89\xa1,1,520,9\r\nthree\r\n");
        writeBytes(s.file("keyStr5.txt"), "five");
        s.selectKey(2);
        s.click("readKeyButton");
        // Selecting a key does not tie the table to that key's file. The table still belongs to
        // keyStr3.txt, which is where Ctrl+S must write.
        s.selectKey(4);
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "changed"); });
        ErrorBoxes boxes;
        QTest::keyClick(s.editor.mainWindow.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(boxes.boxes.size(), 0); // no question: it is the file being edited
        QCOMPARE(loadTextFile(s.file("keyStr3.txt")).at(2), QStringLiteral("changed"));
        QCOMPARE(fixtureBytesOf(s.file("keyStr5.txt")), QByteArray("five"));
        QCOMPARE(s.editor.shownTitle(),
                 QStringLiteral("keyStr3.txt — 「Pad_wright」for PC　Ver0.91"));
    }

    // 書込保存 writes the selected key, and its question names both files when they differ.
    void overwriteQuestionNamesTheTablesSource_data() {
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("question");
        QTest::newRow("read, another key") << true << 4
                                           << "keyStr5.txt を上書きしてもいいですか\n"
                                              "表は keyStr3.txt から読み込んだものです。";
        QTest::newRow("read, the key read") << true << 2 << "keyStr3.txt を上書きしてもいいですか";
        // A table can come to belong to keyStr3.txt by reading it or by writing it, and the second
        // line of the question says which. When the selected key is that very file, the second
        // line is left out.
        QTest::newRow("written, another key") << false << 4
                                              << "keyStr5.txt を上書きしてもいいですか\n"
                                                 "表は keyStr3.txt に書き込んだものです。";
    }
    void overwriteQuestionNamesTheTablesSource() {
        QFETCH(bool, read);
        QFETCH(int, key);
        QFETCH(QString, question);
        Session s;
        writeBytes(s.file("keyStr5.txt"), "five");
        s.selectKey(2);
        if (read) {
            writeBytes(s.file("keyStr3.txt"), "\x8f\x63,1,260,9\r\n\x89\xa1,1,520,9\r\nthree\r\n");
            s.click("readKeyButton");
        } else {
            // keyStr3.txt does not exist in this case, so this first write goes through without a
            // question.
            s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "three"); });
            s.click("writeKeyButton");
        }
        s.selectKey(key);
        QString asked;
        answerQuestion("ok", &asked);
        s.click("writeKeyButton");
        QCOMPARE(asked, question);
        // Takes just the first cell of the row, because the table that was read has one column and
        // the default keypad has more.
        QCOMPARE(loadTextFile(s.panel().selectedKeyFile()).at(2).section(u',', 0, 0),
                 QStringLiteral("three"));
    }

    // Undoing a read gives back the title of before it, and Ctrl+S then writes that file.
    void undoOfAReadRestoresTheTitle() {
        Session s;
        MainWindow &window = *s.editor.mainWindow;
        const QString plain = QStringLiteral("「Pad_wright」for PC　Ver0.91");
        writeBytes(s.file("keyStr3.txt"), "\x8f\x63,1,260,9\r\n\x89\xa1,1,520,9\r\nthree\r\n");
        s.selectKey(0);
        s.click("writeKeyButton"); // keyStr1.txt, the start-up keypad
        const QByteArray first = fixtureBytesOf(s.file("keyStr1.txt"));
        s.selectKey(2);
        s.click("readKeyButton");
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr3.txt — ") + plain);
        window.undo();
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr1.txt — ") + plain);
        QVERIFY(!s.editor.layouts->shownDocument().isModified());
        window.redo();
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr3.txt — ") + plain);
        window.undo();
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "afterundo"); });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(loadTextFile(s.file("keyStr1.txt")).at(2).section(u',', 0, 0),
                 QStringLiteral("afterundo"));
        QCOMPARE(loadTextFile(s.file("keyStr3.txt")).at(2), QStringLiteral("three"));
        QVERIFY(fixtureBytesOf(s.file("keyStr1.txt")) != first);
    }

    // A file that does not read is named with the line where reading stopped.
    void readErrorNamesTheFileAndLine() {
        Session s;
        writeBytes(s.file("keyStr8.txt"), "\x8f\x63,3,260,9\r\n\x89\xa1,2,520,9\r\na,b\r\nc,d\r\n"
                                          "e,f\r\n\x94\x77\x8c\x69\x90\x46\r\n1,1\r\n");
        ErrorBoxes boxes;
        s.selectKey(7);
        s.click("readKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("keyStr8.txt の 7 行目を読めません。\n"
                                "リストのインデックスが範囲を超えています (2)"));
    }

    // A text no key file can carry stops the write before any question; nothing is written.
    void aLineBreakInATextIsNeverWritten() {
        Session s;
        writeBytes(s.file("keyStr1.txt"), "old");
        s.editor.change([](Layout &l) { l.grid.setCell(1, 0, "a\nb"); });
        ErrorBoxes boxes;
        s.click("writeKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("2列1行の文字に改行は書き込めません."));
        QCOMPARE(fixtureBytesOf(s.file("keyStr1.txt")), QByteArray("old"));
    }

    // A key file dropped on the window is read as 読み込み reads it, unwritten changes asked
    // about first; the key panel then shows its key when it is one of the data folder's, none
    // when it is from elsewhere. What is not one local file is not taken.
    void aDroppedKeyFileIsRead_data() {
        QTest::addColumn<QString>("where");  // "data": the data folder's keyStr3.txt
        QTest::addColumn<QString>("answer"); // to the unwritten-changes question, "" for none
        QTest::addColumn<bool>("read");
        QTest::newRow("a key of the data folder") << "data"
                                                  << "" << true;
        QTest::newRow("a file from elsewhere") << "elsewhere"
                                               << "" << true;
        QTest::newRow("over unwritten changes, 破棄") << "data"
                                                      << "ok" << true;
        QTest::newRow("over unwritten changes, キャンセル") << "data"
                                                            << "cancel" << false;
        QTest::newRow("two files") << "two"
                                   << "" << false;
    }
    void aDroppedKeyFileIsRead() {
        QFETCH(QString, where);
        QFETCH(QString, answer);
        QFETCH(bool, read);
        Session s;
        QTemporaryDir elsewhere;
        const QString path =
            where == "elsewhere" ? elsewhere.filePath("mine.txt") : s.file("keyStr3.txt");
        saveTextFile(path, {"x,1,90,30", "y,1,60,30", "dropped"});
        QString asked;
        if (!answer.isEmpty()) {
            s.readKeyFiveAndEdit();
            answerQuestion(answer, &asked);
        }
        QMimeData data;
        QList<QUrl> urls{QUrl::fromLocalFile(path)};
        if (where == "two")
            urls << QUrl::fromLocalFile(s.file("keyStr5.txt"));
        data.setUrls(urls);
        QWidget *window = s.editor.mainWindow.get();
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QCOMPARE(enter.isAccepted(), where != "two");
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        const LayoutDocument &document = s.editor.layouts->mainDocument();
        if (read) {
            QTRY_COMPARE(s.main().grid.cell(0, 0), QStringLiteral("dropped"));
            QCOMPARE(document.fileName(), QFileInfo(path).absoluteFilePath());
            QCOMPARE(s.panel().keyChosen(), where == "data");
            if (where == "data")
                QCOMPARE(QFileInfo(s.panel().selectedKeyFile()), QFileInfo(s.file("keyStr3.txt")));
        } else {
            // The drop's read comes at the next turn of the event loop, and asks first.
            if (!answer.isEmpty())
                QTRY_COMPARE(asked,
                             QStringLiteral("変更が書き込まれていません。破棄してもいいですか"));
            QCoreApplication::processEvents();
            QVERIFY(s.main().grid.cell(0, 0) != QStringLiteral("dropped"));
        }
    }

    // A read-only key file is called so, with what to do; it stays as it was, the table
    // unwritten. Root is held to the file's mode too.
    void aReadOnlyKeyFileIsCalledSo() {
        Session s;
        writeBytes(s.file("keyStr1.txt"), "old");
        QVERIFY(QFile::setPermissions(s.file("keyStr1.txt"), QFileDevice::ReadOwner));
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(s.file("keyStr1.txt"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "kept"); });
        ErrorBoxes boxes;
        s.selectKey(0);
        answerOverwrite(QStringLiteral("keyStr1.txt を上書きしてもいいですか"),
                        [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
        s.click("writeKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("keyStr1.txt は読み取り専用です。\n"
                                "ファイルのプロパティで読み取り専用を外してから、もう一度書き込んで"
                                "ください。"));
        QCOMPARE(fixtureBytesOf(s.file("keyStr1.txt")), QByteArray("old"));
        QVERIFY(s.editor.layouts->mainDocument().isModified());
    }

#ifdef Q_OS_WIN
    // The host holds the key file open, sharing it with nobody: within a moment the user is
    // asked (再試行 / キャンセル), nothing is left in the folder, and 再試行 once the host has let
    // go writes the file.
    void aKeyFileHeldByTheHostIsAskedAbout() {
        Session s;
        writeBytes(s.file("keyStr1.txt"), "old");
        HANDLE held =
            CreateFileW(QDir::toNativeSeparators(s.file("keyStr1.txt")).toStdWString().c_str(),
                        GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        const auto release = qScopeGuard([&] {
            if (held != INVALID_HANDLE_VALUE)
                CloseHandle(held);
        });
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, "kept"); });
        s.selectKey(0);
        QElapsedTimer asked;
        QStringList questions;
        QStringList inTheFolder;
        // The first time still held: asked again; the second time let go first.
        const std::function<void(QMessageBox *)> answer = [&](QMessageBox *box) {
            questions << QString::number(asked.elapsed() < 2000) + box->text();
            QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("再試行"));
            inTheFolder = QDir(s.folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            if (questions.size() == 1) {
                whenModal([&](QWidget *next) { answer(qobject_cast<QMessageBox *>(next)); });
            } else {
                CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
            }
            box->button(QMessageBox::Ok)->click();
        };
        whenModal([&](QWidget *modal) {
            // After the overwrite question: the time counts from its answer.
            asked.start();
            whenModal([&](QWidget *next) { answer(qobject_cast<QMessageBox *>(next)); });
            qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
        });
        ErrorBoxes boxes;
        s.click("writeKeyButton");
        QTRY_COMPARE(questions.size(), 2);
        const QString text = QStringLiteral("1keyStr1.txt はほかのプログラムが使用中です。");
        QCOMPARE(questions, (QStringList{text, text}));
        QCOMPARE(inTheFolder, QStringList{"keyStr1.txt"});
        QTRY_VERIFY(!s.editor.layouts->mainDocument().isModified());
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(loadTextFile(s.file("keyStr1.txt")).value(2).section(u',', 0, 0), "kept");
    }
#endif

#ifdef Q_OS_UNIX // a full disk, made by the file size limit (see tests/CMakeLists.txt)
    void writeFailingMidwayKeepsTheOldFile() {
        Session s;
        writeBytes(s.file("keyStr1.txt"), "old");
        FileSizeLimit limit(200);
        QVERIFY(limit.isSet());
        ErrorBoxes boxes;
        answerOverwrite(QStringLiteral("keyStr1.txt を上書きしてもいいですか"),
                        [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
        s.click("writeKeyButton");
        limit.lift();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(fixtureBytesOf(s.file("keyStr1.txt")), QByteArray("old"));
    }
#endif

#ifdef Q_OS_UNIX // a real full disk: a small file system in a mount namespace of the test's
    // A full disk says so and what to do; no word of permissions.
    void aFullDiskSaysSo() {
        if (::geteuid() != 0)
            QSKIP("a file system of its own needs root");
        Session s;
        // This thread's own view of the mounts: nothing outside the test sees the small disk.
        QVERIFY(::unshare(CLONE_NEWNS) == 0);
        QVERIFY(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
        const QByteArray folder = QFile::encodeName(s.folder);
        QVERIFY(::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") == 0);
        {
            QFile filler(s.file("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        ErrorBoxes boxes;
        s.selectKey(0);
        s.click("writeKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        const QString said = boxes.boxes[0].text;
        ::umount2(folder.constData(), MNT_DETACH);
        QVERIFY2(said.contains(QStringLiteral("ディスクに空きがありません")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("ディスクがいっぱいです")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("権限")), qPrintable(said));
    }

    // An existing data folder whose path is longer than the system takes: said before any
    // offer to make it, in a box that fits the screen (the whole path in its details).
    void aFolderPathTooLongIsSaidBeforeAnyQuestion() {
        Session s;
        const QString name(200, u'd');
        int fd = ::open(QFile::encodeName(s.folder).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        QString deep = s.folder;
        for (int i = 0; i < 24; ++i) { // 4,800 bytes
            QVERIFY(::mkdirat(fd, QFile::encodeName(name).constData(), 0700) == 0);
            const int inner =
                ::openat(fd, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            QVERIFY(inner >= 0);
            fd = inner;
            deep += name + u'/';
        }
        ::close(fd);
        const auto removeDeep = qScopeGuard([&] {
            // From the deepest up, each relative to the one above it.
            std::vector<int> fds{::open(QFile::encodeName(s.folder).constData(), O_RDONLY)};
            for (int i = 0; i < 23; ++i)
                fds.push_back(::openat(fds.back(), QFile::encodeName(name).constData(), O_RDONLY));
            for (int i = 23; i >= 0; --i) {
                ::unlinkat(fds[size_t(i)], QFile::encodeName(name).constData(), AT_REMOVEDIR);
                ::close(fds[size_t(i)]);
            }
        });
        s.panel().setDataFolder(deep);
        bool askedToCreate = false;
        const QPointer<QTimer> createWatch =
            whenBoxNamed("CreateFolderQuestion", [&](QWidget *box) {
                askedToCreate = true;
                static_cast<QMessageBox *>(box)->reject();
            });
        const auto stopWatching = qScopeGuard([&] { delete createWatch.data(); });
        QString text, details;
        bool fits = false;
        whenBoxNamed("ErrorBox", [&](QWidget *widget) {
            auto *box = static_cast<QMessageBox *>(widget);
            text = box->text();
            details = box->detailedText();
            fits = box->frameGeometry().width() <= box->screen()->availableGeometry().width() &&
                   box->frameGeometry().height() <= box->screen()->availableGeometry().height();
            box->button(QMessageBox::Ok)->click();
        });
        s.selectKey(0);
        s.click("writeKeyButton");
        QVERIFY(!askedToCreate);
        QVERIFY2(text.contains(QStringLiteral("を確かめられません。名前が長すぎます")),
                 qPrintable(text));
        QVERIFY(fits);
        QVERIFY(details.contains(QDir::toNativeSeparators(deep.chopped(1))));
    }
#endif

#ifdef Q_OS_UNIX // names as bytes (a Windows name cannot be other than text)
    // A folder of a Windows zip unpacked here keeps its name in code page 932: the settings
    // file's folder of that name (which reads as text) is refused with a box naming both, the
    // default is used, and a write never makes the look-alike beside it.
    void aFolderNamedInCodePage932IsRefused() {
        QTemporaryDir dir;
        const QByteArray windowsName = "\x83\x65\x83\x58\x83\x67"; // テスト
        QVERIFY(::mkdir((QFile::encodeName(dir.path()) + '/' + windowsName).constData(), 0700) ==
                0);
        const QString lookAlike = dir.path() + QStringLiteral("/テスト/");
        Editor editor(dir.path());
        QDir().mkpath(editor.paths().defaultDataFolder);
        saveTextFile(editor.paths().settingsFile,
                     composeSettingsLines(lookAlike, {}, {"memo"}, defaultLayoutLines()));
        ErrorBoxes boxes;
        editor.start();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.contains(lookAlike.chopped(1)) &&
                     boxes.boxes[0].text.contains(QStringLiteral("コードページ 932")),
                 qPrintable(boxes.boxes[0].text));
        QCOMPARE(editor.part<KeyFilePanel>()->dataFolder(), editor.paths().defaultDataFolder);

        editor.part<KeyFilePanel>()->setDataFolder(lookAlike);
        guarded([&] { editor.part<KeyFilePanel>()->writeKeyFile(); });
        QTRY_COMPARE(boxes.boxes.size(), 2);
        QVERIFY(!QFileInfo::exists(lookAlike));
    }

    // A name that is no valid UTF-8 reads with U+FFFD in it: never written into, nor made.
    void aFolderNamedByNoTextIsRefused() {
        Session s;
        const QByteArray bytes = QFile::encodeName(s.dir.path()) + "/bad\xff\xfe";
        QVERIFY(::mkdir(bytes.constData(), 0700) == 0);
        const QString shown = QFile::decodeName(bytes) + u'/';
        QVERIFY(shown.contains(QChar::ReplacementCharacter));
        s.panel().setDataFolder(shown);
        ErrorBoxes boxes;
        s.selectKey(0);
        s.click("writeKeyButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.contains(
                     QStringLiteral("このシステムで読める文字で書かれていない")),
                 qPrintable(boxes.boxes[0].text));
        // No look-alike made (the folder itself is one Qt does not list).
        QCOMPARE(QDir(s.dir.path()).entryList({"bad*"}, QDir::Dirs), QStringList());
    }
#endif

    void writeOverAFolderInTheFilesPlace() {
        Session s;
        QVERIFY(QDir().mkpath(s.file("keyStr1.txt")));
        ErrorBoxes boxes;
        s.click("writeKeyButton"); // no question: a folder is no key file
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.startsWith(
                     QStringLiteral("ファイル \"%1\" に書き込めません。")
                         .arg(QDir::toNativeSeparators(s.file("keyStr1.txt")))),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY(QFileInfo(s.file("keyStr1.txt")).isDir());
    }

    void defaultFolderButton() {
        Session s;
        auto *folder = s.editor.find<QLineEdit>("dataFolderEdit");
        folder->setText("/elsewhere/");
        saveTextFile(s.file("keyStr7.txt"), {"x"});
        s.click("defaultFolderButton");
        QCOMPARE(folder->text(), QDir::toNativeSeparators(s.editor.paths().defaultDataFolder));
        QVERIFY(s.panel().marks()[6]);
        QVERIFY(folder->isReadOnly());
    }

    void folderChooserCancelChangesNothing() {
        Session s;
        auto *folder = s.editor.find<QLineEdit>("dataFolderEdit");
        saveTextFile(s.file("keyStr7.txt"), {"x"});
        whenModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        s.click("chooseFolderButton");
        QCOMPARE(folder->text(), QDir::toNativeSeparators(s.folder));
        QVERIFY(!s.panel().marks()[6]);
        QCOMPARE(s.panel().folderChooser->directory(), QString());
    }

    // A folder whose name holds a line break cannot be the data folder: the settings file could
    // not keep it. The chooser refuses it, and so does the settings writer.
    void aDataFolderWithALineBreakIsRefused() {
        Session s;
        const QString chosen = s.dir.path() + "/a\nb";
#ifdef Q_OS_UNIX // (Windows names hold no line break: only the settings writer's part there)
        QVERIFY(QDir().mkpath(chosen));
        ErrorBoxes boxes;
        chooseInFolderDialog(chosen);
        s.click("chooseFolderButton");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("改行を含む名前のフォルダーはデータフォルダーにできません."));
        QCOMPARE(s.panel().dataFolder(), s.folder);
#endif

        // Writes the settings once while the folder is still a good one, to have contents that the
        // refused write can be compared with.
        s.editor.mainWindow->writeSettingsFile();
        const QByteArray before = fixtureBytesOf(s.editor.paths().settingsFile);
        // Sets the folder past the chooser, so that the settings writer has to catch the line
        // break by itself.
        s.panel().setDataFolder(chosen + "/");
        try {
            s.editor.mainWindow->writeSettingsFile();
            QFAIL("written");
        } catch (const Error &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("改行を含む名前のフォルダーはデータフォルダーにできません"));
        }
        // The refusal comes before anything is changed: the settings file is the same, byte for
        // byte.
        QCOMPARE(fixtureBytesOf(s.editor.paths().settingsFile), before);
        // Puts back a folder that the settings can hold before the session ends.
        s.panel().setDataFolder(s.folder);
    }

    void folderChooserAcceptsAFolder_data() {
        QTest::addColumn<bool>("root");
        QTest::newRow("a folder") << false;
        QTest::newRow("the root folder") << true;
    }
    void folderChooserAcceptsAFolder() {
        QFETCH(bool, root);
        Session s;
        const QString chosen = root ? QDir::rootPath() : s.dir.path() + "/keys";
        QDir().mkpath(chosen);
        if (!root)
            saveTextFile(chosen + "/keyStr.txt", {"x"});
        chooseInFolderDialog(chosen);
        s.click("chooseFolderButton");
        // The chooser adds its separator to the root folder's own, as to any folder.
        const QString expected = QDir::toNativeSeparators(chosen + "/");
        QCOMPARE(s.editor.find<QLineEdit>("dataFolderEdit")->text(), expected);
        QCOMPARE(s.panel().marks()[11], !root);
        QCOMPARE(s.panel().folderChooser->folderName(),
                 root ? QDir::rootPath() : QStringLiteral("keys"));
    }

    // The chooser opens at the data folder, or the nearest folder above it that exists, and
    // lists hidden folders.
    void folderChooserStartsAtTheDataFolder_data() {
        QTest::addColumn<QString>("dataFolder"); // under the session's folder
        QTest::addColumn<QString>("opensAt");
        QTest::newRow("the data folder") << "/Orbisant/"
                                         << "/Orbisant";
        QTest::newRow("a folder that is gone") << "/Orbisant/gone/deeper/"
                                               << "/Orbisant";
        QTest::newRow("inside a hidden folder") << "/.wine/drive_c/"
                                                << "/.wine/drive_c";
    }
    void folderChooserStartsAtTheDataFolder() {
        QFETCH(QString, dataFolder);
        QFETCH(QString, opensAt);
        Session s;
        QVERIFY(QDir().mkpath(s.dir.path() + "/.wine/drive_c/Program Files"));
        s.editor.part<KeyFilePanel>()->setDataFolder(s.dir.path() + dataFolder);
        QString shown;
        bool hiddenListed = false;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            // Noted first, because the next step moves the dialog to another folder to look at its
            // list.
            shown = dialog->directory().absolutePath();
            // The folder above the data folder shows ".wine" in its list.
            dialog->setDirectory(s.dir.path());
            auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
            QVERIFY(list);
            // The dialog fills its list in the background, so the rows are searched up to 100
            // times, 20 milliseconds apart, which allows about two seconds. The root index is
            // fetched anew each time, as it can change while the folder loads.
            for (int tries = 0; tries < 100 && !hiddenListed; ++tries) {
                QTest::qWait(20);
                const QModelIndex root = list->rootIndex();
                for (int row = 0; row < list->model()->rowCount(root); ++row)
                    hiddenListed |= list->model()->index(row, 0, root).data() == ".wine";
            }
            dialog->reject();
        });
        s.click("chooseFolderButton");
        QCOMPARE(shown, s.dir.path() + opensAt);
        QVERIFY(hiddenListed);
    }

    void dialogReopensWhereItWasClosed() {
        QWidget owner;
        FolderChooser chooser(&owner);
        // Both values are below the smallest size the chooser accepts, so it raises them to 371 by
        // 311.
        chooser.setFormWidth(100);
        chooser.setFormHeight(50);
        QCOMPARE(chooser.formWidth(), 371);
        QCOMPARE(chooser.formHeight(), 311);

        QRect firstShown;
        whenModal([&](QWidget *dialog) {
            firstShown = dialog->geometry();
            // Ignored while open.
            const int width = chooser.formWidth();
            // The setter has no effect while the dialog is open, so the size used next time is the
            // one the user leaves it at, not 2000.
            chooser.setFormWidth(2000);
            QCOMPARE(chooser.formWidth(), width);
            dialog->move(30, 40);
            dialog->resize(640, 480);
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QVERIFY(!chooser.exec());
        // The first opening is centred, at least 371 x 311.
        QVERIFY(firstShown.width() >= 371 && firstShown.height() >= 311);
        const QSize screen = QApplication::primaryScreen()->size();
        // One pixel of difference is allowed because halving whole numbers rounds.
        QVERIFY(qAbs(firstShown.center().x() - screen.width() / 2) <= 1);
        // The place is remembered although the dialog was rejected; cancelling the choice does not
        // cancel where the window was put.
        QCOMPARE(QPoint(chooser.formLeft, chooser.formTop), QPoint(30, 40));

        QRect secondShown;
        whenModal([&](QWidget *dialog) {
            secondShown = QRect(dialog->pos(), dialog->size()); // the frame's place, the size
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QVERIFY(!chooser.exec());
        QCOMPARE(secondShown.topLeft(), QPoint(30, 40));
        QCOMPARE(secondShown.size(), QSize(640, 480));
    }

    void newDialogStyleIsLeftWhereTheDialogPutsItself() {
        QWidget owner;
        FolderChooser chooser(&owner);
        // With this option the stored place is not applied. The test above, without it, expects
        // the dialog back exactly where it was left.
        chooser.options |= NewDialogStyle;
        chooser.formLeft = 7;
        chooser.formTop = 9;
        chooser.caption = QStringLiteral("フォルダー");
        bool shown = false;
        // The callback is handed the chooser that is opening, so one handler could serve several.
        chooser.onShow = [&](FolderChooser *sender) { shown = sender == &chooser; };
        QString title;
        QPoint at;
        whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            at = dialog->pos();
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QVERIFY(!chooser.exec());
        QVERIFY(shown);
        QCOMPARE(title, QStringLiteral("フォルダー"));
        // The dialog chose its own place and did not take the 7 and 9 set above.
        QVERIFY(at != QPoint(7, 9));
    }
};

QTEST_MAIN(KeyFilePanelTest)
#include "tst_key_file_panel.moc"
