// The real executable under a real X server, driven with the pointer: choose a key, write it,
// read another, write that, put the default folder back, write again, close; then the files.
#include "layout_tables.h"
#include "layout_text.h"
#include "layouts.h"
#include "support/x_session.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace padwright;

namespace {

const QPoint kSettingsTab(751, 188); // the third tab, "設定", in the one face of every locale
const QPoint kDefaultFolder(826, 383);

QByteArray normalised(const QStringList &lines) {
    auto layout = std::make_unique<Layout>();
    readLayout(layout->grid, layout->props, layout->attrs, lines);
    QStringList written;
    writeLayout(layout->grid, layout->props, layout->attrs, written);
    return encodeTextLines(written);
}

// The error box's window once it shows (within 10 s); empty if none came.
QString waitForErrorBox() {
    return waitForWindowNamed(QStringLiteral("^Pad_wrightPC$"));
}

// Answers the error box with Enter, as a user would; whether it went.
bool dismiss(const QString &box) {
    runCommand("xdotool", {"windowactivate", "--sync", box});
    runCommand("xdotool", {"key", "Return"});
    return waitForWindowGone(QStringLiteral("^Pad_wrightPC$"));
}

bool isPipe(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

class EndToEndKeyFilesTest : public QObject {
    Q_OBJECT

private slots:
    void keyFilesOnDisk() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        EditorProcess editor;
        const QString other = editor.dir.filePath("other/");
        const QString &standard = editor.dataFolder;
        QVERIFY(QDir().mkpath(other));
        const QStringList numLayout{"縦,2,390,14",   "横,3,650,14", "1,2,3",
                                    "Num,ｱ,\"a b\"", "背景色",      "2,2,&H00FF80"};
        saveTextFile(other + "keyNum.txt", numLayout);
        editor.writeSettings(other); // the last run ended with the other folder chosen
        QVERIFY(editor.start());
        const auto click = [&editor](QPoint at) { clickAt(editor.window, at); };
        const auto waitFor = [](const QString &path) {
            return waitUntil([&path] { return QFile::exists(path); }, 5000);
        };

        click(keyCell(1)); // "2"
        click(kWrite);
        QVERIFY(waitFor(other + "keyStr2.txt"));
        click(keyCell(10)); // "Num"
        click(kRead);
        // Into another key's new file: asked first (キャンセル the default), 書き込む.
        const auto writeElsewhere = [] {
            const QString question = waitForQuestion();
            if (question.isEmpty())
                return false;
            runCommand("xdotool", {"windowactivate", "--sync", question});
            runCommand("xdotool", {"key", "Tab", "space"});
            return true;
        };
        click(keyCell(2)); // "3"
        click(kWrite);
        QVERIFY(writeElsewhere());
        QVERIFY(waitFor(other + "keyStr3.txt"));
        click(kSettingsTab);
        click(kDefaultFolder);
        click(keyCell(3)); // "4"
        click(kWrite);
        QVERIFY(writeElsewhere());
        QVERIFY(waitFor(standard + "keyStr4.txt"));
        QVERIFY(editor.close());

        QCOMPARE(fixtureBytesOf(other + "keyStr2.txt"),
                 fixtureBytes("default_keypad_written.cp932.txt"));
        const QByteArray num = normalised(numLayout);
        QCOMPARE(fixtureBytesOf(other + "keyStr3.txt"), num);
        QCOMPARE(fixtureBytesOf(standard + "keyStr4.txt"), num);
        QVERIFY(!QFile::exists(standard + "keyStr2.txt"));
        const QStringList saved = loadTextFile(editor.settingsFile);
        QCOMPARE(saved[1], standard);
        QCOMPARE(saved[2], QStringLiteral("0"));
        QCOMPARE(saved.mid(3, 2), (QStringList{"1", "memo"}));
    }

    // 閉じる with a key's table changed: the question's three answers, chosen by keyboard in the
    // real window. 書き込んで閉じる writes the key as Ctrl+S does and ends; 破棄 ends leaving the
    // file; キャンセル, the default, keeps the editor and the change.
    void closeQuestionsThreeAnswers_data() {
        QTest::addColumn<QStringList>("keys"); // from キャンセル, where the focus starts
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("written");
        QTest::newRow("書き込んで閉じる")
            << QStringList{"shift+Tab", "shift+Tab", "space"} << true << true;
        QTest::newRow("破棄") << QStringList{"shift+Tab", "space"} << true << false;
        QTest::newRow("キャンセル (Enter)") << QStringList{"Return"} << false << false;
        QTest::newRow("キャンセル (Esc)") << QStringList{"Escape"} << false << false;
    }
    void closeQuestionsThreeAnswers() {
        QFETCH(QStringList, keys);
        QFETCH(bool, ends);
        QFETCH(bool, written);
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        EditorProcess editor;
        const QString &standard = editor.dataFolder;
        editor.writeKeyFile("keyStr1.txt", {"縦,1,390,14", "横,2,650,14", "閉,じる"});
        const QByteArray before = fixtureBytesOf(standard + "keyStr1.txt");
        QVERIFY(editor.start());
        const QString id = editor.window;
        clickAt(id, keyCell(0));
        clickAt(id, kRead);
        clickAt(id, layoutCell(0, 0) - QPoint(15, 15)); // inside the first of the 43-pixel cells
        runCommand("xdotool", {"key", "Delete"});
        QTRY_VERIFY(runCommand("xdotool", {"getwindowname", id}).startsWith("keyStr1.txt* "));

        clickAt(id, kCloseButton);
        const QString question = waitForQuestion();
        QVERIFY2(!question.isEmpty(), "no question");
        runCommand("xdotool", {"windowactivate", "--sync", question});
        for (const QString &key : keys)
            runCommand("xdotool", {"key", key});
        if (ends) {
            QVERIFY(editor.endedWell());
        } else {
            QVERIFY(questionGone());
            QCOMPARE(editor.process.state(), QProcess::Running);
            QVERIFY(editor.title().startsWith("keyStr1.txt* "));
        }
        const QStringList lines = loadTextFile(standard + "keyStr1.txt");
        if (written)
            QCOMPARE(lines.value(2), QStringLiteral(",じる"));
        else
            QCOMPARE(fixtureBytesOf(standard + "keyStr1.txt"), before);
        editor.kill();
    }

    // Two rows of a spreadsheet on the real clipboard, pasted into one key in place, become
    // one line of that key; Ctrl+S then writes a file the host reads.
    void pasteFromTheClipboard() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        EditorProcess editor;
        QProcess clip;
        clip.start("xclip", {"-selection", "clipboard", "-i"});
        QVERIFY(clip.waitForStarted());
        clip.write(QStringLiteral("会計\t税\r\n7\t8\r\n").toUtf8());
        clip.closeWriteChannel();
        QVERIFY(clip.waitForFinished(10000)); // it serves the clipboard from the background

        QVERIFY(editor.start());
        const QString id = editor.window;
        clickAt(id, kEditMode);
        // The start-up keypad's cell (1, 2) becomes current; F2 opens its editor (a second click
        // this soon would be a double click, which opens the character picker).
        clickAt(id, layoutCell(1, 2));
        runCommand("xdotool", {"key", "F2", "ctrl+a", "ctrl+v", "Return", "ctrl+s"});
        const QString written = editor.dataFolder + "keyStr1.txt";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 5000);
        QVERIFY(editor.close());
        const QStringList lines = loadTextFile(written);
        QCOMPARE(lines.at(4), QStringLiteral("1,\"会計 税 7 8 \",3,CE"));
        QCOMPARE(lines.size(), 49); // the whole keypad, every line intact
    }

    // Cells of the real table on the real clipboard: Ctrl+C gives other programs text and HTML;
    // a spreadsheet's rows put there by xclip are pasted into cells by Ctrl+V and written to a
    // key file that reads back.
    void tableCellsOnTheRealClipboard() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        const auto cell = layoutCell;
        EditorProcess editor;
        QVERIFY(editor.start());
        const QString id = editor.window;

        // The top left 2 x 2 of the start-up keypad, copied.
        clickAt(id, cell(0, 0));
        runCommand("xdotool", {"keydown", "shift"});
        clickAt(id, cell(1, 1));
        runCommand("xdotool", {"keyup", "shift"});
        runCommand("xdotool", {"key", "ctrl+c"});
        const auto clipboard = [](const char *type) {
            return runCommand("xclip", {"-selection", "clipboard", "-o", "-t", type});
        };
        QTRY_COMPARE(clipboard("text/plain"), QStringLiteral("7\t8\n4\t5"));
        const QString html = clipboard("text/html");
        QVERIFY2(html.contains(QStringLiteral("<table")), qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("background-color:#ffffff")));

        // Two rows of a spreadsheet, pasted at the third row's third cell.
        QProcess clip;
        clip.start("xclip", {"-selection", "clipboard", "-i"});
        QVERIFY(clip.waitForStarted());
        clip.write(QStringLiteral("会計\t税\r\n\"x\"\"y\"\t\r\n").toUtf8());
        clip.closeWriteChannel();
        QVERIFY(clip.waitForFinished(10000));
        clickAt(id, cell(2, 2));
        runCommand("xdotool", {"key", "ctrl+v", "ctrl+s"});
        const QString written = editor.dataFolder + "keyStr1.txt";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 5000);
        QVERIFY(editor.close());

        auto layout = std::make_unique<Layout>();
        resetCellAttrs(layout->attrs);
        readLayout(layout->grid, layout->props, layout->attrs, loadTextFile(written));
        QCOMPARE(layout->grid.rowCells(2), (QStringList{"1", "2", "会計", "税"}));
        QCOMPARE(layout->grid.rowCells(3), (QStringList{"0", ".", "x\"y", ""}));
    }

    // A key file named on the command line (Open with, Send to) is read into the table once the
    // window is out: the title names it, and Ctrl+S writes it back.
    void aKeyFileOnTheCommandLineIsRead() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        EditorProcess editor;
        editor.writeKeyFile("keyStr3.txt", {"縦,1,390,14", "横,2,650,14", "命,令"});
        QVERIFY(editor.start({editor.dataFolder + "keyStr3.txt"}));
        QTRY_VERIFY2(editor.title().startsWith(QStringLiteral("keyStr3.txt — ")),
                     qPrintable(editor.title()));
        clickAt(editor.window, layoutCell(0, 0) - QPoint(15, 15));
        runCommand("xdotool", {"key", "Delete"});
        QTRY_VERIFY(editor.title().startsWith(QStringLiteral("keyStr3.txt* — ")));
        runCommand("xdotool", {"key", "ctrl+s"});
        QTRY_VERIFY(editor.title().startsWith(QStringLiteral("keyStr3.txt — ")));
        QCOMPARE(loadTextFile(editor.dataFolder + "keyStr3.txt").value(2), QStringLiteral(",令"));
        QVERIFY(editor.close());
    }

    // After a write that failed, the program ends when closed: a read-only key file, a folder
    // where the key file should be.
    void endsAfterAFailedWrite_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("read-only key file") << "read-only";
        QTest::newRow("a folder in the key file's place") << "folder";
    }
    void endsAfterAFailedWrite() {
        QFETCH(QString, failure);
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        EditorProcess editor;
        const QString key = editor.dataFolder + "keyStr1.txt";
        if (failure == "folder") {
            QVERIFY(QDir().mkpath(key));
        } else {
            editor.writeKeyFile("keyStr1.txt", defaultLayoutLines());
            QVERIFY(QFile::setPermissions(key, QFileDevice::ReadOwner));
        }
        QVERIFY(editor.start());
        clickAt(editor.window, layoutCell(0, 0));
        runCommand("xdotool", {"key", "Delete"});
        QTRY_VERIFY(editor.title().contains(u'*'));
        clickAt(editor.window, keyCell(0));
        clickAt(editor.window, kWrite);
        if (failure == "read-only") { // its own file: 上書き (OK) from キャンセル, the default
            const QString question = waitForQuestion();
            QVERIFY2(!question.isEmpty(), "no overwrite question");
            runCommand("xdotool", {"windowactivate", "--sync", question});
            runCommand("xdotool", {"key", "Tab", "space"});
        }
        const QString box = waitForErrorBox();
        QVERIFY2(!box.isEmpty(), "no error box");
        QVERIFY(dismiss(box));
        // 閉じる, then 破棄 for the unwritten change: the program ends.
        clickAt(editor.window, kCloseButton);
        const QString question = waitForQuestion();
        QVERIFY2(!question.isEmpty(), "no question about the unwritten change");
        runCommand("xdotool", {"windowactivate", "--sync", question});
        runCommand("xdotool", {"key", "shift+Tab", "space"});
        QVERIFY2(editor.endedWell(20000), "the program did not end");
        QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Pipes where files are expected: the editor neither waits for a writer nor replaces them.
    void pipesInPlaceOfFiles() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        EditorProcess editor;
        const QString &standard = editor.dataFolder;
        const QString &settings = editor.settingsFile;
        for (const QString &pipe : {standard + "keyStr.txt", standard + "keyStr1.txt"})
            QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);

        // First the start-up key file is a pipe: the window comes, with the box.
        QVERIFY(editor.launch());
        QString box = waitForErrorBox();
        QVERIFY2(!box.isEmpty(), "no box for the start-up key file");
        QVERIFY(dismiss(box));
        QVERIFY(editor.findWindow());
        const QString id = editor.window;
        // Reading key 1, also a pipe, gives the box and the editor goes on.
        clickAt(id, keyCell(0));
        clickAt(id, kRead);
        box = waitForErrorBox();
        QVERIFY2(!box.isEmpty(), "no box for the key file");
        QVERIFY(dismiss(box));
        QVERIFY(editor.close());
        QVERIFY(QFileInfo(settings).isFile());

        // Then the settings file is a pipe too: a box at the start and one at the close, and
        // the pipe stays a pipe.
        QVERIFY(QFile::remove(settings));
        QVERIFY(::mkfifo(QFile::encodeName(settings).constData(), 0644) == 0);
        QVERIFY(editor.launch());
        box = waitForErrorBox();
        QVERIFY2(!box.isEmpty(), "no box for the settings file");
        QVERIFY(dismiss(box));
        QVERIFY(editor.findWindow());
        const QString again = editor.window;
        // At the close the box, then the question whether to end without the settings: the
        // first time the editor stays (Esc), the second time it ends without them.
        for (const bool end : {false, true}) {
            clickAt(again, kCloseButton);
            box = waitForErrorBox();
            QVERIFY2(!box.isEmpty(), "no box for the settings file at the close");
            QVERIFY(dismiss(box));
            const QString question = waitForQuestion();
            QVERIFY2(!question.isEmpty(), "no question after the box");
            runCommand("xdotool", {"windowactivate", "--sync", question});
            if (end)
                runCommand("xdotool", {"key", "Tab", "Return"});
            else
                runCommand("xdotool", {"key", "Escape"});
            QVERIFY(questionGone());
            if (!end)
                QCOMPARE(editor.process.state(), QProcess::Running);
        }
        QVERIFY(editor.ended());
        QVERIFY(isPipe(settings));
        QVERIFY(isPipe(standard + "keyStr1.txt"));
    }
};

QTEST_GUILESS_MAIN(EndToEndKeyFilesTest)
#include "tst_e2e_key_files.moc"
