#pragma once

#include <QString>

#include <exception>
#include <string>

namespace padwright {

// The one error type of the program: it carries the exact text the user sees in the error box.
// Reading layout text also records the 1-based line where reading stopped (0 when unknown), for
// the command-line tool; the message itself never mentions it.
class Error : public std::exception {
public:
    explicit Error(QString message, int line = 0);

    const QString &message() const { return message_; }
    int line() const { return line_; }
    void setLine(int line) { line_ = line; }

    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
    int line_ = 0;
};

// "''%s'' は整数ではありません"
[[nodiscard]] Error notAnIntegerError(QStringView text);
// "リストのインデックスが範囲を超えています (%d)"
[[nodiscard]] Error listIndexError(int index);
// "グリッドインデックスが範囲を超えています"
[[nodiscard]] Error gridIndexError();
// "ファイル %s は開けません。 %s "
[[nodiscard]] Error fileOpenError(const QString &path, const QString &systemText);
// "ファイル "%s" を作成できません。%s"
[[nodiscard]] Error fileCreateError(const QString &path, const QString &systemText);

} // namespace padwright
