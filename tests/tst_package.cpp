// The Debian package as CPack builds it: its control fields, its files, lintian and AppStream;
// then extracted into a fresh root, the editor in it starts under a real X server and keeps its
// settings in the user's configuration folder.
#include "support/x_session.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace padwright;

namespace {

// Runs a command; its standard output and error together, and its exit code.
QString runAll(const QString &program, const QStringList &arguments, int *exitCode) {
    // With both channels merged, a failing tool's error messages land in the returned text, which
    // initTestCase and lintianAndAppStream show as the failure message.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Allows five minutes, because QProcess by default waits only 30 seconds and packaging or
    // lintian can take longer.
    process.waitForFinished(300000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

} // namespace

// The tests share one package: initTestCase builds it into the temporary folder before the others
// run, and they only read it through its path. If that step fails, Qt Test runs none of them. The
// folder, with the package and the extracted root, goes away with the object.
class PackageTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString deb;

private slots:
    void initTestCase() {
        int status = -1;
        // -B sends the package to the temporary folder, so the existence check below can't be met
        // by one left in the build tree by an earlier run.
        const QString out = runAll(PW_CPACK,
                                   {"-G", "DEB", "--config",
                                    QString(PW_BUILD_DIR) + "/CPackConfig.cmake", "-B", dir.path()},
                                   &status);
        QVERIFY2(status == 0, qPrintable(out));
        // PW_VERSION must be a string literal, as it is joined to its neighbours at compile time.
        // The name also fixes the architecture: a package built for anything but amd64 fails the
        // next check.
        deb = dir.filePath("padwright_" PW_VERSION "_amd64.deb");
        QVERIFY2(QFile::exists(deb), qPrintable(out));
    }

    void controlFields() {
        int status = -1;
        const QString info = runAll("dpkg-deb", {"-I", deb}, &status);
        QCOMPARE(status, 0);
        QVERIFY(info.contains("Package: padwright\n"));
        QVERIFY(info.contains("Version: " PW_VERSION "\n"));
        // Keeps what follows the first "Depends: " up to the line's end: "Depends: libc6,
        // libqt6core6\nSuggests: x" gives "libc6, libqt6core6". The names are then sought as
        // substrings, so a suffixed one such as libqt6core6t64 still counts.
        const QString depends = info.section("Depends: ", 1).section(u'\n', 0, 0);
        for (const char *needed :
             {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6",
              "qt6-qpa-plugins", "fonts-noto-cjk", "qt6-translations-l10n"})
            QVERIFY2(depends.contains(needed), needed);
        QVERIFY(info.contains("Suggests: ibus-mozc | fcitx5-mozc\n"));
        // Nothing needed only to build.
        for (const char *buildOnly : {"-dev", "cmake", "g++", "libbenchmark", "libgtest"})
            QVERIFY2(!depends.contains(buildOnly), buildOnly);
    }

    // dpkg-deb ends each regular file's line with its path, so the newline added to each name
    // stops ./usr/bin/padwright from being satisfied by ./usr/bin/padwright-layout.
    void contents() {
        int status = -1;
        const QString list = runAll("dpkg-deb", {"-c", deb}, &status);
        QCOMPARE(status, 0);
        for (const char *file :
             {"./usr/bin/padwright", "./usr/bin/padwright-layout",
              "./usr/share/applications/padwright.desktop",
              "./usr/share/icons/hicolor/48x48/apps/padwright.png",
              "./usr/share/icons/hicolor/128x128/apps/padwright.png",
              "./usr/share/icons/hicolor/256x256/apps/padwright.png",
              "./usr/share/metainfo/org.padwright.padwright.metainfo.xml",
              "./usr/share/man/man1/padwright.1.gz", "./usr/share/man/man1/padwright-layout.1.gz",
              "./usr/share/doc/padwright/copyright", "./usr/share/doc/padwright/changelog.gz"})
            QVERIFY2(list.contains(QString::fromLatin1(file) + "\n"), file);
        // No tests, benchmarks or build helpers in it.
        QVERIFY(!list.contains("tst_"));
        QVERIFY(!list.contains("bench"));
        QVERIFY(!list.contains("padwright-icon\n"));
    }

    void lintianAndAppStream() {
        int status = -1;
        // --fail-on makes lintian's exit code nonzero for warnings as well as errors; lesser tags
        // pass.
        const QString lintian = runAll("lintian", {"--fail-on", "error,warning", deb}, &status);
        QVERIFY2(status == 0, qPrintable(lintian));
        const QString appstream =
            runAll("appstreamcli",
                   {"validate", "--no-net", "--pedantic",
                    QString(PW_SOURCE_DIR) + "/packaging/org.padwright.padwright.metainfo.xml"},
                   &status);
        QVERIFY2(status == 0, qPrintable(appstream));
    }

    void extractedEditorStarts() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        const QString root = dir.filePath("root");
        int status = -1;
        // -x only unpacks the files: it needs no root rights, installs no dependencies and runs no
        // maintainer scripts.
        runAll("dpkg-deb", {"-x", deb, root}, &status);
        QCOMPARE(status, 0);
        QVERIFY(runCommand(root + "/usr/bin/padwright-layout", {"--help"}).startsWith("使い方:"));

        const QString home = dir.filePath("home");
        // The home folder starts empty, so the settings file found below can only come from this
        // run.
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(startAndClose(root + "/usr/bin/padwright", home), 0); // configuration in ~/.config
        const QString settings = home + "/.config/padwright/Pad_wrightPC.dat";
        QVERIFY(QFile::exists(settings));
        QCOMPARE(loadTextFile(settings).first(), QStringLiteral("Ver1"));
        // The settings must not be written beside the program, a folder an ordinary user can't
        // write to once the package is installed.
        QVERIFY(!QFile::exists(root + "/usr/bin/Pad_wrightPC.dat"));
    }
};

// No GUI application is created here, as the editor runs as a separate process; only
// extractedEditorStarts needs a display.
QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
