// The text-file reader on arbitrary bytes: lines never hold a line break or a NUL, and lines of
// well-formed text written with the writer read back the same. The code page 932 converter on
// the same bytes: whatever it decodes encodes again, and bytes whose every character comes back
// as its own bytes come back whole.
#include "code_page_932.h"
#include "fuzz_support.h"
#include "text_file.h"

namespace {

using namespace padwright;

bool isLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrail(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

void checkCodePage932(const QByteArray &bytes) {
    const QString text = decodeCodePage932(bytes);
    FUZZ_CHECK(text.size() <= bytes.size());
    QByteArray again;
    FUZZ_CHECK(encodeCodePage932(text, again)); // every decoded character has a form
    FUZZ_CHECK(decodeCodePage932(again) == text);

    // Cut the bytes into characters as the decoder does; when each comes back as itself, the
    // whole must too.
    bool eachComesBack = true;
    for (qsizetype i = 0; i < bytes.size() && eachComesBack;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const qsizetype length =
            isLead(b) && i + 1 < bytes.size() && isTrail(static_cast<unsigned char>(bytes[i + 1]))
                ? 2
                : 1;
        const QByteArray unit = bytes.mid(i, length);
        QByteArray back;
        eachComesBack = encodeCodePage932(decodeCodePage932(unit), back) && back == unit;
        i += length;
    }
    if (eachComesBack)
        FUZZ_CHECK(again == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkCodePage932(bytes);

    const QStringList lines = splitTextLines(decodeText(bytes));
    for (const QString &line : lines) {
        FUZZ_CHECK(!line.contains(u'\r'));
        FUZZ_CHECK(!line.contains(u'\n'));
        FUZZ_CHECK(!line.contains(QChar(u'\0')));
    }
    if (!lines.isEmpty() && isWellFormed(lines.join(u'\n')))
        FUZZ_CHECK(splitTextLines(decodeText(encodeTextLines(lines, encodingFor(lines)))) == lines);

    // The same bytes taken as text of their own.
    QStringList own = utf16Text(data, size).split(u'\n');
    for (QString &line : own) {
        line.remove(u'\r');
        line.remove(QChar(u'\0'));
    }
    if (isWellFormed(own.join(u'\n')))
        FUZZ_CHECK(splitTextLines(decodeText(encodeTextLines(own, encodingFor(own)))) == own);
    return 0;
}
