// The Windows side of the file layer: wide-character paths everywhere, a temporary file in the
// target's folder, FlushFileBuffers, ReplaceFileW (which keeps the old file's attributes and
// security) or MoveFileExW with write-through. A file held open by another program (the host, an
// antivirus) is tried again for a moment before the write gives up, the old file whole.
#include "file_system.h"

#include "error.h"
#include "in_place_keeping.h"
#include "text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <windows.h>

namespace padwright {

namespace {

std::wstring wide(const QString &path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

QString shown(const QString &path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The system's reason for an error code, in Japanese whatever the system's language (the
// words of the POSIX side for the same reasons), any other as "(エラー番号 N)".
QString windowsErrorText(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return systemErrorText(ENOENT);
    case ERROR_ACCESS_DENIED:
        return systemErrorText(EACCES);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return systemErrorText(EBUSY);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return systemErrorText(ENOSPC);
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("書き込み禁止のディスクです");
    case ERROR_FILENAME_EXCED_RANGE:
        return systemErrorText(ENAMETOOLONG);
    case ERROR_DIRECTORY:
        return systemErrorText(ENOTDIR);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return systemErrorText(EEXIST);
    default:
        return QStringLiteral("(エラー番号 %1)").arg(error);
    }
}

SystemReason reasonOf(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return SystemReason::NoPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SystemReason::DiskFull;
    case ERROR_FILENAME_EXCED_RANGE:
        return SystemReason::NameTooLong;
    default:
        return SystemReason::Other;
    }
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid())
            CloseHandle(handle_);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    void close() {
        if (valid())
            CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE handle_;
};

// The errno value a step injected by a test stands for, as a Windows error.
DWORD injected(const FileWriteOptions &options, WriteStep step) {
    const int error = options.failing ? options.failing(step) : 0;
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
        return ERROR_DISK_FULL;
    default:
        return ERROR_WRITE_FAULT;
    }
}

bool writeAll(HANDLE file, const QByteArray &bytes) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return false;
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qint64>(left, 1 << 30));
        if (!WriteFile(file, data, chunk, &written, nullptr))
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Reads a whole open file of at most maxBytes. False with the error set when it cannot.
bool readAll(HANDLE file, qint64 maxBytes, QByteArray &bytes, bool &tooLarge) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return false;
    if (size.QuadPart > maxBytes) {
        tooLarge = true;
        return false;
    }
    bytes.reserve(qsizetype(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        if (bytes.size() + got > maxBytes) {
            tooLarge = true;
            return false;
        }
        bytes.append(buffer, got);
    }
}

// Another program holding the file (the host reading it, an antivirus scanning it) lets go in a
// moment: a few tries over half a second, then the user is asked.
template <typename Try> bool retried(Try attempt) {
    for (int i = 0;; ++i) {
        if (attempt())
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION &&
             error != ERROR_ACCESS_DENIED) ||
            i >= 5)
            return false;
        QThread::msleep(100);
        SetLastError(error);
    }
}

// Whether another program holds the file so that it cannot be replaced (opened without sharing
// deletion), for the half second retried() waits: found before any temporary is made, since
// a replace routine may leave its own temporaries behind when it fails.
bool heldByAnotherProgram(const std::wstring &target) {
    HANDLE opened = INVALID_HANDLE_VALUE;
    if (retried([&] {
            opened = CreateFileW(target.c_str(), DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (opened != INVALID_HANDLE_VALUE)
                return true;
            // Refused for another reason (the file's security): not held, the write says why.
            const DWORD error = GetLastError();
            return error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION;
        })) {
        if (opened != INVALID_HANDLE_VALUE)
            CloseHandle(opened);
        return false;
    }
    return true;
}

// The names of the replace routine's own temporaries in a folder ("rf*.tmp"): what a failed
// ReplaceFileW may leave there is removed again.
QStringList replaceTemporaries(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("rf*.tmp")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// Follows symbolic links (and junctions) to the path they finally name.
QString resolveLinks(const QString &path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            return {};
        current = target;
    }
    return {};
}

QString temporaryPrefix(const QFileInfo &target) {
    return target.absolutePath() + u'/' + u'.' + target.fileName() + QStringLiteral(".pw-");
}

// A temporary file killed writes left: those no running write holds open (it opens them
// without sharing, so they cannot be deleted meanwhile).
void removeStaleTemporaries(const QFileInfo &target) {
    const QString prefix = u'.' + target.fileName() + QStringLiteral(".pw-");
    const QDir folder(target.absolutePath());
    for (const QString &name : folder.entryList({prefix + QStringLiteral("??????")},
                                                QDir::Files | QDir::Hidden | QDir::System))
        DeleteFileW(wide(folder.filePath(name)).c_str());
}

// A new temporary file beside the target, held without sharing while the write lasts.
HANDLE openTemporary(const QFileInfo &target, QString &tempPath, DWORD &error) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString path = temporaryPrefix(target);
        for (int i = 0; i < 6; ++i)
            path += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
        const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            tempPath = path;
            return file;
        }
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

