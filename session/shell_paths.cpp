#include "shell_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

#ifdef Q_OS_WIN
bool isInstalledCopy(const QString &exeFolder) {
    // A copy under Program Files is an installed one (the installer puts it there), wherever
    // the system keeps that folder.
    const QString programs = QDir::fromNativeSeparators(qEnvironmentVariable("ProgramFiles"));
    const QString folder = QFileInfo(exeFolder).absoluteFilePath();
    return !programs.isEmpty() &&
           folder.startsWith(programs + u'/', Qt::CaseInsensitive);
}

// Whether a file can really be made in the folder: NTFS permissions are not in its attributes.
bool takesNewFiles(const QString &folder) {
    QFile probe(folder + QStringLiteral("/.padwright-probe-") +
                QString::number(QCoreApplication::applicationPid()));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}
#else
bool isInstalledCopy(const QString &exeFolder) {
    // An installed copy lives in <prefix>/bin beside <prefix>/share/applications/padwright.desktop.
    const QDir bin(exeFolder);
    return bin.dirName() == u"bin" && QFileInfo::exists(bin.filePath(QStringLiteral(
                                          "../share/applications/padwright.desktop")));
}

bool takesNewFiles(const QString &folder) {
    return QFileInfo(folder).isWritable();
}
#endif

SettingsPlaces platformSettingsPlaces() {
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QString besideProgram = QDir::toNativeSeparators(exeFolder + u'/' + kSettingsFileName);
    // ~/.config/padwright; on Windows the user's local application data.
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString ofTheUser = QDir::toNativeSeparators(configFolder + u'/' + kSettingsFileName);
    if (isInstalledCopy(exeFolder)) {
        QDir().mkpath(configFolder);
        return {ofTheUser, QString(), false};
    }
    if (takesNewFiles(exeFolder))
        return {besideProgram, ofTheUser, false};
    // Beside the program it can still be read, and is, when it is the newer.
    QDir().mkpath(configFolder);
    return {ofTheUser, besideProgram, QFileInfo(besideProgram).isFile()};
}

QString platformRecoveryFolder() {
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%\padwright\recovery\: the user's own, on this machine only.
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
        QStringLiteral("/recovery/"));
#endif
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME does not count: the state folder is absolute or the default.
    const QString base = !state.isEmpty() && QDir::isAbsolutePath(state)
                             ? state
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/padwright/");
}

ShellPaths platformShellPaths() {
    const QString dataFolder = platformDefaultDataFolder();
    const SettingsPlaces settings = platformSettingsPlaces();
    return ShellPaths{settings.file,         dataFolder, dataFolder + QStringLiteral("keyStr.txt"),
                      platformRecoveryFolder(), settings.other, settings.moved};
}

} // namespace padwright
