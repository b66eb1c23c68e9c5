// The POSIX side of ProcessLock: flock, which the kernel drops with the last descriptor of the
// file, and so with the process.
#include "process_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace padwright {

void ProcessLock::release() {
    if (handle_ != kNone)
        ::close(std::exchange(handle_, kNone));
    file_.clear();
}

void ProcessLock::releaseAndRemove() {
    // Removed while still held: whoever opens the name afterwards makes a new file, and whoever
    // opened the old one before finds, once it has the lock, that the name is no longer its file.
    if (handle_ != kNone && !file_.isEmpty())
        ::unlink(QFile::encodeName(file_).constData());
    release();
}

ProcessLock ProcessLock::tryFile(const QString &path) {
    ProcessLock lock;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return lock;
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    // Taken only when the name still is this file: a holder that finished removes it before it
    // lets go, and then the lock on the old file stands for nothing.
    struct stat held {};
    struct stat named {};
    if (locked != 0 || ::fstat(fd, &held) != 0 || ::lstat(name.constData(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return lock;
    }
    lock.handle_ = fd;
    lock.file_ = path;
    return lock;
}

ProcessLock ProcessLock::waitFolder(const QString &folder, std::chrono::milliseconds wait) {
    ProcessLock lock;
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lock;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.handle_ = fd;
            return lock;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace padwright
