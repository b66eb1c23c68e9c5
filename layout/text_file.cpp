#include "text_file.h"

#include "code_page_932.h"
#include "error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace padwright {

namespace {

QString fullPath(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < static_cast<qsizetype>(mark.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char b : mark)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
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

// Reads the rest of a regular file, refusing more than kMaxTextFileBytes (the file may grow
// between the look at its size and the read). errno is set when this returns false.
bool readAll(int fd, qint64 expectedSize, QByteArray &bytes, bool &tooLarge) {
    bytes.reserve(static_cast<qsizetype>(qBound<qint64>(0, expectedSize, kMaxTextFileBytes)));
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
        if (bytes.size() + got > kMaxTextFileBytes) {
            tooLarge = true;
            return false;
        }
        bytes.append(buffer, got);
    }
}

QString decodeUtf16(const QByteArray &bytes, QStringConverter::Encoding encoding) {
    // An odd byte at the end is half a unit: no character, and no line of its own.
    const qsizetype even = bytes.size() & ~qsizetype(1);
    return QStringDecoder(encoding,
                          QStringConverter::Flag::Stateless)(QByteArrayView(bytes).first(even));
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

QString &inPlaceKeepingFile() {
    static QString path;
    return path;
}

// The old bytes and their file kept beside the session's recovery file: temporary file, synced,
// renamed, the folder synced.
bool keepForInPlaceWrite(const QString &file, const QByteArray &old) {
    const QString keeping = inPlaceKeepingFile();
    if (keeping.isEmpty())
        return true;
    const QByteArray text = inPlaceKeepingText(file, old);
    const QByteArray temporary = QFile::encodeName(keeping + QStringLiteral(".tmp"));
    FileDescriptor fd(
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0 || !writeAll(fd.get(), text.constData(), text.size(), 0) ||
        ::fsync(fd.get()) != 0 ||
        ::rename(temporary.constData(), QFile::encodeName(keeping).constData()) != 0)
        return false;
    FileDescriptor folder(::open(QFile::encodeName(QFileInfo(keeping).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return true;
}

void forgetInPlaceKeeping() {
    if (!inPlaceKeepingFile().isEmpty())
        ::unlink(QFile::encodeName(inPlaceKeepingFile()).constData());
}

// Writes the new bytes over the old ones in the file itself; when that fails midway the old
// bytes are put back, so the file is never left half written.
void writeInPlace(const QByteArray &nativePath, const QByteArray &bytes,
                  const std::function<Error(int)> &fail) {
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
    if (!readAll(fd.get(), info.st_size, old, tooLarge))
        throw fail(tooLarge ? EFBIG : errno);
    // Nothing is overwritten unless the old bytes are safe first.
    if (!keepForInPlaceWrite(QFile::decodeName(nativePath), old))
        throw fail(errno);

    if (writeAll(fd.get(), bytes.constData(), bytes.size(), 0) &&
        ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0) {
        forgetInPlaceKeeping();
        return;
    }
    const int error = errno;
    // The old bytes back; the kept copy goes only once they are on disk again. If they cannot
    // be put back it stays, the only copy left, for the next start to offer. The first failure
    // is the one the user is told about.
    if (writeAll(fd.get(), old.constData(), old.size(), 0) &&
        ::ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0 && ::fsync(fd.get()) == 0)
        forgetInPlaceKeeping();
    throw fail(error);
}

bool isRefusedByFolder(int error) {
    return error == EACCES || error == EPERM;
}

} // namespace

QString decodeText(const QByteArray &bytes) {
    if (!startsWith(bytes, {0xFF, 0xFE}) && !startsWith(bytes, {0xFE, 0xFF}) &&
        !startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        // No trail byte is 0, so the text ends at the first 0 byte.
        const qsizetype nul = bytes.indexOf('\0');
        return decodeCodePage932(QByteArrayView(bytes).first(nul < 0 ? bytes.size() : nul));
    }
    // The decoders take one mark off the start themselves; a second one is text (U+FEFF).
    QString text;
    if (startsWith(bytes, {0xFF, 0xFE}))
        text = decodeUtf16(bytes, QStringConverter::Utf16LE);
    else if (startsWith(bytes, {0xFE, 0xFF}))
        text = decodeUtf16(bytes, QStringConverter::Utf16BE);
    else
        text = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)(bytes);
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    return text;
}

QString encodingName(TextFileFacts::Encoding encoding) {
    switch (encoding) {
    case TextFileFacts::Utf8:
        return QStringLiteral("UTF-8");
    case TextFileFacts::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextFileFacts::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextFileFacts::CodePage932:
        break;
    }
    return {};
}

TextFileFacts textFileFacts(const QByteArray &bytes) {
    TextFileFacts facts;
    if (startsWith(bytes, {0xFF, 0xFE})) {
        facts.encoding = TextFileFacts::Utf16LE;
    } else if (startsWith(bytes, {0xFE, 0xFF})) {
        facts.encoding = TextFileFacts::Utf16BE;
    } else if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        facts.encoding = TextFileFacts::Utf8;
    } else {
        // What is read: up to the first NUL.
        const qsizetype nul = bytes.indexOf('\0');
        const QByteArrayView text = QByteArrayView(bytes).first(nul < 0 ? bytes.size() : nul);
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](char b) { return (b & 0x80) == 0; });
        if (!ascii) {
            // Checked a piece at a time, each cut before a lead byte, so no sequence is split:
            // the decoded text itself is not needed.
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            constexpr qsizetype kPiece = 1 << 20;
            for (qsizetype at = 0; at < text.size() && !utf8.hasError();) {
                qsizetype end = std::min(at + kPiece, text.size());
                while (end < text.size() && end > at + 1 && (text[end] & 0xC0) == 0x80)
                    --end;
                [[maybe_unused]] const QString piece = utf8(text.sliced(at, end - at));
                at = end;
            }
            facts.looksLikeUnmarkedUtf8 = !utf8.hasError();
        }
    }
    return facts;
}

