// The POSIX side of the file layer: descriptors, unnamed temporary files, rename, fsync.
#include "file_system.h"

#include "code_page_932.h"
#include "error.h"
#include "in_place_keeping.h"
#include "text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

namespace padwright {

namespace {

SystemReason reasonOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return SystemReason::NoPermission;
    case ENOSPC:
    case EDQUOT:
        return SystemReason::DiskFull;
    case ENAMETOOLONG:
        return SystemReason::NameTooLong;
    default:
        return SystemReason::Other;
    }
}

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, const char *data, qsizetype size, off_t offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

// Reads the rest of a regular file, refusing more than maxBytes (the file may grow between the
// look at its size and the read). errno is set when this returns false.
bool readAll(int fd, qint64 expectedSize, qint64 maxBytes, QByteArray &bytes, bool &tooLarge) {
    bytes.reserve(static_cast<qsizetype>(qBound<qint64>(0, expectedSize, maxBytes)));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (bytes.size() + got > maxBytes) {
            tooLarge = true;
            return false;
        }
        bytes.append(buffer, got);
    }
}

// Whether a link may be followed where it lies, by the kernel's own rule for shared folders
// (fs.protected_symlinks): in a sticky folder anyone may write to, only a link of the folder's
// owner or of the user writing, so that no other user's link can send our write elsewhere.
bool mayFollowLink(const QString &link) {
    struct stat linkInfo {};
    struct stat folderInfo {};
    if (::lstat(QFile::encodeName(link).constData(), &linkInfo) != 0 ||
        ::stat(QFile::encodeName(QFileInfo(link).absolutePath()).constData(), &folderInfo) != 0)
        return false;
    const bool shared = (folderInfo.st_mode & S_ISVTX) && (folderInfo.st_mode & S_IWOTH);
    return !shared || linkInfo.st_uid == folderInfo.st_uid || linkInfo.st_uid == ::geteuid();
}

// Follows symbolic links to the path they finally name, whether that exists or not.
QString resolveLinks(const QString &path, int &error) {
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        if (!mayFollowLink(current)) {
            error = EACCES;
            return {};
        }
        const QString target = info.symLinkTarget();
        if (target.isEmpty()) {
            error = ENOENT;
            return {};
        }
        current = target;
    }
    error = ELOOP;
    return {};
}

// The temporary files a write makes beside its target, ".keyStr1.txt.pw-Ab3dE9": named only from
// the moment they are complete when the system has unnamed files, and locked while in use.
QByteArray temporaryPrefix(const QFileInfo &target) {
    return QFile::encodeName(target.absolutePath() + u'/' + u'.' + target.fileName()) + ".pw-";
}

bool isTemporaryName(const QByteArray &name, const QByteArray &prefixName) {
    return name.size() == prefixName.size() + 6 && name.startsWith(prefixName);
}

// Removes the temporary files of earlier writes to this target that a killed program left:
// those that no running write holds locked.
void removeStaleTemporaries(const QFileInfo &target) {
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray prefixName = QFile::encodeName(u'.' + target.fileName()) + ".pw-";
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name, prefixName))
            continue;
        const QByteArray path = folder + '/' + name;
        FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

// A file for the new content in the target's folder, locked for as long as it is open. Unnamed
// (O_TMPFILE) where the file system has them, so a kill leaves nothing behind; then tempPath is
// empty until nameTemporary gives it a name.
int openTemporary(const QFileInfo &target, QByteArray &tempPath) {
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    // Naming it later needs /proc (or root's AT_EMPTY_PATH).
    const bool canName = ::geteuid() == 0 || ::access("/proc/self/fd", F_OK) == 0;
    int fd = canName ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    if (fd >= 0) {
        tempPath.clear();
    } else {
        tempPath = temporaryPrefix(target) + "XXXXXX";
        fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
    }
    (void)::flock(fd, LOCK_EX);
    return fd;
}

