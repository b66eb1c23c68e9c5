/*
 * Builds the Japanese texts the user sees when something fails. The factories return an Error
 * rather than throw it, so a caller can still add a line, a note or a reason first. Field text
 * goes through quotedField to bound its length, while paths and system texts are inserted whole.
 */
#include "error.h"

namespace padwright {

// utf8_ is built from message_, not from the moved-from parameter, so message_ must stay declared
// before it. what() points into utf8_.
Error::Error(QString message, int line)
    : message_(std::move(message)), utf8_(message_.toStdString()), line_(line) {}

QString quotedField(QStringView text) {
    // Count characters, not UTF-16 units, so that a pair is never cut in half.
    qsizetype units = 0;
    for (qsizetype characters = 0; units < text.size(); ++characters) {
        // Reached only while text remains: 64 characters come back unchanged, 65 become the first
        // 64 and "…".
        if (characters == kMaxQuotedCharacters)
            return text.first(units).toString() + u'…';
        units += text[units].isHighSurrogate() && units + 1 < text.size() &&
                         text[units + 1].isLowSurrogate()
                     ? 2
                     : 1;
    }
    return text.toString();
}

Error notAnIntegerError(QStringView text) {
    return Error(QStringLiteral("''%1'' は整数ではありません").arg(quotedField(text)));
}

Error listIndexError(int index) {
    return Error(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(index));
}

Error gridIndexError() {
    return Error(QStringLiteral("グリッドインデックスが範囲を超えています"));
}

Error tableCountLimitError() {
    return Error(QStringLiteral("列数と行数は 1 から 100 までです"));
}

Error fileOpenError(const QString &path, const QString &systemText) {
    // Both values go into one arg call: with chained calls, a "%2" inside the path would be taken
    // for the second placeholder.
    return Error(QStringLiteral("ファイル %1 は開けません。 %2 ").arg(path, systemText));
}

Error fileCreateError(const QString &path, const QString &systemText) {
    return Error(QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, systemText));
}

Error fileWriteError(const QString &path, const QString &systemText) {
    return Error(QStringLiteral("ファイル \"%1\" に書き込めません。%2").arg(path, systemText));
}

Error fileReadOnlyError(const QString &path) {
    return Error(QStringLiteral("ファイル \"%1\" は読み取り専用です。").arg(path))
        .withReason(SystemReason::ReadOnly);
}

Error fileInUseError(const QString &path) {
    return Error(QStringLiteral("ファイル \"%1\" はほかのプログラムが使用中です。").arg(path))
        .withReason(SystemReason::InUse);
}

Error folderCreateError(const QString &path, const QString &systemText) {
    return Error(QStringLiteral("フォルダー \"%1\" を作成できません。%2").arg(path, systemText));
}

Error dataFolderLineBreakError() {
    return Error(QStringLiteral("改行を含む名前のフォルダーはデータフォルダーにできません"));
}

QString bracketedCharacters(const QList<char32_t> &characters) {
    QString text;
    // Code points above U+FFFF become a surrogate pair here.
    for (const char32_t c : characters)
        text += u'「' + QString::fromUcs4(&c, 1) + u'」';
    return text;
}

Error unwritableCharactersError(const QList<char32_t> &characters) {
    return Error(bracketedCharacters(characters) + QStringLiteral("は書き込めません"));
}

// Any character other than CR, LF or NUL is reported as a lone surrogate, so callers must pass
// nothing else. Column 3, row 2 and 0xD83D give "4列3行" and "U+D83D".
Error unwritableCellTextError(int col, int row, char16_t character) {
    QString what;
    if (character == u'\r' || character == u'\n')
        what = QStringLiteral("改行");
    else if (character == u'\0')
        what = QStringLiteral(" NUL 文字");
    else
        what = QStringLiteral("対になっていないサロゲート (U+%1) ")
                   .arg(QString::number(character, 16).toUpper());
    return Error(
        QStringLiteral("%1列%2行の文字に%3は書き込めません").arg(col + 1).arg(row + 1).arg(what));
}

QString notARegularFileReason() {
    return QStringLiteral("通常のファイルではありません");
}

QString fileTooLargeReason() {
    return QStringLiteral("64 MiB を超えるファイルは扱えません");
}

} // namespace padwright
