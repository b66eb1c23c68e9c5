#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "file_system.h"

namespace padwright {

// Text files as the host application reads and writes them: code page 932 ("Windows-31J")
// without a byte-order mark, CR LF after every line.

// Files larger than this are refused: the largest layout is under a megabyte.
constexpr qint64 kMaxTextFileBytes = 64 * 1024 * 1024;

enum class TextEncoding {
    CodePage932, // what the host reads
    Utf8,        // with a byte-order mark, for text that code page 932 cannot hold
};

// Decodes a whole file: a byte-order mark selects UTF-16 LE, UTF-16 BE or UTF-8 (and is
// dropped); otherwise code page 932. A NUL ends the text; a lone byte at the end of UTF-16 is
// not text and is dropped.
QString decodeText(const QByteArray &bytes);

// Cuts text into lines at CR LF, lone CR and lone LF. A last line without a break is still a
// line; a break at the very end adds no empty line; an empty text has no lines.
QStringList splitTextLines(QStringView text);

// The same lines one at a time, as views into the text: reading never holds more than the text.
class TextLineReader {
public:
    explicit TextLineReader(QStringView text) : text_(text) {}
    // The next line, or false after the last.
    bool next(QStringView &line);

private:
    QStringView text_;
    qsizetype position_ = 0;
};

// Code page 932 when it holds every character of the lines, else UTF-8.
TextEncoding encodingFor(const QStringList &lines);
// Code page 932 when the lines read back from it exactly, else UTF-8: for files that are ours
// alone, where a JIS variant written in its code page 932 form (¥ as 5C) would come back as
// another character.
TextEncoding exactEncodingFor(const QStringList &lines);

// The bytes written for lines, CR LF after each. In code page 932, a character it cannot hold
// fails with "「€」は書き込めません": nothing is ever written in another encoding unasked.
QByteArray encodeTextLines(const QStringList &lines,
                           TextEncoding encoding = TextEncoding::CodePage932);

// What a file's bytes turned out to be.
struct TextFileFacts {
    enum Encoding { CodePage932, Utf8, Utf16LE, Utf16BE };
    Encoding encoding = CodePage932; // by the byte-order mark; none: code page 932
    // No mark, valid UTF-8 and not all ASCII: almost certainly UTF-8 that another editor saved
    // without a mark, whose texts code page 932 garbles.
    bool looksLikeUnmarkedUtf8 = false;
    // The last line ends without a line break: a write cut short, whose last number may read
    // as another value ("1,79" cut to "1,7"). (loadText only.)
    bool cutShort = false;
    // The file kept changing while it was read (its size or time moved between the looks before
    // and after, a few tries apart): another program is writing it. (loadText only.)
    bool changing = false;
};
// What the status bar says of a file read whole but cut short or changing (empty: neither).
QString readWarning(const QString &fileName, const TextFileFacts &facts);
// "UTF-8", "UTF-16LE", "UTF-16BE"; empty for code page 932.
QString encodingName(TextFileFacts::Encoding encoding);
// What decodeText would read the bytes as.
TextFileFacts textFileFacts(const QByteArray &bytes);

// Reads a whole regular file of at most kMaxTextFileBytes into lines; anything else (a folder, a
// pipe, a device, a larger file) fails with "ファイル %s は開けません。 %s " and never blocks.
// With facts, also tells what the file's bytes were.
QStringList loadTextFile(const QString &path, TextFileFacts *facts = nullptr);
// The same file's decoded text, for readers that walk its lines with TextLineReader.
QString loadText(const QString &path, TextFileFacts *facts = nullptr);

// Replaces (or creates) a regular file with the lines, as writeFileAtomically replaces files.
// A file larger than a read takes (kMaxTextFileBytes) is refused before anything is touched.
void saveTextFile(const QString &path, const QStringList &lines,
                  TextEncoding encoding = TextEncoding::CodePage932,
                  const FileWriteOptions &options = {});

// The same for any bytes (a picture): every file the programs write is replaced by these rules.
void saveFileBytes(const QString &path, const QByteArray &bytes);

// A keeping file's text (see FileWriteOptions), and back.
QByteArray inPlaceKeepingText(const QString &path, const QByteArray &oldBytes);
bool readInPlaceKeeping(const QByteArray &text, QString &path, QByteArray &oldBytes);

} // namespace padwright
