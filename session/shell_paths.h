#pragma once

#include <QString>

namespace padwright {

// Where the program finds its files. The program takes them from the platform; tests hand in
// folders of their own.
struct ShellPaths {
    QString settingsFile;      // "Pad_wrightPC.dat"
    QString defaultDataFolder; // ends with the separator the key file names are appended to
    QString startupKeyFile;    // read once at start for the main layout
    QString recoveryFolder;    // unwritten work kept for a crash, and the running editors' locks
};

// $XDG_STATE_HOME/padwright/, ~/.local/state/padwright/ without it.
QString platformRecoveryFolder();

// The host application's install folder: on Windows its own; elsewhere where it lies under
// Wine's default prefix.
QString platformDefaultDataFolder();

// Whether the executable in that folder was installed (<prefix>/bin with the desktop entry in
// <prefix>/share/applications).
bool isInstalledCopy(const QString &exeFolder);

// The settings file next to the executable when that folder is writable and not an installed
// copy's (a copy run from where it was built or unpacked), otherwise in the user's
// configuration folder.
QString platformSettingsFile();

ShellPaths platformShellPaths();

} // namespace padwright
