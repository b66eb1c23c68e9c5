#pragma once

#include "settings_file.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace padwright {

// The settings file on disk: where a start reads it from (its backup when only that is there),
// what is kept of a file that could not be read, and the write at the end.
class SettingsStore {
public:
    explicit SettingsStore(QString file, QString other = {})
        : file_(std::move(file)), other_(std::move(other)) {}

    const QString &file() const { return file_; }
    QString backupFile() const { return file_ + QStringLiteral(".bak"); }

    // A start that finds only the backup (the last close stopped between keeping the old file
    // and writing the new one) starts from the backup rather than from nothing.
    bool onlyBackupExists() const;
    // The file a start reads: the settings file, or its backup when only that is there, or the
    // other copy when that is the newer; empty when there is none.
    QString startFile() const;

    // Reads a start file and hands what it holds to use: also what came before a bad line
    // (data.complete false), before the error goes on. A settings file that could not be read
    // or used is kept as the backup at the end, and the error says so.
    void read(const QString &file, const std::function<void(const SettingsData &data)> &use);

    // Writes the lines (code page 932, or UTF-8 when that cannot hold them exactly), after
    // keeping an unreadable settings file as the backup.
    void write(const QStringList &lines);
    // Where a write in place keeps the old bytes first (see FileWriteOptions); empty: nowhere.
    void setInPlaceKeepingFile(const QString &path) { inPlaceKeepingFile_ = path; }

private:
    QString file_;
    QString other_; // the settings file's other place (see ShellPaths)
    QString inPlaceKeepingFile_;
    bool keepBackup_ = false; // the file could not be read at start
};

} // namespace padwright