bool TextLineReader::next(QStringView &line) {
    const qsizetype n = text_.size();
    if (position_ >= n)
        return false;
    const char16_t *const begin = reinterpret_cast<const char16_t *>(text_.data());
    const char16_t *p = begin + position_;
    const char16_t *const end = begin + n;
    while (p != end && *p != u'\r' && *p != u'\n')
        ++p;
    const qsizetype stop = p - begin;
    line = text_.sliced(position_, stop - position_);
    position_ = stop;
    if (p != end)
        position_ += (*p == u'\r' && p + 1 != end && p[1] == u'\n') ? 2 : 1;
    return true;
}

QStringList splitTextLines(QStringView text) {
    QStringList lines;
    TextLineReader reader(text);
    for (QStringView line; reader.next(line);)
        lines.append(line.toString());
    return lines;
}

TextEncoding encodingFor(const QStringList &lines) {
    for (const QString &line : lines)
        if (!charactersOutsideCodePage932(line).isEmpty())
            return TextEncoding::Utf8;
    return TextEncoding::CodePage932;
}

TextEncoding exactEncodingFor(const QStringList &lines) {
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes.clear();
        if (!encodeCodePage932(line, bytes) || decodeCodePage932(bytes) != line)
            return TextEncoding::Utf8;
    }
    return TextEncoding::CodePage932;
}

QByteArray encodeTextLines(const QStringList &lines, TextEncoding encoding) {
    QByteArray bytes;
    if (encoding == TextEncoding::Utf8) {
        bytes = "\xEF\xBB\xBF";
        for (const QString &line : lines) {
            bytes += line.toUtf8();
            bytes += "\r\n";
        }
        return bytes;
    }
    qsizetype length = 0;
    for (const QString &line : lines)
        length += 2 * line.size() + 2;
    bytes.reserve(length);
    for (const QString &line : lines) {
        if (!encodeCodePage932(line, bytes))
            throw unwritableCharactersError(charactersOutsideCodePage932(line));
        bytes += "\r\n";
    }
    return bytes;
}

QStringList loadTextFile(const QString &path, TextFileFacts *facts) {
    return splitTextLines(loadText(path, facts));
}

