#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <string>

namespace padwright {

// The kinds of the system's reasons that the messages advise on.
enum class SystemReason {
    Other,
    NoPermission,
    DiskFull,
    NameTooLong,
    ReadOnly, // the file itself is marked read-only (its folder may take new files)
    InUse,    // another program holds the file open and shares it with no writer
};

// The one error type of the program: it carries the exact text the user sees in the error box.
// Reading layout text also records the 1-based line where reading stopped (0 when unknown), for
// the command-line tool; the message itself never mentions it.
class Error : public std::exception {
public:
    explicit Error(QString message, int line = 0);

    const QString &message() const { return message_; }
    int line() const { return line_; }
    void setLine(int line) { line_ = line; }

    // A second line for the error box, after the message: what the program does about it.
    const QString &note() const { return note_; }
    void setNote(QString note) { note_ = std::move(note); }

    const char *what() const noexcept override { return utf8_.c_str(); }

    // The system's reason behind it (errno, or Windows' error code), 0 when none.
    SystemReason reason() const { return reason_; }
    Error &withReason(SystemReason reason) {
        reason_ = reason;
        return *this;
    }

private:
    QString message_;
    std::string utf8_;
    int line_ = 0;
    QString note_;
    SystemReason reason_ = SystemReason::Other;
};

// A field as messages quote it: at most kMaxQuotedCharacters characters, then "…".
constexpr qsizetype kMaxQuotedCharacters = 64;
QString quotedField(QStringView text);

// "''%s'' は整数ではありません", the field quoted as above
[[nodiscard]] Error notAnIntegerError(QStringView text);
// "リストのインデックスが範囲を超えています (%d)"
[[nodiscard]] Error listIndexError(int index);
// "グリッドインデックスが範囲を超えています"
[[nodiscard]] Error gridIndexError();
// "列数と行数は 1 から 100 までです": a new table's counts past what a layout can hold
[[nodiscard]] Error tableCountLimitError();
// "ファイル %s は開けません。 %s "
[[nodiscard]] Error fileOpenError(const QString &path, const QString &systemText);
// "ファイル "%s" を作成できません。%s"
[[nodiscard]] Error fileCreateError(const QString &path, const QString &systemText);
// "ファイル "%s" に書き込めません。%s": a file that exists, not replaced
[[nodiscard]] Error fileWriteError(const QString &path, const QString &systemText);
// "ファイル "%s" は読み取り専用です。"
[[nodiscard]] Error fileReadOnlyError(const QString &path);
// "ファイル "%s" はほかのプログラムが使用中です。"
[[nodiscard]] Error fileInUseError(const QString &path);
// "フォルダー "%s" を作成できません。%s"
[[nodiscard]] Error folderCreateError(const QString &path, const QString &systemText);
// "改行を含む名前のフォルダーはデータフォルダーにできません"
[[nodiscard]] Error dataFolderLineBreakError();
// "「€」「é」は書き込めません": characters the file's code page cannot hold
[[nodiscard]] Error unwritableCharactersError(const QList<char32_t> &characters);
// "4列3行の文字に改行は書き込めません": a cell text the layout text cannot carry (col and row
// 0-based), naming what is in the way: a line break, a NUL or half of a surrogate pair
[[nodiscard]] Error unwritableCellTextError(int col, int row, char16_t character);
// The characters as the messages show them: "「€」「é」"
QString bracketedCharacters(const QList<char32_t> &characters);

// Reasons given in place of the system's text when a file is refused.
QString notARegularFileReason(); // "通常のファイルではありません"
QString fileTooLargeReason();    // "64 MiB を超えるファイルは扱えません"

} // namespace padwright
