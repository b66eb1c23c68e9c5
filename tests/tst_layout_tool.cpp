#include "key_files.h"
#include "layout_tool.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace padwright;

namespace {

// What one run of the tool left behind. status stays -1 when the program did not finish or did not
// start, and execute() sets -2 for a crash, so neither can be taken for one of the tool's own exit
// codes 0, 1 and 2.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// Both streams write into the strings of run, so run is declared first and outlives them. They are
// flushed before run is returned, so that nothing is still buffered when the caller compares the
// text.
ToolRun runTool(const QStringList &arguments) {
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = runLayoutTool(arguments, out, err);
    out.flush();
    err.flush();
    return run;
}

// QVERIFY returns from this helper only: if the file does not open, the failure is recorded but
// the calling test goes on. A plain literal passed as bytes is converted up to its first NUL, so
// contents holding zero bytes, as UTF-16 does, must come as a QByteArray with its own length.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that does not open yields "<missing>" and not an empty array, so a comparison can tell it
// from an empty file and shows the cause in the failure message.
QByteArray readBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs the real executable; a run that does not end within 10 s fails (and is killed).
ToolRun execute(const QStringList &arguments, const QString &stdoutFile = {}) {
    ToolRun run;
    QProcess tool;
    // With standard output sent to a file, run.out comes back empty; the caller can then look only
    // at the status and at standard error.
    if (!stdoutFile.isEmpty())
        tool.setStandardOutputFile(stdoutFile);
    tool.start(PW_LAYOUT_TOOL, arguments);
    // waitForFinished() also returns false when the program could not be started, so a wrong path
    // ends up here too, with status -1 and the text "timed out".
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed; destroying it
        // while the process still runs would print a Qt warning.
        tool.waitForFinished();
        run.err = QStringLiteral("timed out");
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash gets its own value and
    // cannot pass for a failure the tool reported itself.
    run.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -2;
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// The two header lines of a file with one row and two columns, in code page 932 bytes. Their third
// field, 260, makes cells 20 pixels high, as the "17×20 px" in the lint test shows. Tests append
// the cell line themselves.
const QByteArray kOneByTwoHeader = "\x8f\x63,1,260,9\r\n\x89\xa1,2,260,9\r\n";

// A data folder of three keypads: the default one as keyStr1.txt, a small one with a
// clipped text and a yellow-on-white key as keyNum.txt, and a broken keyStr0.txt.
struct DataFolder {
    // dir must stay declared before folder, whose initialiser calls dir.path(): members are
    // initialised in the order of declaration. The whole folder is deleted when the object goes
    // out of scope, also when a failed check returns early from the test.
    QTemporaryDir dir;
    QString folder = dir.path() + "/data";
    QString file(const char *name) const { return folder + "/" + name; }
    DataFolder() {
        QDir().mkpath(folder);
        QFile::copy(fixturePath("default_keypad_written.cp932.txt"), file("keyStr1.txt"));
        // The first cell's sixteen letters do not fit, which gives the clipped text. The colour
        // entry "2,1" means column 2, row 1, the cell "ok". Its value has blue in the high byte
        // and red in the low one, so &H00FFFF is blue 00, green FF, red FF: the #FFFF00 that lint
        // reports.
        writeBytes(file("keyNum.txt"), kOneByTwoHeader +
                                           "ABCDEFGHIJKLMNOP,ok\r\n\x95\xb6\x8e\x9a\x90\x46\r\n"
                                           "2,1,&H00FFFF\r\n");
        writeBytes(file("keyStr0.txt"), "\x8f\x63,5,800,20\r\n");
    }
};

} // namespace

class LayoutToolTest : public QObject {
    Q_OBJECT

private slots:
    void checkReportsEachFile() {
        QTemporaryDir dir;
        const QString good = fixturePath("default_keypad_written.cp932.txt");
        const QString bad = dir.filePath("bad.txt");
        const QString missing = dir.filePath("missing.txt");
        // Line 3 is the only cell line and lacks its second field.
        writeBytes(bad, "\x8f\x63,1,260,9\r\n\x89\xa1,2,260,9\r\nonly\r\n");
        const ToolRun run = runTool({"check", good, bad, missing});
        QCOMPARE(run.status, 1);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], good + ": 正常、5 行 4 列");
        QCOMPARE(lines[1], bad + ": 3 行目: リストのインデックスが範囲を超えています (1)");
        QVERIFY2(lines[2].startsWith(missing + ": ファイル " + missing + " は開けません。"),
                 qPrintable(lines[2]));
    }

    void checkAllGoodExitsZero() {
        const QString good = fixturePath("default_keypad_written.cp932.txt");
        const ToolRun run = runTool({"check", good, good});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.count(QStringLiteral(": 正常、5 行 4 列")), 2);
    }

    // A file cut short reads, and is said to be: check keeps the exit code of a readable file,
    // lint counts it as a finding.
    void aFileCutShortIsReported() {
        QTemporaryDir dir;
        const QString file = dir.filePath("cut.txt");
        QByteArray whole = fixtureBytes("default_keypad_written.cp932.txt");
        whole.chop(3);
        writeBytes(file, whole);
        const QString said = file + ": 最後の行が改行で終わっていません。書き込みが途中で"
                                    "切れたファイルのようです。最後の値を確かめてください";
        const ToolRun checked = runTool({"check", file});
        QCOMPARE(checked.status, 0);
        QCOMPARE(checked.out.split(u'\n', Qt::SkipEmptyParts).value(1), said);
        const ToolRun linted = runTool({"lint", file});
        QCOMPARE(linted.status, 1);
        QVERIFY2(linted.out.contains(said), qPrintable(linted.out));
    }

    void missingLineIsNumberedAsItWouldBe() {
        QTemporaryDir dir;
        const QString file = dir.filePath("short.txt");
        writeBytes(file, "\x8f\x63,5,800,20\r\n\x89\xa1,4,800,20\r\n7,8,9,x\r\n");
        const ToolRun run = runTool({"check", file});
        QCOMPARE(run.out, file + ": 4 行目: リストのインデックスが範囲を超えています (3)\n");
    }

    void formatNormalisesByteForByte() {
        QTemporaryDir dir;
        // The built-in layout text, with its trailing commas and sample entries, in UTF-16.
        QString text;
        // Lines end in a bare "\n" here, while the expected file comes from the fixture byte for
        // byte, so the line ends are part of what format has to normalise.
        for (const QString &line : fixtureUtf8Lines("default_layout_lines.utf8.txt"))
            text += line + "\n";
        QByteArray bytes("\xFF\xFE");
        // Low byte first, to match the FF FE mark written above: U+0041 becomes 41 00. Built this
        // way, the bytes do not depend on the byte order of the machine.
        for (const QChar ch : text)
            bytes += char(ch.unicode() & 0xFF), bytes += char(ch.unicode() >> 8);
        const QString in = dir.filePath("in.txt");
        const QString out = dir.filePath("keyStr.txt");
        writeBytes(in, bytes);
        const ToolRun run = runTool({"format", in, out});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString());
        QCOMPARE(readBytes(out), fixtureBytes("default_keypad_written.cp932.txt"));
    }

    // A UTF-16 file with half a surrogate pair in a cell: no encoding holds it, --utf8 or not.
    void formatRefusesALoneSurrogate() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QString out = dir.filePath("out.txt");
        // U+D800 is the first half of a pair, and the "a" after it is no second half, so it stays
        // alone. The cell is the first of the first row, hence 1列1行 in the message.
        const QString text =
            QStringLiteral("縦,1,260,9\r\n横,1,260,9\r\n") + QChar(0xD800) + "a\r\n";
        // The string's memory is copied as it is, two bytes per unit, which agrees with the FF FE
        // mark on a little-endian machine.
        writeBytes(in,
                   QByteArray("\xFF\xFE") +
                       QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
        const ToolRun run = execute({"format", "--utf8", in, out});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out,
                 in + ": 1列1行の文字に対になっていないサロゲート (U+D800) は書き込めません\n");
        QVERIFY(!QFile::exists(out));
    }

    void formatWritesNothingOnBadInput() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QString out = dir.filePath("out.txt");
        writeBytes(in, "\x8f\x63,x\r\n");
        writeBytes(out, "untouched");
        const ToolRun run = runTool({"format", in, out});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, in + ": 1 行目: ''x'' は整数ではありません\n");
        QCOMPARE(readBytes(out), QByteArray("untouched"));
    }

    // A usage error is one line saying what was wrong, with the way to the help; exit 2.
    void usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << QStringList{} << "コマンドがありません";
        QTest::newRow("check without files")
            << QStringList{"check"} << "check にはファイルかフォルダーが要ります";
        QTest::newRow("lint without files")
            << QStringList{"lint"} << "lint にはファイルかフォルダーが要ります";
        QTest::newRow("sheet without a picture")
            << QStringList{"sheet", "a"} << "sheet にはフォルダーと出力のファイルが要ります";
        QTest::newRow("format one file")
            << QStringList{"format", "a"} << "format には入力と出力のファイルが要ります";
        QTest::newRow("render one file")
            << QStringList{"render", "a"} << "render には入力と出力のファイルが要ります";
        QTest::newRow("unknown command")
            << QStringList{"frobnicate", "a"} << "知らないコマンド 'frobnicate'";
        QTest::newRow("unknown option") << QStringList{"--frob"} << "知らないオプション '--frob'";
    }
    void usage() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const ToolRun run = execute(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, "padwright-layout: " + error + " (padwright-layout --help を参照)\n");
    }

    // --help and --version answer on standard output, exit 0, and need no display.
    void helpAndVersion_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("start");
        QTest::newRow("layout --help") << PW_LAYOUT_TOOL << "--help"
                                       << "使い方: padwright-layout";
        QTest::newRow("layout --version") << PW_LAYOUT_TOOL << "--version"
                                          << "padwright-layout " PW_VERSION "\n";
        QTest::newRow("editor --help") << PW_EDITOR << "--help"
                                       << "Usage: padwright";
        QTest::newRow("editor --version") << PW_EDITOR << "--version"
                                          << "padwright " PW_VERSION "\n";
    }
    void helpAndVersion() {
        QFETCH(QString, program);
        QFETCH(QString, argument);
        QFETCH(QString, start);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {argument});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).startsWith(start));
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    // Outside a desktop session (cron, CI, a root shell) the tool prints its own lines only.
    void noQtWarningsWithoutASession() {
        DataFolder data;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt prints a warning of its own when XDG_RUNTIME_DIR is not set and it needs that folder.
        // The two commands below both deal with fonts and drawing, where such messages would turn
        // up.
        env.remove("XDG_RUNTIME_DIR");
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        for (const QStringList &arguments :
             {QStringList{"lint", data.file("keyNum.txt")},
              QStringList{"render", data.file("keyStr1.txt"), data.dir.path() + "/k.png"}}) {
            QProcess tool;
            tool.setProcessEnvironment(env);
            tool.start(PW_LAYOUT_TOOL, arguments);
            QVERIFY(tool.waitForFinished(10000));
            QCOMPARE(tool.readAllStandardError(), QByteArray());
            // lint ends with 1 because keyNum.txt has findings, and render ends with 0. Both are
            // fine here; 2 would mean that the arguments were not understood and the test had
            // shown nothing.
            QVERIFY(tool.exitCode() <= 1);
        }
    }

    // The system's reason for a file that does not open is said in Japanese, whatever the
    // session's language.
    void systemReasonsInJapanese_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Japanese") << "ja_JP.UTF-8";
        QTest::newRow("C") << "C.UTF-8";
    }
    void systemReasonsInJapanese() {
        QFETCH(QString, language);
        QTemporaryDir dir;
        const QString missing = dir.filePath("keyStr1.txt");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", language);
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(PW_LAYOUT_TOOL, {"check", missing});
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
                 QStringLiteral("%1: ファイル %1 は開けません。 "
                                "ファイルまたはフォルダーが見つかりません \n")
                     .arg(missing));
        QCOMPARE(tool.exitCode(), 1);
    }

    // check names an encoding other than code page 932; lint tells UTF-8 saved without a mark,
    // which code page 932 garbles, from a file that is what it claims.
    void encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("checkSays");
        QTest::addColumn<bool>("lintWarns");
        // Cells of 40 x 80 pixels: nothing is clipped.
        const QByteArray utf8Cells = "縦,1,520,9\r\n横,2,1040,9\r\n会計,あ\r\n";
        QTest::newRow("code page 932") << QByteArray("\x8f\x63,1,520,9\r\n\x89\xa1,2,1040,9\r\n"
                                                     "\x89\xef\x8c\x76,\x82\xa0\r\n")
                                       << ": 正常、1 行 2 列" << false;
        QTest::newRow("UTF-8 with a mark")
            << "\xEF\xBB\xBF" + utf8Cells << ": 正常、1 行 2 列 (UTF-8)" << false;
        QTest::newRow("UTF-16LE with a mark")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char *>(QString::fromUtf8(utf8Cells).utf16()),
                              QString::fromUtf8(utf8Cells).size() * 2)
            << ": 正常、1 行 2 列 (UTF-16LE)" << false;
        // Read as code page 932 the headers do not even parse; a file whose numbers survive
        // reads, garbled.
        QTest::newRow("UTF-8 without a mark")
            << QByteArray("x,1,520,9\r\ny,2,1040,9\r\n会計,あ\r\n") << ": 正常、1 行 2 列" << true;
        QTest::newRow("ASCII only")
            << QByteArray("x,1,520,9\r\ny,2,1040,9\r\nA,B\r\n") << ": 正常、1 行 2 列" << false;
    }
    void encodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, checkSays);
        QFETCH(bool, lintWarns);
        QTemporaryDir dir;
        const QString file = dir.filePath("keyStr1.txt");
        writeBytes(file, bytes);
        const ToolRun check = execute({"check", file});
        QCOMPARE(check.out, file + checkSays + "\n");
        QCOMPARE(check.status, 0);
        const ToolRun lint = execute({"lint", file});
        QCOMPARE(lint.out.contains(file + ": バイトオーダーマークのない UTF-8 のようです。"
                                          "コードページ 932 として読むと文字化けします\n"),
                 lintWarns);
        QCOMPARE(lint.status, lintWarns ? 1 : 0);
    }

    // UTF-8 saved without a mark that does not even read: check and lint say why, after the
    // line where reading stopped.
    void unreadableUnmarkedUtf8IsToldSo() {
        QTemporaryDir dir;
        const QString file = dir.filePath("keyStr1.txt");
        // Garbled, the section's name is no name: its line is taken for a third row.
        writeBytes(file,
                   "縦,2,520,9\r\n横,2,1040,9\r\n会計,あ\r\n1,2\r\n背景色\r\n2,2,&H00FF80\r\n");
        const QString told = file + ": バイトオーダーマークのない UTF-8 のようです。コードページ "
                                    "932 として読むと文字化けします\n";
        for (const char *command : {"check", "lint"}) {
            const ToolRun run = execute({command, file});
            const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 2);
            QVERIFY2(lines[0].startsWith(file + ": 5 行目: "), qPrintable(lines[0]));
            QCOMPARE(lines[1] + "\n", told);
            QCOMPARE(run.status, 1);
        }
    }

    void renderPaintsTheKeypad() {
        QTemporaryDir dir;
        const QString png = dir.filePath("keypad.png");
        const ToolRun run =
            runTool({"render", fixturePath("default_keypad_written.cp932.txt"), png});
        QCOMPARE(run.status, 0);
        const QImage image(png);
        // Cells of 61 pixels at a step of 62, plus 3 for the border: 4 × 62 + 3 = 251 wide and 5 ×
        // 62 + 3 = 313 high.
        QCOMPARE(image.size(), QSize(251, 313));
        // Border 1 pixel, cells of 61 plus a line: cell (column c, row r), 1-based, starts at
        // 1 + 62 * (c - 1).
        const auto inside = [](int col, int row) {
            // Five pixels in from the cell's top left corner. For column 2, row 5 this gives x = 1
            // + 62 + 5 = 68 and y = 1 + 248 + 5 = 254.
            return QPoint(1 + 62 * (col - 1) + 5, 1 + 62 * (row - 1) + 5); // off the text
        };
        // The two grey cells sit between two white ones in the last row. Checking all four catches
        // swapped rows and columns as well as a fill that spills into a neighbour.
        QCOMPARE(image.pixel(inside(2, 5)), qRgb(0xDD, 0xDD, 0xDD));
        QCOMPARE(image.pixel(inside(3, 5)), qRgb(0xDD, 0xDD, 0xDD));
        QCOMPARE(image.pixel(inside(1, 5)), qRgb(0xFF, 0xFF, 0xFF));
        QCOMPARE(image.pixel(inside(4, 5)), qRgb(0xFF, 0xFF, 0xFF));
        // The key texts are there: "7" in black somewhere in the first cell.
        bool ink = false;
        // The exact pixels of a digit depend on the font, so any dark pixel inside the cell will
        // do. The loop covers 2 to 60, which leaves out the border at 0 and the grid line at 62.
        for (int y = 2; y < 61; ++y)
            for (int x = 2; x < 61; ++x)
                ink = ink || qGray(image.pixel(x, y)) < 100;
        QVERIFY(ink);
        // Grid lines between the cells, nothing selected.
        QCOMPARE(image.pixel(62, 30), qRgb(0xC0, 0xC0, 0xC0));
        QCOMPARE(image.pixel(3, 3), qRgb(0xFF, 0xFF, 0xFF));
    }

    void renderWritesNothingOnBadInput() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QString png = dir.filePath("out.png");
        writeBytes(in, "\x8f\x63,5,800,20\r\n");
        const ToolRun run = runTool({"render", in, png});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, in + ": 2 行目: リストのインデックスが範囲を超えています (1)\n");
        QVERIFY(!QFile::exists(png));
    }

    // Bytes that are ordinary characters to the host come back as the same bytes, and the
    // cells stay apart.
    void formatKeepsEveryByteOfTheHostsCodePage() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QString out = dir.filePath("out.txt");
        writeBytes(in, kOneByTwoHeader + "X\x80Y,Z\x7F\xA0\xFD\xFE\xFF\x87\x40\xFA\x40\r\n");
        ToolRun run = execute({"check", in});
        QCOMPARE(run.out, in + ": 正常、1 行 2 列\n");
        run = execute({"format", in, out});
        QCOMPARE(run.status, 0);
        QVERIFY(readBytes(out).startsWith(kOneByTwoHeader +
                                          "X\x80Y,Z\x7F\xA0\xFD\xFE\xFF\x87\x40\xFA\x40\r\n;"));
    }

    void formatRefusesTextTheCodePageCannotHold() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QString out = dir.filePath("out.txt");
        writeBytes(in, "\xEF\xBB\xBF" +
                           QStringLiteral("縦,2,260,9\r\n横,2,260,9\r\n€,é€\r\na,〜\r\n").toUtf8());
        ToolRun run = execute({"format", in, out});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, in + ": 3 行目: 「€」「é」は書き込めません\n");
        QVERIFY(!QFile::exists(out));

        run = execute({"format", "--utf8", in, out});
        QCOMPARE(run.status, 0);
        QVERIFY(readBytes(out).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(execute({"check", out}).out, out + ": 正常、2 行 2 列 (UTF-8)\n");
    }

    // Nothing the tool is given makes it wait, read without end or abort.
    void inputsThatAreNotKeyFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString notAFile = QStringLiteral("通常のファイルではありません");
        const QString tooLarge = QStringLiteral("64 MiB を超えるファイルは扱えません");
        QTest::newRow("pipe to check") << "pipe" << notAFile;
        QTest::newRow("pipe to format") << "pipe format" << notAFile;
        QTest::newRow("/dev/zero") << "zero" << notAFile;
        QTest::newRow("/dev/urandom") << "urandom" << notAFile;
        QTest::newRow("sparse 100 GB") << "sparse" << tooLarge;
    }
    void inputsThatAreNotKeyFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString in = dir.filePath("in.txt");
        if (kind.startsWith("pipe")) {
            // Opening a pipe for reading blocks until someone writes to it, and nobody does here.
            // If the tool opened it without looking at its type first, execute() would give up
            // after 10 s and the status would be -1.
            QVERIFY(::mkfifo(QFile::encodeName(in).constData(), 0644) == 0);
        } else if (kind == "sparse") {
            writeBytes(in, "x");
            // truncate() extends the one-byte file to 100 × 2^30 bytes without storing them, so
            // the test needs hardly any disk space. It is a regular file, so only the size limit
            // can refuse it.
            QVERIFY(::truncate(QFile::encodeName(in).constData(), 100ll << 30) == 0);
        } else {
            in = "/dev/" + kind;
        }
        const QString out = dir.filePath("out.txt");
        const ToolRun run =
            kind == "pipe format" ? execute({"format", in, out}) : execute({"check", in});
        QCOMPARE(run.status, 1);
        // The two-argument arg() fills both places in one go, so a "%" sequence inside the path is
        // not taken for a place to fill.
        QCOMPARE(run.out, QStringLiteral("%1: ファイル %1 は開けません。 %2 \n").arg(in, reason));
        QVERIFY(!QFile::exists(out));
    }

    void outputsThatAreNotFiles() {
        QTemporaryDir dir;
        const QString good = fixturePath("default_keypad_written.cp932.txt");
        const QString pipe = dir.filePath("pipe");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
        ToolRun run = execute({"format", good, pipe});
        QCOMPARE(run.status, 1);
        QCOMPARE(
            run.out,
            QStringLiteral("%1: ファイル \"%1\" に書き込めません。通常のファイルではありません\n")
                .arg(pipe));
        if (::geteuid() == 0) {
            // A device node (here one like /dev/null) is never replaced by a file.
            const QString node = dir.filePath("null");
            QVERIFY(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) ==
                    0);
            run = execute({"format", good, node});
            QCOMPARE(run.status, 1);
            QVERIFY(QFileInfo(node).exists() && !QFileInfo(node).isFile());
        }
        // Lines that cannot be printed are a failure.
        run = execute({"check", good}, "/dev/full");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("標準出力に書き込めません")), qPrintable(run.err));
    }

    // A few bytes asking for a picture of gigabytes are refused before any memory is taken.
    void renderRefusesAHugePicture_data() {
        QTest::addColumn<QByteArray>("units");
        QTest::addColumn<QString>("size");
        // The picture is one cell: 200000 / 13 = 15384 pixels, plus 4 for lines and border, is
        // 15388. That is under 16384 a side, but 15388 × 15388 is about 237 million pixels, over
        // the 67108864 allowed. This row therefore tests the total alone.
        QTest::newRow("sides within, too many pixels") << QByteArray("200000") << "15388×15388";
        // 300000 / 13 = 23076, plus 4 is 23080, which is over the limit for one side.
        QTest::newRow("a side too long") << QByteArray("300000") << "23080×23080";
    }
    void renderRefusesAHugePicture() {
        QFETCH(QByteArray, units);
        QFETCH(QString, size);
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QString png = dir.filePath("out.png");
        writeBytes(in, "\x8f\x63,1," + units + ",9\r\n\x89\xa1,1," + units + ",9\r\nx\r\n");
        const ToolRun run = execute({"render", in, png});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out,
                 in + QStringLiteral(": 画像が大きすぎます (%1 ピクセル、一辺 16384・合わせて "
                                     "67108864 ピクセルまで)\n")
                          .arg(size));
        QVERIFY(!QFile::exists(png));
    }

    // Out of memory, the tool says so and fails; it never aborts.
    void allocationFailureIsAnError() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("the sanitizer needs more address space than the limit leaves");
