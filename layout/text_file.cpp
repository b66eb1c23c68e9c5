#include "text_file.h"

#include "error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace padwright {

namespace {

constexpr const char *kCodePage932 = "Windows-31J";

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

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

bool writeAll(int fd, const QByteArray &bytes) {
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Unicode's default-ignorable code points: the converter skips them when it has no mapping.
bool isDefaultIgnorable(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

bool hasDefaultIgnorable(const QString &text) {
    const auto *begin = reinterpret_cast<const char16_t *>(text.utf16());
    for (const char16_t *p = begin, *end = begin + text.size(); p != end; ++p) {
        const char16_t u = *p;
        // Below U+00AD nothing is ignorable: the common case costs one comparison.
        if (u < 0x00AD)
            continue;
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && p + 1 != end && QChar::isLowSurrogate(p[1]))
            c = QChar::surrogateToUcs4(u, *++p);
        if (isDefaultIgnorable(c))
            return true;
    }
    return false;
}

} // namespace

QString decodeText(const QByteArray &bytes) {
    // The decoders take one mark off the start themselves; a second one is text (U+FEFF).
    QString text;
    if (startsWith(bytes, {0xFF, 0xFE}))
        text = QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless)(bytes);
    else if (startsWith(bytes, {0xFE, 0xFF}))
        text = QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless)(bytes);
    else if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        text = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)(bytes);
    else
        text = QStringDecoder(kCodePage932, QStringConverter::Flag::Stateless)(bytes);
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList splitTextLines(QStringView text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t ch = text[i].unicode();
        if (ch == u'\r' || ch == u'\n') {
            lines.append(text.sliced(start, i - start).toString());
            i += (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

QByteArray encodeTextLines(const QStringList &lines) {
    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }

    QStringEncoder encoder(kCodePage932);
    QByteArray bytes = encoder(text);
    // Written in code page 932 only when it reads back as the same text: the converter drops
    // invisible characters it cannot map (U+FEFF, U+200B, ...) without an error, and bytes that
    // begin like a UTF-8 mark (a kanji EF BB, then ｿ) would be read as UTF-8. Anything else is
    // written as UTF-8 with its mark.
    if (!encoder.hasError() && !bytes.startsWith("\xEF\xBB\xBF") && !hasDefaultIgnorable(text))
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QStringList LoadTextFile(const QString &path) {
    const QByteArray nativePath = QFile::encodeName(path);
    FileDescriptor fd(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw fileOpenError(fullPath(path), systemErrorText(errno));

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw fileOpenError(fullPath(path), systemErrorText(errno));
    if (S_ISDIR(info.st_mode))
        throw fileOpenError(fullPath(path), systemErrorText(EISDIR));

    QByteArray bytes;
    bytes.reserve(info.st_size > 0 ? static_cast<qsizetype>(info.st_size) : 0);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fileOpenError(fullPath(path), systemErrorText(errno));
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return splitTextLines(decodeText(bytes));
}

void SaveTextFile(const QString &path, const QStringList &lines) {
    const QString shownPath = fullPath(path);
    const auto fail = [&](int error) { return fileCreateError(shownPath, systemErrorText(error)); };

    // Write through a symbolic link to the file it names, not over the link.
    QFileInfo target(shownPath);
    const QString targetPath =
        target.isSymLink() && target.exists() ? target.canonicalFilePath() : shownPath;
    const QByteArray nativeTarget = QFile::encodeName(targetPath);

    struct stat existing {};
    const bool exists = ::stat(nativeTarget.constData(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            throw fail(EISDIR);
        // A file the user may not write stays as it is, even though its folder would let us
        // replace it.
        if (::access(nativeTarget.constData(), W_OK) != 0)
            throw fail(errno);
    }

    const QFileInfo targetInfo(targetPath);
    QByteArray tempPath =
        QFile::encodeName(targetInfo.absolutePath() + u'/' + u'.' + targetInfo.fileName()) +
        ".XXXXXX";
    FileDescriptor fd(::mkostemp(tempPath.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw fail(errno);

    const auto abandon = [&](int error) {
        ::unlink(tempPath.constData());
        return fail(error);
    };
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd.get(), mode) != 0)
        throw abandon(errno);
    if (!writeAll(fd.get(), encodeTextLines(lines)))
        throw abandon(errno);
    if (::fsync(fd.get()) != 0)
        throw abandon(errno);
    if (::close(fd.release()) != 0)
        throw abandon(errno);
    if (::rename(tempPath.constData(), nativeTarget.constData()) != 0)
        throw abandon(errno);

    // Make the rename itself durable.
    FileDescriptor folder(
        ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

} // namespace padwright