bool overwrite(HANDLE file, const QByteArray &bytes) {
    return writeAll(file, bytes) && SetEndOfFile(file) && FlushFileBuffers(file);
}

// The new bytes over the old ones in the file itself, the old ones put back when that fails.
void writeInPlace(const QString &target, const QByteArray &bytes, const FileWriteOptions &options,
                  const QString &shownPath) {
    const auto fail = [&](DWORD error) {
        return fileWriteError(shownPath, windowsErrorText(error)).withReason(reasonOf(error));
    };
    HANDLE opened = INVALID_HANDLE_VALUE;
    retried([&] {
        opened = CreateFileW(wide(target).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return opened != INVALID_HANDLE_VALUE;
    });
    Handle file(opened);
    if (!file.valid())
        throw fail(GetLastError());
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw fileWriteError(shownPath, notARegularFileReason());
    QByteArray old;
    bool tooLarge = false;
    if (!readAll(file.get(), kMaxTextFileBytes, old, tooLarge))
        throw tooLarge ? fileWriteError(shownPath, fileTooLargeReason()) : fail(GetLastError());
    if (!keepForInPlaceWrite(options, target, old))
        throw fail(GetLastError());
    DWORD error = injected(options, WriteStep::InPlace);
    if (error == ERROR_SUCCESS && overwrite(file.get(), bytes)) {
        forgetInPlaceKeeping(options);
        return;
    }
    if (error == ERROR_SUCCESS)
        error = GetLastError();
    if (injected(options, WriteStep::InPlaceRestore) == ERROR_SUCCESS && overwrite(file.get(), old))
        forgetInPlaceKeeping(options);
    throw fail(error);
}

bool isRefusedByFolder(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD;
}

// Whether a file can be made in the folder: tried, since attributes say nothing of its ACL.
bool folderTakesNewFiles(const QString &folder) {
    QString tempPath;
    DWORD error = 0;
    const HANDLE probe = openTemporary(QFileInfo(folder + QStringLiteral("/probe")), tempPath, error);
    if (probe == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(probe);
    DeleteFileW(wide(tempPath).c_str());
    return true;
}

} // namespace

QByteArray readRegularFile(const QString &path, qint64 maxBytes) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw fileOpenError(shown(path), systemErrorText(EISDIR));
    Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw fileOpenError(shown(path), windowsErrorText(GetLastError()));
    // A pipe, a console, a device: nothing to read whole.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw fileOpenError(shown(path), notARegularFileReason());
    QByteArray bytes;
    bool tooLarge = false;
    if (!readAll(file.get(), maxBytes, bytes, tooLarge))
        throw fileOpenError(shown(path),
                            tooLarge ? fileTooLargeReason() : windowsErrorText(GetLastError()));
    return bytes;
}

OwnFile readOwnFile(const QString &path, qint64 maxBytes) {
    // The folder is the user's own (their local application data); a link or a device planted
    // in it is not opened.
    if (!isOwnRegularFile(path))
        return {};
    Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK)
        return {};
    QByteArray bytes;
    bool tooLarge = false;
    if (!readAll(file.get(), maxBytes, bytes, tooLarge))
        return {true, std::nullopt};
    return {true, std::move(bytes)};
}

bool isOwnRegularFile(const QString &path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                           FILE_ATTRIBUTE_DEVICE));
}

