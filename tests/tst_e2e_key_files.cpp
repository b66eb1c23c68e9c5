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
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace padwright;

namespace {

// Client coordinates of the main window: the key panel's cells and the tool panel's buttons.
QPoint keyCell(int index) {
    return QPoint(602 + 17 + 1 + 49 * (index % 3) + 24, 13 + 1 + 38 * (index / 3) + 18);
}
const QPoint kWrite(822, 31);
const QPoint kRead(822, 71);
const QPoint kSettingsTab(783, 189);
const QPoint kDefaultFolder(826, 383);

QByteArray normalised(const QStringList &lines) {
    auto layout = std::make_unique<Layout>();
    ReadLayout(layout->grid, layout->props, layout->attrs, lines);
    QStringList written;
    WriteLayout(layout->grid, layout->props, layout->attrs, written);
    return encodeTextLines(written);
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
        SaveTextFile(other + "keyNum.txt", numLayout);
        // The last run ended with the other folder chosen.
        QStringList settings{"Ver1", other, "0", "1", "memo", "41"};
        settings << DefaultLayoutLines();
        SaveTextFile(app + "/Pad_wrightPC.dat", settings);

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
        click(keyCell(2)); // "3"
        click(kWrite);
        QVERIFY(waitFor(other + "keyStr3.txt"));
        click(kSettingsTab);
        click(kDefaultFolder);
        click(keyCell(3)); // "4"
        click(kWrite);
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
        const QStringList saved = LoadTextFile(app + "/Pad_wrightPC.dat");
        QCOMPARE(saved[1], standard);
        QCOMPARE(saved[2], QStringLiteral("0"));
        QCOMPARE(saved.mid(3, 2), (QStringList{"1", "memo"}));
    }
};

QTEST_GUILESS_MAIN(EndToEndKeyFilesTest)
#include "tst_e2e_key_files.moc"