// Gives a complete unnamed file its temporary name, from which it is renamed over the target.
bool nameTemporary(int fd, const QFileInfo &target, QByteArray &tempPath) {
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray path = temporaryPrefix(target) + "XXXXXX";
        // A fresh name as mkostemp would choose it, without creating the file.
        static constexpr char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (qsizetype i = path.size() - 6; i < path.size(); ++i)
            path[i] = kLetters[QRandomGenerator::global()->bounded(62)];
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, path.constData(),
                     AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(fd, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0) {
            tempPath = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A step the options make fail, as the disk would.
bool injected(const FileWriteOptions &options, WriteStep step) {
    const int error = options.failing ? options.failing(step) : 0;
    if (error != 0)
        errno = error;
    return error != 0;
}

bool overwrite(int fd, const QByteArray &bytes) {
    return writeAll(fd, bytes.constData(), bytes.size(), 0) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// Writes the new bytes over the old ones in the file itself; when that fails midway the old
// bytes are put back, so the file is never left half written.
void writeInPlace(const QByteArray &nativePath, const QByteArray &bytes,
                  const FileWriteOptions &options, const std::function<Error(int)> &fail) {
    FileDescriptor fd(::open(nativePath.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw fail(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw fail(errno);
    if (!S_ISREG(info.st_mode))
        throw fail(EINVAL);
    QByteArray old;
    bool tooLarge = false;
    if (!readAll(fd.get(), info.st_size, kMaxTextFileBytes, old, tooLarge))
        throw fail(tooLarge ? EFBIG : errno);
    // Nothing is overwritten unless the old bytes are safe first.
    if (!keepForInPlaceWrite(options, QFile::decodeName(nativePath), old))
        throw fail(errno);

    if (!injected(options, WriteStep::InPlace) && overwrite(fd.get(), bytes)) {
        forgetInPlaceKeeping(options);
        return;
    }
    const int error = errno;
    // The old bytes back; the kept copy goes only once they are on disk again. If they cannot
    // be put back it stays, the only copy left, for the next start to offer. The first failure
    // is the one the user is told about.
    if (!injected(options, WriteStep::InPlaceRestore) && overwrite(fd.get(), old))
        forgetInPlaceKeeping(options);
    throw fail(error);
}

bool isRefusedByFolder(int error) {
    return error == EACCES || error == EPERM;
}

} // namespace

QByteArray readRegularFile(const QString &path, qint64 maxBytes) {
    const QString shown = QFileInfo(path).absoluteFilePath();
    // Never wait: a pipe would block the open until a writer comes.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw fileOpenError(shown, systemErrorText(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw fileOpenError(shown, systemErrorText(errno));
    if (S_ISDIR(info.st_mode))
        throw fileOpenError(shown, systemErrorText(EISDIR));
    if (!S_ISREG(info.st_mode))
        throw fileOpenError(shown, notARegularFileReason());
    if (info.st_size > maxBytes)
        throw fileOpenError(shown, fileTooLargeReason());
    QByteArray bytes;
    bool tooLarge = false;
    if (!readAll(fd.get(), info.st_size, maxBytes, bytes, tooLarge))
        throw fileOpenError(shown, tooLarge ? fileTooLargeReason() : systemErrorText(errno));
    return bytes;
}

OwnFile readOwnFile(const QString &path, qint64 maxBytes) {
    FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid())
        return {};
    if (info.st_size > maxBytes)
        return {true, std::nullopt};
    QByteArray bytes;
    bool tooLarge = false;
    if (!readAll(fd.get(), info.st_size, maxBytes, bytes, tooLarge))
        return {true, std::nullopt};
    return {true, std::move(bytes)};
}

bool isOwnRegularFile(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

bool couldHaveWritten(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) == 0)
        return S_ISREG(info.st_mode) && ::access(native.constData(), W_OK) == 0;
    return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

bool makePrivateFolder(const QString &path) {
    QString folder = QFileInfo(path).absoluteFilePath();
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    try {
        createFolders(folder);
    } catch (const Error &) {
        return false;
    }
    const QByteArray native = QFile::encodeName(folder);
    struct stat info {};
    // A link, or a folder of anyone else, is neither used nor changed.
    return ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() &&
           ((info.st_mode & 07777) == 0700 || ::chmod(native.constData(), 0700) == 0);
}

FileStamp fileStamp(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, static_cast<qint64>(info.st_size),
            static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

bool replaceFile(const QString &from, const QString &to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void writeFileAtomically(const QString &path, const QByteArray &bytes,
                         const FileWriteOptions &options) {
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    // A file that is there is written, not created (a link refused on the way is there too).
    bool exists = QFileInfo(shownPath).isSymLink() || QFileInfo::exists(shownPath);
    const std::function<Error(int)> fail = [&](int error) {
        return (exists ? fileWriteError : fileCreateError)(shownPath, systemErrorText(error))
            .withReason(reasonOf(error));
    };

    // Write through a symbolic link to the file it names, not over the link; a private file is
    // never written through one.
    if (options.privateFile && QFileInfo(shownPath).isSymLink())
        throw fail(ELOOP);
    int linkError = 0;
    const QString targetPath = resolveLinks(shownPath, linkError);
    if (targetPath.isEmpty())
        throw fail(linkError);
    const QByteArray nativeTarget = QFile::encodeName(targetPath);

    struct stat existing {};
    exists = ::stat(nativeTarget.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        throw fail(errno);
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            throw fail(EISDIR);
        if (!S_ISREG(existing.st_mode))
            throw fileWriteError(shownPath, notARegularFileReason());
        // A file the user may not write stays as it is, even though its folder would let us
        // replace it; root is held to the file's mode too.
        if (::access(nativeTarget.constData(), W_OK) != 0)
            throw errno == EACCES || errno == EROFS ? fileReadOnlyError(shownPath) : fail(errno);
        if (::geteuid() == 0 && (existing.st_mode & 0222) == 0)
            throw fileReadOnlyError(shownPath);
    }

    const QFileInfo targetInfo(targetPath);
    removeStaleTemporaries(targetInfo);
    QByteArray tempPath;
    FileDescriptor fd(injected(options, WriteStep::OpenTemporary)
                          ? -1
                          : openTemporary(targetInfo, tempPath));
    if (fd.get() < 0) {
        if (exists && isRefusedByFolder(errno))
            return writeInPlace(nativeTarget, bytes, options, fail);
        throw fail(errno);
    }

    const auto abandon = [&](int error) {
        if (!tempPath.isEmpty())
            ::unlink(tempPath.constData());
        return fail(error);
    };
    const mode_t newMode = options.privateFile ? 0600 : (0666 & ~currentUmask());
    const mode_t mode = exists ? (existing.st_mode & 07777) : newMode;
    if (exists) {
        struct stat temp {};
        if (::fstat(fd.get(), &temp) != 0)
            throw abandon(errno);
        if ((temp.st_uid != existing.st_uid || temp.st_gid != existing.st_gid) &&
            ::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
            // Only the file itself still has its owner: write into it.
            if (!tempPath.isEmpty())
                ::unlink(tempPath.constData());
            return writeInPlace(nativeTarget, bytes, options, fail);
        }
    }
    if (::fchmod(fd.get(), mode) != 0)
        throw abandon(errno);
    if (injected(options, WriteStep::Temporary) ||
        !writeAll(fd.get(), bytes.constData(), bytes.size(), 0))
        throw abandon(errno);
    if (::fsync(fd.get()) != 0)
        throw abandon(errno);
    if (tempPath.isEmpty() && !nameTemporary(fd.get(), targetInfo, tempPath))
        throw fail(errno);
    // Closed after the rename: the lock tells a running write from one a kill left behind.
    if (injected(options, WriteStep::Replace) ||
        ::rename(tempPath.constData(), nativeTarget.constData()) != 0) {
        // A sticky folder lets us create our file but not replace another user's.
        const int error = errno;
        ::unlink(tempPath.constData());
        if (exists && isRefusedByFolder(error))
            return writeInPlace(nativeTarget, bytes, options, fail);
        throw fail(error);
    }

    // Make the rename itself durable.
    FileDescriptor folder(
        ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

bool namesItself(const QString &path) {
    return !path.contains(QChar::ReplacementCharacter) &&
           QFile::decodeName(QFile::encodeName(path)) == path;
}

QString codePage932Twin(const QString &path) {
    const QStringList parts = QFileInfo(path).absoluteFilePath().split(u'/', Qt::SkipEmptyParts);
    QByteArray folder;
    for (const QString &part : parts) {
        const QByteArray name = QFile::encodeName(part);
        struct stat info {};
        if (::lstat((folder + '/' + name).constData(), &info) == 0) {
            folder += '/' + name;
            continue;
        }
        QByteArray windowsName;
        if (!encodeCodePage932(part, windowsName) || windowsName == name)
            return {};
        const QByteArray twin = folder + '/' + windowsName;
        if (::lstat(twin.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return {};
        return QFile::decodeName(twin);
    }
    return {};
}

PathLookUp lookUpPath(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        return {PathLookUp::Present, {}};
    if (errno == ENOENT || errno == ENOTDIR)
        return {PathLookUp::Missing, {}};
    return {PathLookUp::Unknown, systemErrorText(errno)};
}

void createFolders(const QString &path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString folder;
    for (const QString &part : parts) {
        folder += u'/' + part;
        const QByteArray native = QFile::encodeName(folder);
        if (::mkdir(native.constData(), 0777) == 0 || errno == EEXIST) {
            struct stat info {};
            if (::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode))
                continue;
            throw folderCreateError(absolute, systemErrorText(ENOTDIR));
        }
        throw folderCreateError(absolute, systemErrorText(errno));
    }
}

} // namespace padwright
