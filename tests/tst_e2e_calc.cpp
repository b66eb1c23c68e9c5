// Cells to a spreadsheet and back through the real X clipboard: the editor beside LibreOffice
// Calc on one display (openbox, xvfb-run), both driven by keys. Texts that look like numbers or
// formulas stay texts; colours, emphasis and sizes cross both ways.
#include "cell_clipboard.h"
#include "layout_text.h"
#include "layouts.h"
#include "spreadsheet_package.h"
#include "support/seen_editor.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

    // Calc with an empty sheet, or with the document given.
    bool start(const QString &document = QString()) {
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
        QStringList arguments{"-env:UserInstallation=file://" + profile.path(), "--calc",
                              "--norestore", "--nologo"};
        if (!document.isEmpty())
            arguments << document;
        process.start("soffice", arguments);
        if (!process.waitForStarted())
            return false;
        window = waitForWindowNamed(document.isEmpty() ? QStringLiteral("LibreOffice Calc")
                                                       : QFileInfo(document).fileName(),
                                    90000);
        return !window.isEmpty();
    }
    ~Calc() {
        process.kill();
        process.waitForFinished(10000);
    }
    void key(const QString &keys) {
        runCommand("xdotool", {"windowactivate", "--sync", window});
        runCommand("xdotool", {"key", keys});
    }
    // Ctrl+V; HTML makes Calc ask how to read it, answered with its default (OK).
    bool paste() {
        key("ctrl+v");
        const QString options = waitForWindowNamed(QStringLiteral("Import Options"), 20000);
        if (options.isEmpty())
            return false;
        runCommand("xdotool", {"windowactivate", "--sync", options, "key", "Return"});
        return waitUntil([] {
            return runCommand("xdotool", {"search", "--onlyvisible", "--name", "Import Options"})
                .isEmpty();
        });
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
    waitUntil(
        [&html] {
            html = clipboard("text/html");
            return html.contains("<table");
        },
        20000);
    return html;
}

