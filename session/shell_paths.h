#pragma once

#include <QString>

namespace padwright {

// Where the program finds its files. The program takes them from the platform; tests hand in
// folders of their own.
struct ShellPaths {
    QString settingsFile;      // "Pad_wrightPC.dat", where the settings are written
    QString defaultDataFolder; // ends with the separator the key file names are appended to
    QString startupKeyFile;    // read once at start for the main layout
    QString recoveryFolder;    // unwritten work kept for a crash, and the running editors' locks
    // The other place a settings file of this copy may be (beside the program, or in the user's
    // configuration folder): a start reads the newer of the two.
    QString otherSettingsFile = {};
    // The folder beside the program holds a settings file but takes no writes any more: the
    // settings go to the user's configuration folder instead, and the first start says so.
    bool settingsMoved = false;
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
// configuration folder; the other place, for a copy that is not installed; whether the file
// beside the program has become read-only.
struct SettingsPlaces {
    QString file;
    QString other;
    bool moved = false;
};
SettingsPlaces platformSettingsPlaces();

ShellPaths platformShellPaths();

} // namespace padwright