#endif
        // The limit has to be in force before the tool starts, so prlimit sets it and then runs
        // the tool in its own place; the exit code seen below is the tool's. On a system without
        // prlimit the test is skipped.
        const QString prlimit = QStandardPaths::findExecutable("prlimit");
        if (prlimit.isEmpty())
            QSKIP("prlimit is not installed");
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        // 60,000,000 bytes stay under the 64 MiB limit (67,108,864), so the file is not refused
        // for its size. Held as UTF-16 text the same line takes 120 MB, which together with the
        // bytes and the program itself does not fit into the 200 MiB of address space.
        writeBytes(in, kOneByTwoHeader + QByteArray(60'000'000, 'a') + "\r\n");
        QProcess tool;
        tool.start(prlimit, {"--as=" + QString::number(200 << 20), PW_LAYOUT_TOOL, "check", in});
        QVERIFY(tool.waitForFinished(20000));
        // An exception for lack of memory that nobody catches would end in abort(), which shows as
        // a crash exit and not as a normal one.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError())
                    .contains(QStringLiteral("メモリが足りません")));
    }

    void aHugeFieldIsQuotedInPart() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        writeBytes(in, "\x8f\x63,1,260,9\r\n\x89\xa1," + QByteArray(1 << 20, '7') + "x\r\n");
        const ToolRun run = execute({"check", in});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, in + ": 2 行目: ''" + QString(64, u'7') +
                              QStringLiteral("…'' は整数ではありません\n"));
    }

    // The installed executable, end to end.
    void lintTellsEachFinding() {
        DataFolder data;
        ToolRun run = execute({"lint", data.file("keyNum.txt")});
        QCOMPARE(run.status, 1);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                                        data.file("keyNum.txt") +
                                        ": セル 1,1: 文字が収まりません \\(\\d+×\\d+ ピクセル必要、"
                                        "セルは 17×20 ピクセル\\)"))
                     .match(lines[0])
                     .hasMatch(),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1],
                 data.file("keyNum.txt") +
                     ": セル 2,1: コントラストが低い 1.0:1 (#FFFF00 の文字、#FFFFFF の背景)");

        run = execute({"lint", data.file("keyStr1.txt")}); // the default keypad is clean
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString());
        run = execute({"lint", data.file("keyStr0.txt"), data.file("keyStr1.txt")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, data.file("keyStr0.txt") +
                              ": 2 行目: リストのインデックスが範囲を超えています (1)\n");
    }

    // A folder stands for its present key files, in the key panel's order.
    void foldersOnTheCommandLine() {
        DataFolder data;
        ToolRun run = execute({"check", data.folder});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{data.file("keyStr1.txt") + ": 正常、5 行 4 列",
                              data.file("keyStr0.txt") +
                                  ": 2 行目: リストのインデックスが範囲を超えています (1)",
                              data.file("keyNum.txt") + ": 正常、1 行 2 列"}));
        run = execute({"lint", data.folder});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out.count(u'\n'), 3); // keyStr0's line, keyNum's two findings
        QVERIFY(run.out.startsWith(data.file("keyStr0.txt") + ": 2 行目"));

        const QString empty = data.dir.path() + "/empty";
        QDir().mkpath(empty);
        run = execute({"check", empty});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, empty + ": キーファイルがありません\n");
    }

    void sheetDrawsEveryPresentKeypad() {
        DataFolder data;
        // With the broken key gone every file present reads, so the sheet has to end with 0. The
        // run also has no display, like render.
        QFile::remove(data.file("keyStr0.txt"));
        const QString png = data.dir.path() + "/sheet.png";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(PW_LAYOUT_TOOL, {"sheet", data.folder, png});
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        const QImage sheet(png);
        // Three places a row, four rows, each as large as the default keypad (251 x 313) under
        // a band for its name, with 16 pixels around.
        QVERIFY2(sheet.width() >= 3 * 251 + 4 * 16 && sheet.height() >= 4 * 313 + 5 * 16,
                 qPrintable(QStringLiteral("%1x%2").arg(sheet.width()).arg(sheet.height())));
        // Taking off one outer margin leaves three equal places, each with the 16-pixel gap that
        // follows it. At the smallest width that is (817 - 16) / 3 = 267 = 251 + 16.
        const int placeWidth = (sheet.width() - 16) / 3;
        const int placeHeight = (sheet.height() - 16) / 4;
        // Counts dark pixels in one place, numbered from 0 along the rows: index 10 is column 1,
        // row 3. The gaps are left out, so a neighbour's drawing does not count.
        const auto darkPixels = [&](int index) {
            int dark = 0;
            const QRect place((index % 3) * placeWidth + 16, (index / 3) * placeHeight + 16,
                              placeWidth - 16, placeHeight - 16);
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x)
                    dark += qGray(sheet.pixel(x, y)) < 128;
            return dark;
        };
        // keyStr1 (place 0) and keyNum (place 10) are drawn; an absent key's place holds only
        // its name, in grey.
        QVERIFY(darkPixels(0) > 1000);
        QVERIFY(darkPixels(10) > 100);
        // Places 4 and 11 belong to absent keys. Zero dark pixels also shows that their names are
        // in a grey of 128 or lighter.
        QCOMPARE(darkPixels(4), 0);
        QCOMPARE(darkPixels(11), 0);

        // The sheet command takes a folder. A file in its place is well-formed usage, so the tool
        // ends with 1 and not 2.
        tool.start(PW_LAYOUT_TOOL, {"sheet", data.file("keyStr1.txt"), png});
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 1);
    }

    // A key whose file does not read keeps its place on the sheet, marked in red as the overview
    // marks it; the others are drawn, and the tool says which failed (exit 1).
    void aSheetMarksAKeyThatDoesNotRead() {
        DataFolder data; // keyStr0.txt is broken
        const QString png = data.dir.path() + "/sheet.png";
        const ToolRun run = execute({"sheet", data.folder, png});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.startsWith(data.file("keyStr0.txt") + ": 2 行目: "), qPrintable(run.out));
        const QImage sheet(png);
        QVERIFY(!sheet.isNull());
        const int placeWidth = (sheet.width() - 16) / 3;
        const int placeHeight = (sheet.height() - 16) / 4;
        const auto count = [&](int index, auto test) {
            int n = 0;
            const QRect place((index % 3) * placeWidth + 16, (index / 3) * placeHeight + 16,
                              placeWidth - 16, placeHeight - 16);
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x)
                    n += test(QColor(sheet.pixel(x, y)));
            return n;
        };
        const auto red = [](const QColor &c) {
            return c.red() > 150 && c.green() < 80 && c.blue() < 80;
        };
        const auto dark = [](const QColor &c) { return qGray(c.rgb()) < 128; };
        QVERIFY(count(9, red) > 20);    // "0": 読めません
        QCOMPARE(count(0, red), 0);     // "1" reads
        QVERIFY(count(0, dark) > 1000); // and is drawn
        QVERIFY(count(10, dark) > 100); // "Num" too
    }

    // A sheet too large is refused before any keypad is drawn: twelve keypads each as large as a
    // picture may be would take gigabytes to draw first.
    void aSheetTooLargeIsRefusedAtOnce() {
        QTemporaryDir dir;
        // 52000 / 13 = 4000 pixels high and 208000 / 13 = 16000 wide, about 64 million pixels. One
        // such keypad is within the limits for a picture, but three side by side are 48000 wide,
        // far over 16384.
        const QStringList huge{"縦,1,52000,9", "横,1,208000,9", "a"}; // 16000 x 4000 pixels
        for (int i = 0; i < 12; ++i)
            saveTextFile(keyFileName(dir.path() + "/", i), huge);
        QElapsedTimer timer;
        timer.start();
        const ToolRun run = execute({"sheet", dir.path(), dir.filePath("sheet.png")});
        QCOMPARE(run.status, 1);
        // The line names the folder and not a key file, because it is the sheet as a whole that is
        // too large.
        QVERIFY2(run.out.startsWith(dir.path() + ": 画像が大きすぎます ("), qPrintable(run.out));
        // The time stands in for the order of work: drawing twelve such pictures first would take
        // much longer than working out the sheet's size from the files.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!QFile::exists(dir.filePath("sheet.png")));
    }

    // In a folder, a key file's name that is a folder or a link loop is a file that does not
    // read, not an absent key.
    void folderEntriesThatAreNoFiles() {
        DataFolder data;
        QFile::remove(data.file("keyStr0.txt"));
        QFile::remove(data.file("keyNum.txt"));
        QVERIFY(QDir().mkpath(data.file("keyStr2.txt")));
        QVERIFY(QFile::link(data.file("keyStr3.txt"), data.file("keyStr3.txt")));
        const ToolRun run = execute({"check", data.folder});
        QCOMPARE(run.status, 1);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], data.file("keyStr1.txt") + ": 正常、5 行 4 列");
        for (const char *name : {"keyStr2.txt", "keyStr3.txt"})
            QVERIFY2(
                lines.filter(QStringLiteral("%1: ファイル %1 は開けません。").arg(data.file(name)))
                        .size() == 1,
                qPrintable(run.out));
    }

    // Every output of the tool replaces only a regular file: a pipe, a device (a node, or a
    // link to one) or a folder in its place stays as it is; a link to a file not there yet is
    // written through, but not a link another user placed in a shared sticky folder (as the
    // kernel's protected_symlinks rule has it).
    void outputsReplaceOnlyRegularFiles_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        for (const char *command : {"render", "sheet", "format"})
            for (const char *kind :
                 {"pipe", "device node", "link to a device", "folder", "dangling link",
                  "another user's link in a shared folder", "file"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(command, kind)))
                    << command << kind;
    }
    void outputsReplaceOnlyRegularFiles() {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        const bool asRoot = ::geteuid() == 0;
        if (!asRoot && (kind == "device node" || kind.startsWith("another user")))
            QSKIP("making device nodes and other users' links takes root");
        DataFolder data;
        QFile::remove(data.file("keyStr0.txt")); // a folder whose keys all read
        QString out = data.dir.path() + "/out.png";
        const QString target = data.dir.path() + "/target.png";
        if (kind == "pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(out).constData(), 0644) == 0);
        } else if (kind == "device node") {
            QVERIFY(::mknod(QFile::encodeName(out).constData(), S_IFCHR | 0666, makedev(1, 3)) ==
                    0);
        } else if (kind == "link to a device") {
            QVERIFY(QFile::link("/dev/null", out));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(out));
        } else if (kind == "dangling link") {
            QVERIFY(QFile::link(target, out));
        } else if (kind.startsWith("another user")) {
            // /tmp's shape: a sticky folder anyone may write to, and in it a link of nobody's
            // to a file of root's.
            const QString shared = data.dir.path() + "/shared";
            QVERIFY(QDir().mkpath(shared));
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
            writeBytes(target, "root's");
            out = shared + "/out.png";
            QVERIFY(QFile::link(target, out));
            QVERIFY(::lchown(QFile::encodeName(out).constData(), 65534, 65534) == 0);
        } else {
            writeBytes(out, "old");
        }
        const QString in = command == "sheet" ? data.folder : data.file("keyStr1.txt");
        const ToolRun run = execute({command, in, out});
        const bool replaced = kind == "file" || kind == "dangling link";
        QCOMPARE(run.status, replaced ? 0 : 1);
        const QFileInfo info(out);
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(out).constData(), &st) == 0);
        if (kind == "pipe") {
            QVERIFY(S_ISFIFO(st.st_mode));
        } else if (kind == "device node") {
            QVERIFY(S_ISCHR(st.st_mode));
        } else if (kind == "link to a device") {
            QVERIFY(info.isSymLink());
            QVERIFY(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());
        } else if (kind == "folder") {
            QVERIFY(info.isDir());
        } else if (kind.startsWith("another user")) {
            QVERIFY(info.isSymLink());
            QCOMPARE(readBytes(target), QByteArray("root's"));
        } else {
            const QString written = kind == "dangling link" ? target : out;
            QVERIFY(kind != "dangling link" || info.isSymLink());
            if (command == "format")
                QCOMPARE(readBytes(written), readBytes(data.file("keyStr1.txt")));
            else
                QVERIFY(!QImage(written).isNull());
        }
        if (!replaced)
            QVERIFY2(run.out.contains(QStringLiteral("に書き込めません。")), qPrintable(run.out));
        // Nothing of the write is left beside the output.
        const QStringList left =
            QDir(info.absolutePath()).entryList({".out.png.*"}, QDir::Hidden | QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    }

    void executableFormatsAFile() {
        QTemporaryDir dir;
        const QString out = dir.filePath("keyStr1.txt");
        QProcess tool;
        tool.start(PW_LAYOUT_TOOL,
                   {"format", fixturePath("default_keypad_written.cp932.txt"), out});
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(readBytes(out), fixtureBytes("default_keypad_written.cp932.txt"));

        tool.start(PW_LAYOUT_TOOL, {"check", out});
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), out + ": 正常、5 行 4 列\n");

        // Rendering needs no display: the tool picks the offscreen platform itself.
        const QString png = dir.filePath("keyStr1.png");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        tool.setProcessEnvironment(env);
        tool.start(PW_LAYOUT_TOOL, {"render", out, png});
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(QImage(png).size(), QSize(251, 313));
    }
};

// Creates the application object before the slots run, which the render test inside this process
// draws with. The class is defined in this .cpp, so the moc output has to be included below it.
QTEST_MAIN(LayoutToolTest)
#include "tst_layout_tool.moc"
