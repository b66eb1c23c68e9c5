/*
 * Decides whether a key file is read from and written to its own data folder or to a per-user copy
 * in the Windows VirtualStore. copyOf maps a path by name alone, and the free functions then look
 * on disk; a copy that exists wins for both reading and writing. Without a store, as on other
 * systems, copyOf gives an empty string and the key files stay in the data folder.
 */
#include "virtual_store.h"

#include "file_system.h"
#include "key_files.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace padwright {

namespace {

// A path to compare: absolute, '/' separated, without a trailing separator.
QString comparable(const QString &path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace

VirtualStore::VirtualStore(QString store, QStringList roots)
    : store_(std::move(store)), roots_(std::move(roots)) {}

VirtualStore VirtualStore::ofThisSystem() {
#ifdef Q_OS_WIN
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (local.isEmpty())
        return {};
    QStringList roots;
    for (const char *name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramData"}) {
        const QString root = qEnvironmentVariable(name);
        if (!root.isEmpty() && !roots.contains(root, Qt::CaseInsensitive))
            roots << root;
    }
    return VirtualStore(local + QStringLiteral("\\VirtualStore"), roots);
#else
    return {};
#endif
}

QString VirtualStore::copyOf(const QString &path) const {
    if (store_.isEmpty())
        return {};
    const QString file = comparable(path);
    for (const QString &root : roots_) {
        // The separator added in the test below keeps C:/ProgramData2 from counting as inside
        // C:/ProgramData.
        const QString folder = comparable(root);
        // Windows compares names without regard to case.
        if (!file.startsWith(folder + u'/', Qt::CaseInsensitive))
            continue;
        // Only the root's last name is kept: with the root C:/Program Files, C:/Program Files/A/b
        // becomes Program Files/A/b under the store.
        const QString copy = comparable(store_) + u'/' + QFileInfo(folder).fileName() +
                             file.mid(folder.size());
        // As the path was written: a data folder keeps its separator at the end.
        return QDir::toNativeSeparators(path.endsWith(u'/') || path.endsWith(u'\\') ? copy + u'/'
                                                                                    : copy);
    }
    return {};
}

QString keyFileToRead(const QString &dataFolder, int index, const VirtualStore &store) {
    const QString file = keyFileName(dataFolder, index);
    const QString copy = store.copyOf(file);
    return !copy.isEmpty() && QFileInfo::exists(copy) ? copy : file;
}

QString keyFileToWrite(const QString &dataFolder, int index, const VirtualStore &store) {
    const QString file = keyFileName(dataFolder, index);
    const QString copy = store.copyOf(file);
    if (copy.isEmpty())
        return file;
    if (QFileInfo::exists(copy))
        return copy;
    // With no copy yet, one is chosen only when its folder already exists and the file itself
    // could not have been written; otherwise the write goes to the data folder.
    const bool copiesKept = QFileInfo(QFileInfo(copy).absolutePath()).isDir();
    return copiesKept && !couldHaveWritten(file) ? copy : file;
}

QString redirectedDataFolder(const QString &dataFolder, const VirtualStore &store) {
    const QString copy = store.copyOf(dataFolder);
    return !copy.isEmpty() && QFileInfo(copy).isDir() ? copy : QString();
}

} // namespace padwright
