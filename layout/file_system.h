#pragma once

#include <QByteArray>
#include <QString>

#include "error.h"

#include <functional>
#include <optional>

namespace padwright {

// What the programs need of the system's files, in one place with one implementation per
// platform (POSIX, Windows): reading a file whole without blocking, replacing one atomically,
// the user's own files and folders, the system's reasons.

// The steps of a write, for tests that make one fail as the system would.
enum class WriteStep {
    OpenTemporary,  // making the temporary file beside the target
    Temporary,      // writing the new bytes into the temporary file
    Replace,        // putting the temporary file in the target's place
    InPlace,        // writing the new bytes over the old ones (a file that cannot be replaced)
    InPlaceRestore, // putting the old bytes back after that failed
};

struct FileWriteOptions {
    // Writing in place cannot be made atomic: with a keeping file, the old bytes and the file's
    // path are kept there first (whole, synced), and the keeping file goes once the write has
    // ended either way, unless the old bytes could not be put back: then it is the only copy
    // left, for the next start to offer. Empty: nothing is kept.
    QString inPlaceKeepingFile;
    // A new file readable and writable by the user alone, never written through a link
    // (recovery and keeping files).
    bool privateFile = false;
    // Tests: a step for which this gives an errno value fails as if the system had given it.
    std::function<int(WriteStep)> failing;
};

// Replaces (or creates) a regular file with the bytes. The new content goes to a temporary file
// in the same folder that takes the target's place only when completely written and synced, so
// a failure or a crash leaves the old file whole; the old file's mode, owner and group (on
// Windows its attributes and security) are kept. Where the folder does not allow that, the file
// is written in place (see FileWriteOptions). A symbolic link is written through, even one whose
// file does not exist yet. Never creates the folder, never replaces a read-only file, a folder, a
// pipe or a device. "ファイル "%s" を作成できません。%s" on failure.
void writeFileAtomically(const QString &path, const QByteArray &bytes,
                         const FileWriteOptions &options = {});

// Reads a whole regular file of at most maxBytes; anything else (a folder, a pipe, a device, a
// larger file) fails with "ファイル %s は開けません。 %s " and never blocks.
QByteArray readRegularFile(const QString &path, qint64 maxBytes);

// A file another program may have planted: read only when it is a regular file of this user's,
// opened without following a link and without waiting on a pipe. Nothing (ours false) when it
// is not; ours with no bytes when it is but does not read or is larger than maxBytes.
struct OwnFile {
    bool ours = false;
    std::optional<QByteArray> bytes;
};
OwnFile readOwnFile(const QString &path, qint64 maxBytes);
// Whether the path names a regular file of this user's itself (not through a link).
bool isOwnRegularFile(const QString &path);
// Whether this user could have written the file (through a link, as key files are written): a
// regular file they may write, or none there and a folder they may make it in.
bool couldHaveWritten(const QString &path);

// Makes the folder (and those above it) when missing and makes sure it is the user's alone: a
// real folder of the user's (not a link), closed to others (0700 on POSIX, made so only when it
// is the user's). False when it is not, and then nothing is changed.
bool makePrivateFolder(const QString &path);

// What tells one version of a file from another without reading it: its size, its time to the
// nanosecond (as the file system keeps it) and which file it is.
struct FileStamp {
    bool present = false;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    quint64 device = 0;
    quint64 file = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
FileStamp fileStamp(const QString &path);

// Whether the system's name for the path is this very text. Not so for a name that was no
// valid text where it came from (Qt shows such bytes as U+FFFD, and on POSIX a name is bytes):
// taken as it reads, it would name another file, or none.
bool namesItself(const QString &path);
// For a path that is missing: the first of its folders that is missing while a folder beside it
// has the same name in code page 932 (a Windows folder unpacked here without its name
// converted), as the system lists that folder; empty when there is none (always on Windows).
QString codePage932Twin(const QString &path);

// Renames `from` over `to`, replacing it in one step.
bool replaceFile(const QString &from, const QString &to);

// Creates a folder and the folders above it that are missing.
// "フォルダー "%s" を作成できません。%s" on failure, with the system's reason.
void createFolders(const QString &path);

// The system's reason for an errno value, in Japanese as the program's messages are, whatever
// the session's language: the reasons people meet in words, any other as "(エラー番号 N)".
QString systemErrorText(int error);

// Whether something is at the path (not following a last link): present, missing, or neither
// (the reason says why it cannot be told: a name too long, no permission on the way).
struct PathLookUp {
    enum { Present, Missing, Unknown } state = Missing;
    QString reason; // the system's, for Unknown
};
PathLookUp lookUpPath(const QString &path);

} // namespace padwright
