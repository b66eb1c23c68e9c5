// cmake --install into a fresh prefix; the installed editor starts under a real X server, is
// closed with its close button, and keeps its settings in the user's configuration folder.
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace padwright;

namespace {

QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void installedEditorKeepsSettingsPerUser() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QTemporaryDir dir;
        const QString prefix = dir.filePath("prefix");
        int status = -1;
        run(PW_CMAKE, {"--install", PW_BUILD_DIR, "--prefix", prefix}, &status);
        QCOMPARE(status, 0);
        for (const char *file :
             {"bin/padwright", "bin/padwright-layout", "share/applications/padwright.desktop",
              "share/icons/hicolor/128x128/apps/padwright.png"})
            QVERIFY2(QFile::exists(prefix + "/" + file), file);
        QVERIFY(run(prefix + "/bin/padwright-layout", {"--help"}).startsWith("Usage:"));

        const QString home = dir.filePath("home");
        const QString config = dir.filePath("config");
        QVERIFY(QDir().mkpath(home));
        QProcess editor;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", config);
        env.remove("QT_QPA_PLATFORM");
        editor.setProcessEnvironment(env);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(prefix + "/bin/padwright", {});
        QVERIFY(editor.waitForStarted());
        const QString id =
            run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "Pad_wright"})
                .split(u'\n')
                .first();
        QVERIFY(!id.isEmpty());
        QTest::qWait(500);
        run("xdotool", {"mousemove", "--window", id, "822", "152"});
        run("xdotool", {"click", "1"});
        editor.waitForFinished(20000);
        QCOMPARE(editor.state(), QProcess::NotRunning);

        QVERIFY(!QFile::exists(prefix + "/bin/Pad_wrightPC.dat"));
        const QString settings = config + "/padwright/Pad_wrightPC.dat";
        QVERIFY(QFile::exists(settings));
        QCOMPARE(LoadTextFile(settings).first(), QStringLiteral("Ver1"));
    }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
