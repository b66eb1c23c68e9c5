// Cells to a spreadsheet and back through the real X clipboard: the editor beside LibreOffice
// Calc on one display (openbox, xvfb-run), both driven by keys. Texts that look like numbers or
// formulas stay texts; colours, emphasis and sizes cross both ways.
#include "cell_clipboard.h"
#include "layout_text.h"
#include "layouts.h"
#include "support/seen_editor.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace padwright;

namespace {

const QStringList kTexts{"00", "010", "1e3", "1/2", "-", "=1+1"};
const CellAttr kMarked{0x0000FF, 0x00FFFF, 28, true}; // bold red on yellow, 28 pt

// Calc with a profile of its own that asks nothing at its first start.
struct Calc {
    QTemporaryDir profile;
    QProcess process;
    QString window;

    bool start() {
        const QString user = profile.filePath("user");
        if (!QDir().mkpath(user))
            return false;
        QFile settings(user + "/registrymodifications.xcu");
        if (!settings.open(QIODevice::WriteOnly))
            return false;
        settings.write(
            R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)");
        settings.close();
        process.start("soffice", {"-env:UserInstallation=file://" + profile.path(), "--calc",
                                  "--norestore", "--nologo"});
        if (!process.waitForStarted())
            return false;
        window = runCommand("timeout", {"90", "xdotool", "search", "--sync", "--onlyvisible",
                                        "--name", "LibreOffice Calc"})
                     .split(u'\n')
                     .first();
        QTest::qWait(2000);
        return !window.isEmpty();
    }
    ~Calc() {
        process.kill();
        process.waitForFinished(10000);
    }
    void key(const QString &keys) {
        runCommand("xdotool", {"windowactivate", "--sync", window});
        runCommand("xdotool", {"key", keys});
        QTest::qWait(500);
    }
    // Ctrl+V; HTML makes Calc ask how to read it, answered with its default (OK).
    bool paste() {
        key("ctrl+v");
        const QString options = runCommand("timeout", {"20", "xdotool", "search", "--sync",
                                                       "--onlyvisible", "--name", "Import Options"})
                                    .split(u'\n')
                                    .first();
        if (options.isEmpty())
            return false;
        runCommand("xdotool", {"windowactivate", "--sync", options, "key", "Return"});
        QTest::qWait(1500);
        return true;
    }
};

// What the X clipboard holds in a form, as its owner gives it.
QByteArray clipboard(const QString &target) {
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    xclip.waitForFinished(20000);
    return xclip.readAllStandardOutput();
}

// The clipboard once its HTML holds a table (20 s at most).
QByteArray clipboardHtmlTable() {
    QByteArray html;
    for (int i = 0; i < 40 && !html.contains("<table"); ++i) {
        QTest::qWait(500);
        html = clipboard("text/html");
    }
    return html;
}

std::unique_ptr<Layout> readKeyFile(const QString &path) {
    auto layout = std::make_unique<Layout>();
    readLayout(layout->grid, layout->props, layout->attrs, loadTextFile(path));
    return layout;
}

} // namespace

class EndToEndCalcTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        for (const char *program : {"openbox", "soffice", "xclip", "xdotool"})
            QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), program);
    }

    void roundTripThroughCalc() {
        QElapsedTimer timer;
        timer.start();
        WindowManager manager;
        SeenEditor editor;
        QVERIFY(QDir().mkpath(editor.dataFolder));
        {
            auto layout = std::make_unique<Layout>();
            readLayout(layout->grid, layout->props, layout->attrs,
                       QStringList{"縦,1,520,9", "横,6,1040,9", kTexts.join(u',')});
            layout->attrs[0][0] = kMarked;
            QStringList lines;
            writeLayout(layout->grid, layout->props, layout->attrs, lines);
            saveTextFile(editor.dataFolder + "keyStr1.txt", lines);
        }
        QVERIFY(editor.start());
        Calc calc;
        QVERIFY2(calc.start(), "Calc did not start");

        // The editor's six cells to Calc.
        editor.clickOn(keyCell(0));
        editor.clickOn(kRead);
        editor.clickOn(QPoint(30, 20));
        editor.key("ctrl+a");
        editor.key("ctrl+c");
        QVERIFY(clipboard("TARGETS").contains("application/x-padwright-cells"));
        QVERIFY(calc.paste());

        // What Calc holds, as it copies it: the same texts, the first cell's look.
        calc.key("ctrl+a");
        calc.key("ctrl+c");
        const QByteArray html = clipboardHtmlTable();
        QVERIFY2(html.contains("<table"), html.left(300).constData());
        QVERIFY(!clipboard("TARGETS").contains("application/x-padwright-cells"));
        const CellBlock fromCalc = cellsFromHtml(QString::fromUtf8(html));
        QCOMPARE(fromCalc.cols, 6);
        QCOMPARE(fromCalc.rows, 1);
        for (int c = 0; c < 6; ++c)
            QCOMPARE(fromCalc.texts[static_cast<std::size_t>(c)], kTexts[c]);
        QCOMPARE(fromCalc.attrs[0].fontColor, kMarked.fontColor);
        QCOMPARE(fromCalc.attrs[0].backColor, kMarked.backColor);
        QVERIFY(fromCalc.attrs[0].bold);
        QCOMPARE(fromCalc.attrs[0].fontSize, 24); // 28 pt is the HTML scale's 6: 24 pt
        QVERIFY(!fromCalc.attrs[1].bold);

        // And back into the editor over cleared cells, then written.
        editor.clickOn(QPoint(30, 20));
        editor.key("ctrl+a");
        editor.key("Delete");
        editor.clickOn(QPoint(30, 20));
        editor.key("ctrl+v");
        editor.clickOn(keyCell(1));
        editor.clickOn(kWrite);
        // The table is keyStr1.txt's: writing it into key 2's new file is asked first.
        const QString question = waitForQuestion();
        QVERIFY(!question.isEmpty());
        runCommand("xdotool", {"windowactivate", "--sync", question});
        runCommand("xdotool", {"key", "Tab", "space"}); // 書き込む
        const QString written = editor.dataFolder + "keyStr2.txt";
        for (int i = 0; i < 50 && !QFile::exists(written); ++i)
            QTest::qWait(100);
        QVERIFY(QFile::exists(written));
        const auto back = readKeyFile(written);
        QCOMPARE(back->grid.rowCells(0), kTexts);
        QCOMPARE(back->attrs[0][0], (CellAttr{kMarked.fontColor, kMarked.backColor, 24, true}));
        QVERIFY(editor.close());
        qInfo("round trip with Calc: %lld ms", static_cast<long long>(timer.elapsed()));
    }
};

QTEST_GUILESS_MAIN(EndToEndCalcTest)
#include "tst_e2e_calc.moc"
