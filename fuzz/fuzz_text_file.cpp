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

// The characters code page 932 writes as another one's form (U+301C as U+FF5E's, U+00A5 as
// U+005C's, ...): the only ones that read back changed.
bool hasJisVariant(const QString &line) {
    static const QString variants =
        QStringLiteral("\u301C\u2016\u2212\u00A2\u00A3\u00AC\u2014\u00A6\u00A5\u203E");
    for (const QChar ch : line)
        if (variants.contains(ch))
            return true;
    return false;
}

// Lines written with the writer read back as they were, but for the JIS variants.
void checkWrittenLinesReadBack(const QStringList &lines) {
    const TextEncoding encoding = encodingFor(lines);
    const QStringList back = splitTextLines(decodeText(encodeTextLines(lines, encoding)));
    FUZZ_CHECK(back.size() == lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (encoding == TextEncoding::Utf8 || !hasJisVariant(lines[i])) {
            FUZZ_CHECK(back[i] == lines[i]);
        } else {
            QByteArray bytes;
            FUZZ_CHECK(encodeCodePage932(lines[i], bytes));
            FUZZ_CHECK(back[i] == decodeCodePage932(bytes));
        }
    }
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
        checkWrittenLinesReadBack(lines);

    // The same bytes taken as text of their own.
    QStringList own = utf16Text(data, size).split(u'\n');
    for (QString &line : own) {
        line.remove(u'\r');
        line.remove(QChar(u'\0'));
    }
    if (isWellFormed(own.join(u'\n')))
        checkWrittenLinesReadBack(own);
    return 0;
}
