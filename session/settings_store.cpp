#include "settings_store.h"

#include "error.h"
#include "text_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace padwright {

bool SettingsStore::onlyBackupExists() const {
    return !QFileInfo::exists(file_) && QFileInfo(backupFile()).isFile();
}

QString SettingsStore::startFile() const {
    const QString own =
        onlyBackupExists() ? backupFile() : QFileInfo::exists(file_) ? file_ : QString();
    if (const QFileInfo other(other_); !other_.isEmpty() && other.isFile() &&
        (own.isEmpty() || other.lastModified() > QFileInfo(own).lastModified()))
        return other_;
    return own;
}

void SettingsStore::read(const QString &file,
                         const std::function<void(const SettingsData &data)> &use) {
    try {
        SettingsData data;
        try {
            readSettingsText(loadText(file), data);
        } catch (...) {
            use(data);
            throw;
        }
        use(data);
    } catch (Error &error) {
        // What could not be read is the user's: keep the file rather than overwrite it.
        if (file == file_ && QFileInfo(file).isFile()) {
            keepBackup_ = true;
            error.setNote(QStringLiteral("終了時に元のファイルを %1 として残します。")
                              .arg(QFileInfo(backupFile()).fileName()));
        }
        throw;
    }
}

void SettingsStore::write(const QStringList &lines) {
    if (keepBackup_ && QFileInfo(file_).isFile()) {
        // Replaces an older backup in one step.
        if (!replaceFile(file_, backupFile()))
            throw fileCreateError(QFileInfo(backupFile()).absoluteFilePath(),
                                  systemErrorText(errno));
        keepBackup_ = false;
    }
    // The settings file is ours alone: text code page 932 cannot hold exactly is kept as UTF-8.
    FileWriteOptions options;
    options.inPlaceKeepingFile = inPlaceKeepingFile_;
    saveTextFile(file_, lines, exactEncodingFor(lines), options);
}

} // namespace padwright