bool couldHaveWritten(const QString &path) {
    const QString target = resolveLinks(path);
    if (target.isEmpty())
        return false;
    const DWORD attributes = GetFileAttributesW(wide(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return folderTakesNewFiles(QFileInfo(target).absolutePath());
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))
        return false;
    // The file's security says more than its attributes (Program Files): open it for writing,
    // changing nothing.
    const HANDLE file = CreateFileW(wide(target).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION; // held by another program, not barred
    CloseHandle(file);
    return true;
}

bool makePrivateFolder(const QString &path) {
    try {
        createFolders(path);
    } catch (const Error &) {
        return false;
    }
    QString folder = QFileInfo(path).absoluteFilePath();
    while (folder.endsWith(u'/') && folder.size() > 3)
        folder.chop(1);
    const DWORD attributes = GetFileAttributesW(wide(folder).c_str());
    // Under the user's profile the folder is theirs; a link to elsewhere is not used.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

FileStamp fileStamp(const QString &path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        return {};
    const auto join = [](DWORD high, DWORD low) { return qint64(quint64(high) << 32 | low); };
    // FILETIME counts 100 ns; which file it is would need the file opened, the size and time
    // tell a new version here.
    return {true, join(data.nFileSizeHigh, data.nFileSizeLow),
            join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime) * 100,
            0, 0};
}

bool replaceFile(const QString &from, const QString &to) {
    const std::wstring source = wide(from);
    const std::wstring target = wide(to);
    return retried([&] {
        return MoveFileExW(source.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
}

void writeFileAtomically(const QString &path, const QByteArray &bytes,
                         const FileWriteOptions &options) {
    const QString shownPath = shown(path);
    // A file that is there is written, not created (a link refused on the way is there too).
    bool exists = QFileInfo(path).isSymLink() || QFileInfo::exists(path);
    const auto fail = [&](DWORD error) {
        return (exists ? fileWriteError : fileCreateError)(shownPath, windowsErrorText(error))
            .withReason(reasonOf(error));
    };

    if (options.privateFile && QFileInfo(path).isSymLink())
        throw fail(ERROR_CANT_RESOLVE_FILENAME);
    const QString targetPath = resolveLinks(path);
    if (targetPath.isEmpty())
        throw fail(ERROR_CANT_RESOLVE_FILENAME);
    const std::wstring target = wide(targetPath);

    const DWORD attributes = GetFileAttributesW(target.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND)
        throw fail(GetLastError());
    if (exists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            throw fileWriteError(shownPath, systemErrorText(EISDIR));
        if (attributes & FILE_ATTRIBUTE_DEVICE)
            throw fileWriteError(shownPath, notARegularFileReason());
        // A read-only file stays as it is, even though its folder would let us replace it.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw fileReadOnlyError(shownPath);
        if (heldByAnotherProgram(target))
            throw fileInUseError(shownPath);
    }

    const QFileInfo targetInfo(targetPath);
    removeStaleTemporaries(targetInfo);
    QString tempPath;
    DWORD error = injected(options, WriteStep::OpenTemporary);
    Handle temp(error == ERROR_SUCCESS ? openTemporary(targetInfo, tempPath, error)
                                       : INVALID_HANDLE_VALUE);
    if (!temp.valid()) {
        if (exists && isRefusedByFolder(error))
            return writeInPlace(targetPath, bytes, options, shownPath);
        throw fail(error);
    }
    const auto abandon = [&](DWORD code) {
        temp.close();
        DeleteFileW(wide(tempPath).c_str());
        return fail(code);
    };
    if ((error = injected(options, WriteStep::Temporary)) != ERROR_SUCCESS)
        throw abandon(error);
    if (!writeAll(temp.get(), bytes) || !FlushFileBuffers(temp.get()))
        throw abandon(GetLastError());
    temp.close();

    const std::wstring from = wide(tempPath);
    error = injected(options, WriteStep::Replace);
    bool replaced = false;
    if (error == ERROR_SUCCESS) {
        const QStringList before = replaceTemporaries(targetInfo.absolutePath());
        replaced = retried([&] {
            if (exists &&
                ReplaceFileW(target.c_str(), from.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                             nullptr, nullptr))
                return true;
            // A new file, or one ReplaceFileW cannot take over (another volume's link).
            return MoveFileExW(from.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
        if (!replaced)
            error = GetLastError();
        for (const QString &name : replaceTemporaries(targetInfo.absolutePath()))
            if (!before.contains(name))
                DeleteFileW(wide(targetInfo.absolutePath() + u'/' + name).c_str());
    }
    if (!replaced) {
        DeleteFileW(from.c_str());
        if (exists && isRefusedByFolder(error))
            return writeInPlace(targetPath, bytes, options, shownPath);
        throw fail(error);
    }
    // The new file is the user's file: no longer hidden like the temporary was.
    const DWORD now = GetFileAttributesW(target.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_HIDDEN) &&
        !(exists && (attributes & FILE_ATTRIBUTE_HIDDEN)))
        SetFileAttributesW(target.c_str(), now & ~DWORD(FILE_ATTRIBUTE_HIDDEN));
}

bool namesItself(const QString &path) {
    return !path.contains(QChar::ReplacementCharacter);
}

QString codePage932Twin(const QString &) {
    return {}; // Windows names are text: a code page 932 name is read as such
}

PathLookUp lookUpPath(const QString &path) {
    if (GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return {PathLookUp::Present, {}};
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {PathLookUp::Missing, {}};
    return {PathLookUp::Unknown, windowsErrorText(error)};
}

void createFolders(const QString &path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolute).isDir())
        return;
    if (!QDir().mkpath(absolute)) {
        const DWORD error = GetLastError();
        throw folderCreateError(QDir::toNativeSeparators(absolute),
                                QFileInfo::exists(absolute) ? systemErrorText(ENOTDIR)
                                                            : windowsErrorText(error));
    }
}

} // namespace padwright
