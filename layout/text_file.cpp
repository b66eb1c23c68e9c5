/*
 * Turns the bytes of text files into lines and back, and packs the record kept for an in-place
 * write. Loading goes through loadText, which reads until the file holds still, then decodeText,
 * then TextLineReader to cut the lines; textFileFacts looks at the same bytes separately to say
 * what they were. Saving encodes all the lines in memory before the file is replaced, so text that
 * cannot be encoded leaves the old file alone. The functions share no state; a TextLineReader
 * holds only its own position.
 */
#include "text_file.h"

#include "code_page_932.h"
#include "error.h"
#include "in_place_keeping.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <thread>

namespace padwright {

namespace {

// A path as messages show it: whole, with the platform's separators.
QString fullPath(const QString &path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < static_cast<qsizetype>(mark.size()))
        return false;
    qsizetype i = 0;
    // The cast matters where char is signed: the byte EF would read as -17 and not match 239.
    for (const unsigned char b : mark)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

QString decodeUtf16(const QByteArray &bytes, QStringConverter::Encoding encoding) {
    // An odd byte at the end is half a unit: no character, and no line of its own.
    const qsizetype even = bytes.size() & ~qsizetype(1);
    return QStringDecoder(encoding,
                          QStringConverter::Flag::Stateless)(QByteArrayView(bytes).first(even));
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
    // The NUL is looked for after decoding, not in the bytes as for code page 932: in UTF-16LE an
    // "A" is 41 00, so a search of the bytes would end the text at its first letter.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    return text;
}

QString readWarning(const QString &fileName, const TextFileFacts &facts) {
    QStringList said;
    if (facts.changing)
        said << QStringLiteral("%1 は読み込んでいる間も変わり続けていました。ほかのプログラムが"
                               "書き込み中のようです。書き終わってから読み込み直してください")
                    .arg(fileName);
    if (facts.cutShort)
        said << QStringLiteral("%1 の最後の行が改行で終わっていません。書き込みが途中で切れた"
                               "ファイルのようです。最後の値を確かめてください")
                    .arg(fileName);
    // The messages have no closing 。 of their own, so the join sets it between them; with nothing
    // to say the result is empty.
    return said.join(QStringLiteral("。"));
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

// Tests the marks in the same order as decodeText, and the two must stay in step or the facts
// describe another reading than the one made. cutShort and changing keep their defaults here;
// loadText fills them in.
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
        // Plain ASCII is valid UTF-8 too, so without this test an ASCII file would be reported as
        // unmarked UTF-8. An empty text counts as ASCII.
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](char b) { return (b & 0x80) == 0; });
        if (!ascii) {
            // Checked a piece at a time, each cut before a lead byte, so no sequence is split:
            // the decoded text itself is not needed.
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            constexpr qsizetype kPiece = 1 << 20;
            for (qsizetype at = 0; at < text.size() && !utf8.hasError();) {
                qsizetype end = std::min(at + kPiece, text.size());
                // Steps back over continuation bytes (10xxxxxx). With E3 81 82 starting at offset
                // 1048575, end is first 1048576, on the 81; it moves to 1048575, on the E3, and
                // the next piece starts with the whole character. Stopping at at + 1 keeps each
                // piece at least one byte long, so the loop ends even on a long run of
                // continuation bytes.
                while (end < text.size() && end > at + 1 && (text[end] & 0xC0) == 0x80)
                    --end;
                // The decoding happens when the result becomes a QString, and hasError tells what
                // it met; the variable is needed although its text is not.
                [[maybe_unused]] const QString piece = utf8(text.sliced(at, end - at));
                at = end;
            }
            facts.looksLikeUnmarkedUtf8 = !utf8.hasError();
        }
    }
    return facts;
}

// After the last line it returns false and leaves line as it was. The views stay valid only as
// long as the text the reader was given.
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
    // In "a\r\nb" the first call stops at 1 and moves on to 3, so CR LF is one break. In "a\n" it
    // moves to 2, the size, and the next call returns false: no empty line follows.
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
        // encodeCodePage932 appends, which encodeTextLines builds on; without clearing, the
        // comparison below would see the earlier lines as well.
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
    // An upper bound: at most two bytes for a UTF-16 unit, plus CR LF. "abc" reserves 8 bytes and
    // takes 5.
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

