/*
 * Works out where the program keeps its settings, data, key file and recovery files, from the
 * platform, the executable's folder and the environment. platformShellPaths() gathers the answers
 * into one ShellPaths. Nothing is cached, so each call asks the system afresh. The data and
 * recovery folders end in a separator, so a file name can be appended directly.
 */
#include "shell_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace padwright {

namespace {

const QString kSettingsFileName = QStringLiteral("Pad_wrightPC.dat");

} // namespace

QString platformDefaultDataFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Program Files\\Orbisant\\");
#else
    return QDir::homePath() + QStringLiteral("/.wine/drive_c/Program Files/Orbisant/");
#endif
}

bool isInstalledCopy(const QString &exeFolder) {
    // An installed copy lives in <prefix>/bin beside <prefix>/share/applications/padwright.desktop.
    const QDir bin(exeFolder);
    return bin.dirName() == u"bin" && QFileInfo::exists(bin.filePath(QStringLiteral(
                                          "../share/applications/padwright.desktop")));
}

QString platformSettingsFile() {
    const QString exeFolder = QCoreApplication::applicationDirPath();
    // A writable program folder keeps the settings beside the executable. An installed copy is
    // excluded because its prefix may be writable too, and the file would then land in bin.
    if (QFileInfo(exeFolder).isWritable() && !isInstalledCopy(exeFolder))
        return exeFolder + u'/' + kSettingsFileName;
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Writing a file does not create its folder, so the folder is made before the path is handed
    // out.
    QDir().mkpath(configFolder);
    return configFolder + u'/' + kSettingsFileName;
}

QString platformRecoveryFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME does not count: the state folder is absolute or the default.
    const QString base = !state.isEmpty() && QDir::isAbsolutePath(state)
                             ? state
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/padwright/");
}

ShellPaths platformShellPaths() {
    const QString dataFolder = platformDefaultDataFolder();
    return ShellPaths{platformSettingsFile(), dataFolder, dataFolder + QStringLiteral("keyStr.txt"),
                      platformRecoveryFolder()};
}

} // namespace padwright