// What Calc put on the clipboard, kept beside the test's log for whoever updates the fixtures.
void keepFixture(const QString &name, const QByteArray &bytes) {
    const QString folder = qEnvironmentVariable("PADWRIGHT_KEEP_CLIPBOARD");
    if (folder.isEmpty())
        return;
    QFile file(folder + u'/' + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

std::unique_ptr<Layout> readKeyFile(const QString &path) {
    auto layout = std::make_unique<Layout>();
    readLayout(layout->grid, layout->props, layout->attrs, loadTextFile(path));
    return layout;
}

} // namespace

class EndToEndCalcTest : public QObject {
    Q_OBJECT

    // The editor's accessibility bus, on which it is seen.
    std::unique_ptr<AccessibilityBus> bus;

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        for (const char *program : {"openbox", "soffice", "xclip", "xdotool", "dbus-daemon"})
            QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), program);
        bus = std::make_unique<AccessibilityBus>();
        QVERIFY2(bus->failure().isEmpty(), qPrintable(bus->failure()));
    }
    void cleanupTestCase() { bus.reset(); }

    // The editor's cells to Calc, one text changed there, and back over the same cells: every
    // cell comes back as it left, the changed one with its new text; the sizes too, though
    // Calc took only the HTML scale's from us (28 pt became 24 pt there, 20 pt 18 pt).
    void roundTripThroughCalc() {
        QElapsedTimer timer;
        timer.start();
        WindowManager manager;
        SeenEditor editor(*bus);
        QVERIFY(QDir().mkpath(editor.dataFolder));
        auto sent = std::make_unique<Layout>();
        readLayout(sent->grid, sent->props, sent->attrs,
                   QStringList{"縦,1,520,9", "横,6,1040,9", kTexts.join(u',')});
        sent->attrs[0][0] = kMarked;
        sent->attrs[1][0].fontSize = 18;
        sent->attrs[2][0].fontSize = 20;
        sent->attrs[3][0] = CellAttr{0xFF0000, 0xE0E0E0, 36, false}; // blue on grey
        {
            QStringList lines;
            writeLayout(sent->grid, sent->props, sent->attrs, lines);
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
        QTRY_VERIFY(clipboard("TARGETS").contains("application/x-padwright-cells"));
        QVERIFY(calc.paste());

        // One text changed in Calc (its third cell, "1e3"), then all copied as Calc copies.
        calc.key("ctrl+Home");
        calc.key("Right");
        calc.key("Right");
        runCommand("xdotool", {"type", "--delay", "50", "changed"});
        calc.key("Return");
        calc.key("ctrl+a");
        calc.key("ctrl+c");
        const QByteArray html = clipboardHtmlTable();
        QVERIFY2(html.contains("<table"), html.left(300).constData());
        QVERIFY(!clipboard("TARGETS").contains("application/x-padwright-cells"));
        const QByteArray package = clipboard(QString::fromLatin1(kSpreadsheetPackageX11Target));
        QVERIFY2(package.startsWith("PK"), clipboard("TARGETS").constData());
        // What Calc holds, in its own form: our sizes on the HTML scale, the rest exact.
        const CellBlock fromCalc = cellsFromSpreadsheetPackage(package);
        QStringList texts = kTexts;
        texts[2] = QStringLiteral("changed");
        QCOMPARE(fromCalc.cols, 6);
        QCOMPARE(fromCalc.rows, 1);
        for (int c = 0; c < 6; ++c)
            QCOMPARE(fromCalc.texts[static_cast<std::size_t>(c)], texts[c]);
        QList<int> calcSizes;
        for (const CellAttr &attr : fromCalc.attrs)
            calcSizes << attr.fontSize;
        QCOMPARE(calcSizes, (QList<int>{24, 18, 18, 36, 10, 10}));
        QCOMPARE(fromCalc.attrs[0].fontColor, kMarked.fontColor);
        QCOMPARE(fromCalc.attrs[0].backColor, kMarked.backColor);
        QVERIFY(fromCalc.attrs[0].bold && !fromCalc.attrs[1].bold);
        QCOMPARE(fromCalc.attrs[3].backColor, 0xE0E0E0);
        // Its HTML knows less still: the HTML scale's sizes, and not every colour.
        QCOMPARE(cellsFromHtml(QString::fromUtf8(html)).attrs[0].fontSize, 24);
        keepFixture("calc-7.4-roundtrip-package.zip", package);

        // Back into the editor over the same cells, then written.
        editor.clickOn(QPoint(30, 20));
        editor.key("ctrl+a");
        editor.key("ctrl+v");
        editor.clickOn(keyCell(1));
        editor.clickOn(kWrite);
        // The table is keyStr1.txt's: writing it into key 2's new file is asked first.
        const QString question = waitForQuestion();
        QVERIFY(!question.isEmpty());
        runCommand("xdotool", {"windowactivate", "--sync", question});
        runCommand("xdotool", {"key", "Tab", "space"}); // 書き込む
        const QString written = editor.dataFolder + "keyStr2.txt";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 5000);
        const auto back = readKeyFile(written);
        QCOMPARE(back->grid.rowCells(0), texts);
        for (int c = 0; c < 6; ++c)
            QCOMPARE(back->attrs[c][0], sent->attrs[c][0]);
        QVERIFY(editor.close());
        qInfo("round trip with Calc: %lld ms", static_cast<long long>(timer.elapsed()));
    }

    // A table made in Calc with 11, 28 and 36 pt cells pastes with exactly those sizes, its
    // colours and emphasis with them: Calc's own form says what its HTML cannot.
    void cellsMadeInCalcKeepTheirSizes() {
        WindowManager manager;
        SeenEditor editor(*bus);
        QVERIFY(QDir().mkpath(editor.dataFolder));
        saveTextFile(editor.dataFolder + "keyStr1.txt", {"縦,1,520,9", "横,3,1040,9", "a,b,c"});
        QVERIFY(editor.start());
        QTemporaryDir dir;
        const QString sheet = dir.filePath("sizes.fods");
        QVERIFY(QFile::copy(fixturePath("calc-sizes.fods"), sheet));
        Calc calc;
        QVERIFY2(calc.start(sheet), "Calc did not start");
        calc.key("ctrl+Home");
        calc.key("shift+Right");
        calc.key("shift+Right");
        calc.key("ctrl+c");
        QTRY_VERIFY_WITH_TIMEOUT(
            clipboard(QString::fromLatin1(kSpreadsheetPackageX11Target)).startsWith("PK"), 10000);

        editor.clickOn(keyCell(0));
        editor.clickOn(kRead);
        editor.clickOn(QPoint(30, 20));
        editor.key("ctrl+v");
        editor.key("ctrl+s");
        const QString written = editor.dataFolder + "keyStr1.txt";
        QTRY_VERIFY(loadTextFile(written).value(2).startsWith(QStringLiteral("十一")));
        const auto pasted = readKeyFile(written);
        QCOMPARE(pasted->grid.rowCells(0), (QStringList{"十一", "二八", "36"}));
        QCOMPARE(pasted->attrs[0][0].fontSize, 11);
        QCOMPARE(pasted->attrs[1][0], (CellAttr{0x0000FF, 0x00FFFF, 28, true}));
        QCOMPARE(pasted->attrs[2][0].fontSize, 36);
        QVERIFY(editor.close());
    }
};

QTEST_GUILESS_MAIN(EndToEndCalcTest)
#include "tst_e2e_calc.moc"