namespace {

bool justWritten(const QString &path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    // A time up to two seconds ahead of this clock counts as recent too; a file without a valid
    // time does not.
    return modified.isValid() && qAbs(modified.msecsTo(QDateTime::currentDateTime())) < 2000;
}

} // namespace

QString loadText(const QString &path, TextFileFacts *facts) {
    // A file another program is writing is read again, a moment later, until it holds still.
    constexpr int kTries = 4;
    QByteArray bytes;
    bool changing = true;
    // At most four reads with three pauses between them. If the last one still saw a change, its
    // bytes are used all the same and facts->changing says so.
    for (int tried = 0; tried < kTries && changing; ++tried) {
        if (tried > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const FileStamp before = fileStamp(path);
        bytes = readRegularFile(path, kMaxTextFileBytes);
        FileStamp after = fileStamp(path);
        // A file written a moment ago may still be being written: a second look a moment later.
        if (after == before && justWritten(path)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            after = fileStamp(path);
        }
        // Equal stamps are not enough: if they say 100 bytes and 80 were read, the read did not
        // match the file.
        changing = !(after == before) || before.size != bytes.size();
    }
    QString text = decodeText(bytes);
    if (facts) {
        *facts = textFileFacts(bytes);
        // Set after textFileFacts, whose result replaces the whole struct. The decoded text is
        // judged, so what follows a NUL does not count, and an empty file is not cut short.
        facts->cutShort = !text.isEmpty() && !text.endsWith(u'\n');
        facts->changing = changing;
    }
    return text;
}

// The length counts UTF-8 bytes, not characters: "C:/あ.txt" is written as 10. readInPlaceKeeping
// must change together with this layout.
QByteArray inPlaceKeepingText(const QString &path, const QByteArray &oldBytes) {
    // The path's length first: a path holds any character but NUL, the bytes anything.
    const QByteArray name = path.toUtf8();
    return QByteArray("padwright-in-place 1\n") + QByteArray::number(name.size()) + '\n' + name +
           '\n' + oldBytes;
}

// True also when no keeping file is named, since nothing is to be kept then. A failed write comes
// back as false instead of an exception, leaving the decision to the caller.
bool keepForInPlaceWrite(const FileWriteOptions &options, const QString &file,
                         const QByteArray &old) {
    if (options.inPlaceKeepingFile.isEmpty())
        return true;
    FileWriteOptions keeping;
    keeping.privateFile = true;
    try {
        writeFileAtomically(options.inPlaceKeepingFile, inPlaceKeepingText(file, old), keeping);
    } catch (const Error &) {
        return false;
    }
    return true;
}

void forgetInPlaceKeeping(const FileWriteOptions &options) {
    if (!options.inPlaceKeepingFile.isEmpty())
        QFile::remove(options.inPlaceKeepingFile);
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
    // With an 8-byte path the head takes 21 bytes, the digit is at 21 and its line break at 22;
    // the path is 23 to 30, its break 31, and the old bytes start at 32. They may be empty. The
    // outputs are set only here, after the checks, so a false result leaves them unchanged.
    path = QString::fromUtf8(text.mid(lengthEnd + 1, length));
    oldBytes = text.mid(lengthEnd + 1 + length + 1);
    return true;
}

void saveTextFile(const QString &path, const QStringList &lines, TextEncoding encoding,
                  const FileWriteOptions &options) {
    const QByteArray bytes = encodeTextLines(lines, encoding);
    // What is written must read back: no text file larger than a read takes.
    if (bytes.size() > kMaxTextFileBytes)
        throw fileCreateError(fullPath(path), fileTooLargeReason());
    writeFileAtomically(path, bytes, options);
}

// Has no size limit, unlike saveTextFile: kMaxTextFileBytes is not checked here.
void saveFileBytes(const QString &path, const QByteArray &bytes) {
    writeFileAtomically(path, bytes);
}

} // namespace padwright
