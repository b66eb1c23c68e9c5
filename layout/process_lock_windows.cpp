// The Windows side of ProcessLock: a named mutex of the user's session, used only for its name.
// It exists while a handle to it is open, and the system closes a process's handles when the
// process ends; so whoever creates the name holds the lock, and whoever finds it there does not.
#include "process_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>
#include <utility>

#include <windows.h>

namespace padwright {

namespace {

// One name for one file or folder however it is spelt: absolute, one separator, one case.
std::wstring objectName(const QString &kind, const QString &path) {
    const QString normal = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toLower();
    const QByteArray hash =
        QCryptographicHash::hash(normal.toUtf8(), QCryptographicHash::Sha256).toHex();
    return (QStringLiteral("Local\\Padwright-") + kind + u'-' + QString::fromLatin1(hash))
        .toStdWString();
}

HANDLE createNew(const std::wstring &name) {
    HANDLE handle = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (handle && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

void ProcessLock::release() {
    if (handle_ != kNone)
        ::CloseHandle(std::exchange(handle_, kNone));
    file_.clear();
}

void ProcessLock::releaseAndRemove() {
    // No file stands for the lock here; one of that name is an older version's, and goes.
    if (handle_ != kNone && !file_.isEmpty())
        QFile::remove(file_);
    release();
}

ProcessLock ProcessLock::tryFile(const QString &path) {
    ProcessLock lock;
    lock.handle_ = createNew(objectName(QStringLiteral("file"), path));
    if (lock.handle_)
        lock.file_ = path;
    return lock;
}

ProcessLock ProcessLock::waitFolder(const QString &folder, std::chrono::milliseconds wait) {
    ProcessLock lock;
    const std::wstring name = objectName(QStringLiteral("folder"), folder);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!(lock.handle_ = createNew(name)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return lock;
}

} // namespace padwright
