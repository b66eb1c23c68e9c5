// The real executable under a real X server: started from a fresh folder with a home folder
// that holds no start-up key file, closed with its close button, and the settings file it
// leaves behind. Runs inside xvfb-run (see CMakeLists.txt).
#include "layout_tables.h"
#include "support/x_session.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace padwright;

namespace {

// What the X server shows of a window now, as a screenshot takes it; null if it cannot.
inline QImage windowPicture(const QString &window) {
    QProcess import;
    import.start("import", {"-window", window, "png:-"});
    import.waitForFinished(30000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

} // namespace

class EndToEndFirstStartTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartWritesTheSettingsFile() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        EditorProcess fresh;
        const QString &home = fresh.home;

        // Wait for the main window, then press its close button as a user would.
        QVERIFY(fresh.start());
        QVERIFY(fresh.close());

        const QString settings = fresh.settingsFile;
        QVERIFY(QFile::exists(settings));
        const QByteArray bytes = fixtureBytesOf(settings);
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF")); // code page 932, no mark
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), bytes.count("\n"));
        const QStringList s = loadTextFile(settings);
        QCOMPARE(encodeTextLines(s), bytes);

        QCOMPARE(s[0], QStringLiteral("Ver1"));
        QCOMPARE(s[1], home + "/.wine/drive_c/Program Files/Orbisant/");
        QCOMPARE(s[2], QStringLiteral("16"));
        QCOMPARE(s[3], QStringLiteral("ColorA=FF9999"));
        QCOMPARE(s[18], QStringLiteral("ColorP=FF0000"));
        const int m = s[19].toInt();
        QVERIFY(m >= 2);
        QCOMPARE(s.mid(20, m).join(QString()),
                 QStringLiteral("メモに使えます、好きに使って下さい。"));
        QCOMPARE(s[20 + m], QStringLiteral("49"));
        QCOMPARE(s.mid(21 + m), fixtureUtf8Lines("default_keypad_written.utf8.txt"));
    }

    // A change, then 閉じる: キャンセル keeps the editor running, 破棄 ends it as before.
    void closingWithUnsavedChangesAsks() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        EditorProcess fresh;
        QProcess &editor = fresh.process;
        QVERIFY(fresh.start());
        const QString id = fresh.window;

        // Drag the grid's bottom-right corner (252 x 315 at 3,3) outwards: the sizes change.
        const auto xdo = [](const QStringList &arguments) { runCommand("xdotool", arguments); };
        xdo({"mousemove", "--window", id, "252", "314"});
        xdo({"mousedown", "1"});
        for (int step = 1; step <= 4; ++step)
            xdo({"mousemove", "--window", id, QString::number(252 + 15 * step),
                 QString::number(314 + 15 * step)});
        // Mid-drag, the table is drawn whole at its new size: its black frame has moved out
        // with the pointer (60 pixels) on the right and at the bottom, the last column's and
        // row's cells inside it.
        const auto frameEdges = [&id] {
            const QImage shown = windowPicture(id);
            QPoint edges(-1, -1);
            for (int x = 3; x < std::min(shown.width(), 560); ++x)
                if (shown.pixel(x, 100) == qRgb(0, 0, 0))
                    edges.setX(x);
            for (int y = 3; y < std::min(shown.height(), 580); ++y)
                if (shown.pixel(100, y) == qRgb(0, 0, 0))
                    edges.setY(y);
            return edges;
        };
        QTRY_VERIFY2(frameEdges().x() > 290 && frameEdges().y() > 350,
                     qPrintable(QStringLiteral("frame at %1, %2 mid-drag")
                                    .arg(frameEdges().x())
                                    .arg(frameEdges().y())));
        const QPoint midDrag = frameEdges();
        xdo({"mouseup", "1"});
        // The release makes the drag a step (the title's *), and changes nothing more.
        QTRY_VERIFY2(runCommand("xdotool", {"getwindowname", id}).endsWith(u'*'),
                     qPrintable(runCommand("xdotool", {"getwindowname", id})));
        QCOMPARE(frameEdges(), midDrag);
        // The whole drag is one step: Ctrl+Z takes it back, Ctrl+Y brings it again.
        xdo({"windowactivate", "--sync", id});
        xdo({"key", "ctrl+z"});
        QTRY_VERIFY2(!runCommand("xdotool", {"getwindowname", id}).endsWith(u'*'),
                     qPrintable(runCommand("xdotool", {"getwindowname", id})));
        xdo({"key", "ctrl+y"});
        QTRY_VERIFY(runCommand("xdotool", {"getwindowname", id}).endsWith(u'*'));

        clickAt(id, kCloseButton);
        QString box = waitForQuestion();
        QVERIFY2(!box.isEmpty(), "no question");
        xdo({"windowactivate", "--sync", box});
        xdo({"key", "Escape"}); // キャンセル
        QVERIFY(questionGone());
        QCOMPARE(editor.state(), QProcess::Running);
        QVERIFY(runCommand("xdotool", {"getwindowname", id}).endsWith(u'*'));

        clickAt(id, kCloseButton);
        box = waitForQuestion();
        QVERIFY2(!box.isEmpty(), "no question the second time");
        xdo({"windowactivate", "--sync", box});
        xdo({"key", "shift+Tab"}); // from キャンセル, the default, to 破棄
        xdo({"key", "space"});
        QVERIFY(fresh.endedWell());
        const QStringList settings = loadTextFile(fresh.settingsFile);
        QCOMPARE(settings.value(0), QStringLiteral("Ver1"));
        QCOMPARE(settings.value(1), fresh.home + "/.wine/drive_c/Program Files/Orbisant/");
    }
};

QTEST_GUILESS_MAIN(EndToEndFirstStartTest)
#include "tst_e2e_first_start.moc"
