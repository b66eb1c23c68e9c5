// The text-file reader on arbitrary bytes: lines never hold a line break or a NUL, and lines of
// well-formed text written with the writer read back the same.
#include "fuzz_support.h"
#include "text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace padwright;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = splitTextLines(decodeText(bytes));
    for (const QString &line : lines) {
        FUZZ_CHECK(!line.contains(u'\r'));
        FUZZ_CHECK(!line.contains(u'\n'));
        FUZZ_CHECK(!line.contains(QChar(u'\0')));
    }
    if (!lines.isEmpty() && isWellFormed(lines.join(u'\n')))
        FUZZ_CHECK(splitTextLines(decodeText(encodeTextLines(lines))) == lines);

    // The same bytes taken as text of their own.
    QStringList own = utf16Text(data, size).split(u'\n');
    for (QString &line : own) {
        line.remove(u'\r');
        line.remove(QChar(u'\0'));
    }
    if (isWellFormed(own.join(u'\n')))
        FUZZ_CHECK(splitTextLines(decodeText(encodeTextLines(own))) == own);
    return 0;
}