QString loadText(const QString &path, TextFileFacts *facts) {
    const QByteArray nativePath = QFile::encodeName(path);
    // Never wait: a pipe would block the open until a writer comes.
    FileDescriptor fd(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw fileOpenError(fullPath(path), systemErrorText(errno));

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw fileOpenError(fullPath(path), systemErrorText(errno));
    if (S_ISDIR(info.st_mode))
        throw fileOpenError(fullPath(path), systemErrorText(EISDIR));
    if (!S_ISREG(info.st_mode))
        throw fileOpenError(fullPath(path), notARegularFileReason());
    if (info.st_size > kMaxTextFileBytes)
        throw fileOpenError(fullPath(path), fileTooLargeReason());

    QByteArray bytes;
    bool tooLarge = false;
    if (!readAll(fd.get(), info.st_size, bytes, tooLarge))
        throw fileOpenError(fullPath(path),
                            tooLarge ? fileTooLargeReason() : systemErrorText(errno));
    if (facts)
        *facts = textFileFacts(bytes);
    return decodeText(bytes);
}

void setInPlaceKeepingFile(const QString &path) {
    inPlaceKeepingFile() = path;
}

QByteArray inPlaceKeepingText(const QString &path, const QByteArray &oldBytes) {
    // The path's length first: a path holds any character but NUL, the bytes anything.
    const QByteArray name = path.toUtf8();
    return QByteArray("padwright-in-place 1\n") + QByteArray::number(name.size()) + '\n' + name +
           '\n' + oldBytes;
}

bool readInPlaceKeeping(const QByteArray &text, QString &path, QByteArray &oldBytes) {
    const QByteArray head("padwright-in-place 1\n");
    if (!text.startsWith(head))
        return false;
    const qsizetype lengthEnd = text.indexOf('\n', head.size());
    bool ok = false;
    const qsizetype length = text.mid(head.size(), lengthEnd - head.size()).toLongLong(&ok);
    if (lengthEnd < 0 || !ok || length <= 0 || lengthEnd + 1 + length + 1 > text.size() ||
        text.at(lengthEnd + 1 + length) != '\n')
        return false;
    path = QString::fromUtf8(text.mid(lengthEnd + 1, length));
    oldBytes = text.mid(lengthEnd + 1 + length + 1);
    return true;
}

void saveTextFile(const QString &path, const QStringList &lines, TextEncoding encoding) {
    const QByteArray bytes = encodeTextLines(lines, encoding);
    // What is written must read back: no text file larger than a read takes.
    if (bytes.size() > kMaxTextFileBytes)
        throw fileCreateError(fullPath(path), fileTooLargeReason());
    saveFileBytes(path, bytes);
}

void saveFileBytes(const QString &path, const QByteArray &bytes) {
    const QString shownPath = fullPath(path);
    const std::function<Error(int)> fail = [&](int error) {
        return fileCreateError(shownPath, systemErrorText(error));
    };

    // Write through a symbolic link to the file it names, not over the link.
    int linkError = 0;
    const QString targetPath = resolveLinks(shownPath, linkError);
    if (targetPath.isEmpty())
        throw fail(linkError);
    const QByteArray nativeTarget = QFile::encodeName(targetPath);

    struct stat existing {};
    const bool exists = ::stat(nativeTarget.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        throw fail(errno);
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            throw fail(EISDIR);
        if (!S_ISREG(existing.st_mode))
            throw fileCreateError(shownPath, notARegularFileReason());
        // A file the user may not write stays as it is, even though its folder would let us
        // replace it; root is held to the file's mode too.
        if (::access(nativeTarget.constData(), W_OK) != 0)
            throw fail(errno);
        if (::geteuid() == 0 && (existing.st_mode & 0222) == 0)
            throw fail(EACCES);
    }

    const QFileInfo targetInfo(targetPath);
    removeStaleTemporaries(targetInfo);
    QByteArray tempPath;
    FileDescriptor fd(openTemporary(targetInfo, tempPath));
    if (fd.get() < 0) {
        if (exists && isRefusedByFolder(errno))
            return writeInPlace(nativeTarget, bytes, fail);
        throw fail(errno);
    }

    const auto abandon = [&](int error) {
        if (!tempPath.isEmpty())
            ::unlink(tempPath.constData());
        return fail(error);
    };
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    if (exists) {
        struct stat temp {};
        if (::fstat(fd.get(), &temp) != 0)
            throw abandon(errno);
        if ((temp.st_uid != existing.st_uid || temp.st_gid != existing.st_gid) &&
            ::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
            // Only the file itself still has its owner: write into it.
            if (!tempPath.isEmpty())
                ::unlink(tempPath.constData());
            return writeInPlace(nativeTarget, bytes, fail);
        }
    }
    if (::fchmod(fd.get(), mode) != 0)
        throw abandon(errno);
    if (!writeAll(fd.get(), bytes.constData(), bytes.size(), 0))
        throw abandon(errno);
    if (::fsync(fd.get()) != 0)
        throw abandon(errno);
    if (tempPath.isEmpty() && !nameTemporary(fd.get(), targetInfo, tempPath))
        throw fail(errno);
    // Closed after the rename: the lock tells a running write from one a kill left behind.
    if (::rename(tempPath.constData(), nativeTarget.constData()) != 0) {
        // A sticky folder lets us create our file but not replace another user's.
        const int error = errno;
        ::unlink(tempPath.constData());
        if (exists && isRefusedByFolder(error))
            return writeInPlace(nativeTarget, bytes, fail);
        throw fail(error);
    }

    // Make the rename itself durable.
    FileDescriptor folder(
        ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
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
