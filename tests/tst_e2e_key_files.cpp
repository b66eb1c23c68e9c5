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
    const QString found = runCommand("timeout", {"10", "xdotool", "search", "--sync",
                                                 "--onlyvisible", "--name", "^Pad_wrightPC$"});
    QTest::qWait(300);
    return found.split(u'\n').first();
}

// Answers the error box with Enter, as a user would.
void dismiss(const QString &box) {
    runCommand("xdotool", {"windowactivate", "--sync", box});
    runCommand("xdotool", {"key", "Return"});
    QTest::qWait(300);
}

// Whether the process has ended, or ends within 20 s.
bool hasEnded(QProcess &process) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(20000);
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
        QTemporaryDir dir;
        const QString app = dir.filePath("app");
        const QString home = dir.filePath("home");
        const QString other = dir.filePath("other/");
        const QString standard = home + "/.wine/drive_c/Program Files/Orbisant/";
        for (const QString &folder : {app, home, other, standard})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(PW_EDITOR, app + "/padwright"));
        const QStringList numLayout{"縦,2,390,14",   "横,3,650,14", "1,2,3",
                                    "Num,ｱ,\"a b\"", "背景色",      "2,2,&H00FF80"};
        saveTextFile(other + "keyNum.txt", numLayout);
        // The last run ended with the other folder chosen.
        QStringList settings{"Ver1", other, "0", "1", "memo", "41"};
        settings << defaultLayoutLines();
        saveTextFile(app + "/Pad_wrightPC.dat", settings);

        QProcess editor;
        startEditor(editor, app + "/padwright", home);
        QVERIFY(editor.waitForStarted());
        const QString id = waitForMainWindow();
        QVERIFY(!id.isEmpty());
        const auto click = [&id](QPoint at) { clickAt(id, at); };
        const auto waitFor = [](const QString &path) {
            for (int i = 0; i < 50 && !QFile::exists(path); ++i)
                QTest::qWait(100);
            return QFile::exists(path);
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
        click(kCloseButton);
        editor.waitForFinished(20000);
        QCOMPARE(editor.state(), QProcess::NotRunning);
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.exitCode(), 0);

        QCOMPARE(fixtureBytesOf(other + "keyStr2.txt"),
                 fixtureBytes("default_keypad_written.cp932.txt"));
        const QByteArray num = normalised(numLayout);
        QCOMPARE(fixtureBytesOf(other + "keyStr3.txt"), num);
        QCOMPARE(fixtureBytesOf(standard + "keyStr4.txt"), num);
        QVERIFY(!QFile::exists(standard + "keyStr2.txt"));
        const QStringList saved = loadTextFile(app + "/Pad_wrightPC.dat");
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
        QTest::newRow("書き込んで閉じる") << QStringList{"shift+Tab", "shift+Tab", "space"} << true
                                         << true;
        QTest::newRow("破棄") << QStringList{"shift+Tab", "space"} << true << false;
        QTest::newRow("キャンセル (Enter)") << QStringList{"Return"} << false << false;
        QTest::newRow("キャンセル (Esc)") << QStringList{"Escape"} << false << false;
    }
    void closeQuestionsThreeAnswers() {
        QFETCH(QStringList, keys);
        QFETCH(bool, ends);
        QFETCH(bool, written);
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QTemporaryDir dir;
        const QString app = dir.filePath("app");
        const QString home = dir.filePath("home");
        const QString standard = home + "/.wine/drive_c/Program Files/Orbisant/";
        for (const QString &folder : {app, home, standard})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(PW_EDITOR, app + "/padwright"));
        const QStringList keypad{"縦,1,390,14", "横,2,650,14", "閉,じる"};
        saveTextFile(standard + "keyStr1.txt", keypad);
        const QByteArray before = fixtureBytesOf(standard + "keyStr1.txt");

        QProcess editor;
        startEditor(editor, app + "/padwright", home);
        QVERIFY(editor.waitForStarted());
        const QString id = waitForMainWindow();
        QVERIFY(!id.isEmpty());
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
            QVERIFY(hasEnded(editor));
            QCOMPARE(editor.exitCode(), 0);
        } else {
            QTest::qWait(500);
            QCOMPARE(editor.state(), QProcess::Running);
            QVERIFY(runCommand("xdotool", {"getwindowname", id}).startsWith("keyStr1.txt* "));
        }
        const QStringList lines = loadTextFile(standard + "keyStr1.txt");
        if (written)
            QCOMPARE(lines.value(2), QStringLiteral(",じる"));
        else
            QCOMPARE(fixtureBytesOf(standard + "keyStr1.txt"), before);
        editor.kill();
        editor.waitForFinished();
    }

    // Two rows of a spreadsheet on the real clipboard, pasted into one key in place, become
    // one line of that key; Ctrl+S then writes a file the host reads.
    void pasteFromTheClipboard() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QTemporaryDir dir;
        const QString app = dir.filePath("app");
        const QString home = dir.filePath("home");
        const QString standard = home + "/.wine/drive_c/Program Files/Orbisant/";
        QVERIFY(QDir().mkpath(standard));
        QVERIFY(QDir().mkpath(app));
        // A copy of its own, so that its settings file is this test's.
        QVERIFY(QFile::copy(PW_EDITOR, app + "/padwright"));
        QProcess clip;
        clip.start("xclip", {"-selection", "clipboard", "-i"});
        QVERIFY(clip.waitForStarted());
        clip.write(QStringLiteral("会計\t税\r\n7\t8\r\n").toUtf8());
        clip.closeWriteChannel();
        QVERIFY(clip.waitForFinished(10000)); // it serves the clipboard from the background

        QProcess editor;
        startEditor(editor, app + "/padwright", home);
        QVERIFY(editor.waitForStarted());
        const QString id = waitForMainWindow();
        QVERIFY(!id.isEmpty());
        clickAt(id, kEditMode);
        // The start-up keypad's cell (1, 2) becomes current; F2 opens its editor (a second click
        // this soon would be a double click, which opens the character picker).
        clickAt(id, layoutCell(1, 2));
        runCommand("xdotool", {"key", "F2"});
        QTest::qWait(300);
        runCommand("xdotool", {"key", "ctrl+a", "ctrl+v", "Return"});
        QTest::qWait(300);
        runCommand("xdotool", {"key", "ctrl+s"});
        const QString written = standard + "keyStr1.txt";
        for (int i = 0; i < 50 && !QFile::exists(written); ++i)
            QTest::qWait(100);
        QVERIFY(QFile::exists(written));
        clickAt(id, kCloseButton);
        QVERIFY(hasEnded(editor));
        QCOMPARE(editor.exitCode(), 0);
        const QStringList lines = loadTextFile(written);
        QCOMPARE(lines.at(4), QStringLiteral("1,\"会計 税 7 8 \",3,CE"));
        QCOMPARE(lines.size(), 49); // the whole keypad, every line intact
    }

    // Cells of the real table on the real clipboard: Ctrl+C gives other programs text and HTML;
    // a spreadsheet's rows put there by xclip are pasted into cells by Ctrl+V and written to a
    // key file that reads back.
    void tableCellsOnTheRealClipboard() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QTemporaryDir dir;
        const QString app = dir.filePath("app");
        const QString home = dir.filePath("home");
        const QString standard = home + "/.wine/drive_c/Program Files/Orbisant/";
        QVERIFY(QDir().mkpath(standard));
        QVERIFY(QDir().mkpath(app));
        QVERIFY(QFile::copy(PW_EDITOR, app + "/padwright"));
        const auto cell = layoutCell;
        QProcess editor;
        startEditor(editor, app + "/padwright", home);
        QVERIFY(editor.waitForStarted());
        const QString id = waitForMainWindow();
        QVERIFY(!id.isEmpty());

        // The top left 2 x 2 of the start-up keypad, copied.
        clickAt(id, cell(0, 0));
        runCommand("xdotool", {"keydown", "shift"});
        clickAt(id, cell(1, 1));
        runCommand("xdotool", {"keyup", "shift"});
        runCommand("xdotool", {"key", "ctrl+c"});
        QTest::qWait(300);
        const auto clipboard = [](const char *type) {
            return runCommand("xclip", {"-selection", "clipboard", "-o", "-t", type});
        };
        QCOMPARE(clipboard("text/plain"), QStringLiteral("7\t8\n4\t5"));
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
        runCommand("xdotool", {"key", "ctrl+v"});
        QTest::qWait(300);
        runCommand("xdotool", {"key", "ctrl+s"});
        const QString written = standard + "keyStr1.txt";
        for (int i = 0; i < 50 && !QFile::exists(written); ++i)
            QTest::qWait(100);
        QVERIFY(QFile::exists(written));
        clickAt(id, kCloseButton);
        QVERIFY(hasEnded(editor));
        QCOMPARE(editor.exitCode(), 0);

        auto layout = std::make_unique<Layout>();
        resetCellAttrs(layout->attrs);
        readLayout(layout->grid, layout->props, layout->attrs, loadTextFile(written));
        QCOMPARE(layout->grid.rowCells(2), (QStringList{"1", "2", "会計", "税"}));
        QCOMPARE(layout->grid.rowCells(3), (QStringList{"0", ".", "x\"y", ""}));
    }

    // Pipes where files are expected: the editor neither waits for a writer nor replaces them.
    void pipesInPlaceOfFiles() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QTemporaryDir dir;
        const QString app = dir.filePath("app");
        const QString home = dir.filePath("home");
        const QString standard = home + "/.wine/drive_c/Program Files/Orbisant/";
        for (const QString &folder : {app, standard})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(PW_EDITOR, app + "/padwright"));
        const QString settings = app + "/Pad_wrightPC.dat";
        for (const QString &pipe : {standard + "keyStr.txt", standard + "keyStr1.txt"})
            QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);

        // First the start-up key file is a pipe: the window comes, with the box.
        QProcess editor;
        startEditor(editor, app + "/padwright", home);
        QVERIFY(editor.waitForStarted());
        QString box = waitForErrorBox();
        QVERIFY2(!box.isEmpty(), "no box for the start-up key file");
        dismiss(box);
        const QString id = waitForMainWindow();
        QVERIFY(!id.isEmpty());
        // Reading key 1, also a pipe, gives the box and the editor goes on.
        clickAt(id, keyCell(0));
        clickAt(id, kRead);
        box = waitForErrorBox();
        QVERIFY2(!box.isEmpty(), "no box for the key file");
        dismiss(box);
        clickAt(id, kCloseButton);
        QVERIFY(hasEnded(editor));
        QCOMPARE(editor.exitCode(), 0);
        QVERIFY(QFileInfo(settings).isFile());

        // Then the settings file is a pipe too: a box at the start and one at the close, and
        // the pipe stays a pipe.
        QVERIFY(QFile::remove(settings));
        QVERIFY(::mkfifo(QFile::encodeName(settings).constData(), 0644) == 0);
        startEditor(editor, app + "/padwright", home);
        QVERIFY(editor.waitForStarted());
        box = waitForErrorBox();
        QVERIFY2(!box.isEmpty(), "no box for the settings file");
        dismiss(box);
        const QString again = waitForMainWindow();
        QVERIFY(!again.isEmpty());
        // At the close the box, then the question whether to end without the settings: the
        // first time the editor stays (Esc), the second time it ends without them.
        for (const bool end : {false, true}) {
            clickAt(again, kCloseButton);
            box = waitForErrorBox();
            QVERIFY2(!box.isEmpty(), "no box for the settings file at the close");
            dismiss(box);
            const QString question = waitForQuestion();
            QVERIFY2(!question.isEmpty(), "no question after the box");
            runCommand("xdotool", {"windowactivate", "--sync", question});
            if (end)
                runCommand("xdotool", {"key", "Tab", "Return"});
            else
                runCommand("xdotool", {"key", "Escape"});
            QTest::qWait(300);
            if (!end)
                QVERIFY(!editor.waitForFinished(1000));
        }
        QVERIFY(hasEnded(editor));
        QVERIFY(isPipe(settings));
        QVERIFY(isPipe(standard + "keyStr1.txt"));
    }
};

QTEST_GUILESS_MAIN(EndToEndKeyFilesTest)
#include "tst_e2e_key_files.moc"
