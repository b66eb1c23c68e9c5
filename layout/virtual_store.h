#pragma once

#include <QString>
#include <QStringList>

namespace padwright {

// Windows keeps what a legacy program (one without a manifest, as the host is) writes under
// Program Files in the user's VirtualStore, %LOCALAPPDATA%\VirtualStore\Program Files\..., and
// from then on shows that program the copy in the file's place. The key files the host reads
// are then those copies: the editor reads and writes them there too.
class VirtualStore {
public:
    VirtualStore() = default; // no folder is redirected (POSIX, or a system without one)
    // `store` holds the copies; each of `roots` is redirected to the folder of its own name in
    // it (C:\Program Files → store\Program Files).
    VirtualStore(QString store, QStringList roots);

    // This user's on this system: %LOCALAPPDATA%\VirtualStore over %ProgramFiles%,
    // %ProgramFiles(x86)% and %ProgramData%; none on POSIX.
    static VirtualStore ofThisSystem();

    // Where a redirected copy of `path` would be; empty when `path` lies under no root.
    QString copyOf(const QString &path) const;

private:
    QString store_;
    QStringList roots_;
};

// The file the host reads for a key: the key file, or its redirected copy when there is one.
QString keyFileToRead(const QString &dataFolder, int index, const VirtualStore &store);

// The file to write for a key, for the host to read it: its redirected copy when there is one,
// or when the host's copies are kept (their folder is there) and the key file cannot be written;
// else the key file itself.
QString keyFileToWrite(const QString &dataFolder, int index, const VirtualStore &store);

// The folder that holds the host's copies of the data folder's files, when there is one; empty
// when the host reads the data folder itself.
QString redirectedDataFolder(const QString &dataFolder, const VirtualStore &store);

} // namespace padwright
