// cmake --install into a fresh prefix; the installed editor starts under a real X server, is
// closed with its close button, and keeps its settings in the user's configuration folder.
#include "support/x_session.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace padwright;

class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void installedEditorKeepsSettingsPerUser() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QTemporaryDir dir;
        const QString prefix = dir.filePath("prefix");
        int status = -1;
        runCommand(PW_CMAKE, {"--install", PW_BUILD_DIR, "--prefix", prefix}, &status);
        QCOMPARE(status, 0);
        for (const char *file :
             {"bin/padwright", "bin/padwright-layout", "share/applications/padwright.desktop",
              "share/icons/hicolor/128x128/apps/padwright.png"})
            QVERIFY2(QFile::exists(prefix + "/" + file), file);
        QVERIFY(runCommand(prefix + "/bin/padwright-layout", {"--help"}).startsWith("使い方:"));

        const QString home = dir.filePath("home");
        const QString config = dir.filePath("config");
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(startAndClose(prefix + "/bin/padwright", home, config), 0);

        QVERIFY(!QFile::exists(prefix + "/bin/Pad_wrightPC.dat"));
        const QString settings = config + "/padwright/Pad_wrightPC.dat";
        QVERIFY(QFile::exists(settings));
        QCOMPARE(loadTextFile(settings).first(), QStringLiteral("Ver1"));
    }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
