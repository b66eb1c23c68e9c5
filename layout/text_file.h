#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace padwright {

// Text files as the host application reads and writes them: code page 932 ("Windows-31J")
// without a byte-order mark, CR LF after every line.

// Decodes a whole file: a byte-order mark selects UTF-16 LE, UTF-16 BE or UTF-8 (and is
// dropped); otherwise code page 932. A NUL ends the text.
QString decodeText(const QByteArray &bytes);

// Cuts text into lines at CR LF, lone CR and lone LF. A last line without a break is still a
// line; a break at the very end adds no empty line; an empty text has no lines.
QStringList splitTextLines(QStringView text);

// The bytes written for lines: code page 932 with CR LF after each line. Text that code page 932
// cannot hold is written as UTF-8 with a byte-order mark instead, so that nothing is lost.
QByteArray encodeTextLines(const QStringList &lines);

// Reads a whole file into lines; "ファイル %s は開けません。 %s " when it cannot be opened.
QStringList LoadTextFile(const QString &path);

// Replaces (or creates) a file with the lines. The new content goes to a temporary file in the
// same folder that is renamed over the target only when completely written, so a failure leaves
// the old file whole. Never creates the folder. "ファイル "%s" を作成できません。%s" on failure.
void SaveTextFile(const QString &path, const QStringList &lines);

} // namespace padwright
