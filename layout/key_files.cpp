#include "key_files.h"

#include "virtual_store.h"

#include <QDir>
#include <QFileInfo>

namespace padwright {

const std::array<QString, kKeyCount> keyNames = {
    QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),   QStringLiteral("4"),
    QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),   QStringLiteral("8"),
    QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("Num"), QStringLiteral("Str"),
};

QString keyFileName(const QString &dataFolder, int index) {
    if (index >= 0 && index <= 8)
        return dataFolder + QStringLiteral("keyStr%1.txt").arg(index + 1);
    switch (index) {
    case 9:
        return dataFolder + QStringLiteral("keyStr0.txt");
    case 10:
        return dataFolder + QStringLiteral("keyNum.txt");
    case 11:
        return dataFolder + QStringLiteral("keyStr.txt");
    default:
        return QString();
    }
}

QString asDataFolder(const QString &folder) {
#ifdef Q_OS_WIN
    // As Windows writes folders, and as the host's settings hold them: C:\Program Files\Orbisant\.
    QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(u'\\') ? native : native + u'\\';
#else
    return folder.endsWith(u'/') ? folder : folder + u'/';
#endif
}

bool keyFilePresent(const QString &dataFolder, int index) {
    const QFileInfo info(keyFileName(dataFolder, index));
    return info.exists() && !info.isDir();
}

QStringList presentKeyFiles(const QString &folder) {
    const QString dataFolder = asDataFolder(folder);
    QStringList files;
    for (int i = 0; i < kKeyCount; ++i) {
        // Anything by a key file's name is there to be read, and to fail if it is no file: a
        // folder or a link that leads nowhere is not the same as a key without a file.
        const QFileInfo entry(keyFileName(dataFolder, i));
        if (entry.exists() || entry.isSymLink())
            files << entry.filePath();
    }
    return files;
}

KeyFileMarks keyFileMarks(const QString &dataFolder, const VirtualStore &store) {
    KeyFileMarks marks{};
    for (int i = 0; i < kKeyCount; ++i) {
        const QFileInfo file(keyFileToRead(dataFolder, i, store));
        marks[static_cast<size_t>(i)] = file.exists() && !file.isDir();
    }
    return marks;
}

} // namespace padwright
