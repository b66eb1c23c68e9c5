/*
 * Checks the code page 932 conversion in both directions, from single bytes up to a whole layout
 * file. Bytes are decoded and compared with the expected character, then the text is encoded again
 * and compared with the bytes the platform prefers, which need not be the bytes that came in.
 * Small tables cover chosen cases, and sweeps over all single bytes and all lead and trail
 * combinations cover the rest. The last test sends bytes through the text and layout readers and
 * back through the writers.
 */
#include "code_page_932.h"
#include "layout_text.h"
#include "layouts.h"
#include "text_file.h"

#include <QTest>

#include <memory>

using namespace padwright;

namespace {

// A failed encoding gives a marker longer than the one or two bytes expected of a single
// character, so it can't pass for a result, and it shows the cause in the failure message.
QByteArray encoded(QStringView text) {
    QByteArray bytes;
    if (!encodeCodePage932(text, bytes))
        return "<no form>";
    return bytes;
}

// High byte first: 0x8140 becomes 81 40. The length is passed because the array has no terminating
// zero.
QByteArray pairBytes(int pair) {
    const char bytes[] = {char(pair >> 8), char(pair & 0xFF)};
    return QByteArray(bytes, 2);
}

// The character of every single byte in the platform's published table; -1 for lead bytes.
int publishedSingleByte(int b) {
    if (b <= 0x80)
        return b;
    // 0xA0 and 0xFD to 0xFF land on four consecutive private-use characters, U+F8F0 to U+F8F3,
    // which is how they can be written back as the same bytes.
    if (b == 0xA0)
        return 0xF8F0;
    // The halfwidth katakana block keeps its order: 0xDF, 62 places after 0xA1, gives U+FF9F.
    if (b >= 0xA1 && b <= 0xDF)
        return 0xFF61 + (b - 0xA1);
    if (b >= 0xFD)
        return 0xF8F1 + (b - 0xFD);
    // What remains is 0x81 to 0x9F and 0xE0 to 0xFC, the 60 lead bytes.
    return -1;
}

} // namespace

// Qt Test runs a slot once for each row its _data slot adds. QFETCH finds a column by name and
// type, so both have to match the addColumn call.
class CodePage932Test : public QObject {
    Q_OBJECT

private slots:
    void everySingleByte() {
        for (int b = 0; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            const int expected = publishedSingleByte(b);
            const QString text = decodeCodePage932(byte);
            // A failed QCOMPARE returns from the test, so text[0] below is not reached on an empty
            // string.
            QCOMPARE(text.size(), 1);
            if (expected < 0) {
                // A lead byte with nothing after it.
                QCOMPARE(text[0].unicode(), char16_t(0x30FB));
            } else {
                // Only complete single bytes are encoded back. The U+30FB made from a lone lead
                // byte would come out as its own pair, 81 45.
                QCOMPARE(int(text[0].unicode()), expected);
                QCOMPARE(encoded(text), byte);
            }
        }
    }

    // The rows show the order of preference among pairs with one character: a form under lead 0x81
    // first, then 0x87, then 0xFA to 0xFC, and never 0xED or 0xEE. The user-defined rows also
    // check the arithmetic of a solid block: 10 lead bytes of 188 trail bytes are 1880 characters,
    // U+E000 to U+E757.
    void pairs_data() {
        QTest::addColumn<int>("pair");
        QTest::addColumn<int>("character");
        QTest::addColumn<int>("writtenAs");
        struct Case {
            const char *name;
            int pair, character, writtenAs;
        };
        // From the published table; pairs that share their character with another pair are
        // written as the form the platform prefers.
        const Case cases[] = {
            {"ideographic space", 0x8140, 0x3000, 0x8140},
            {"horizontal bar", 0x815C, 0x2015, 0x815C},
            {"fullwidth reverse solidus", 0x815F, 0xFF3C, 0x815F},
            {"fullwidth tilde", 0x8160, 0xFF5E, 0x8160},
            {"parallel to", 0x8161, 0x2225, 0x8161},
            {"fullwidth hyphen-minus", 0x817C, 0xFF0D, 0x817C},
            {"fullwidth not sign", 0x81CA, 0xFFE2, 0x81CA},
            {"first kanji", 0x889F, 0x4E9C, 0x889F},
            {"last level-1 kanji", 0x9872, 0x8155, 0x9872},
            {"first level-2 kanji", 0x989F, 0x5F0C, 0x989F},
            {"lead 0x9F", 0x9FFC, 0x6ECC, 0x9FFC},
            {"lead 0xE0", 0xE040, 0x6F3E, 0xE040},
            {"last JIS kanji", 0xEAA4, 0x7199, 0xEAA4},
            {"NEC circled one", 0x8740, 0x2460, 0x8740},
            {"NEC roman one", 0x8754, 0x2160, 0x8754},
            {"NEC numero", 0x8782, 0x2116, 0x8782},
            {"NEC parenthesised stock", 0x878A, 0x3231, 0x878A},
            {"NEC approximately equal (JIS duplicate)", 0x8790, 0x2252, 0x81E0},
            {"NEC because (JIS duplicate)", 0x879A, 0x2235, 0x81E6},
            {"NEC-selected IBM kanji", 0xED40, 0x7E8A, 0xFA5C},
            {"NEC-selected IBM last kanji", 0xEEEC, 0x9ED1, 0xFC4B},
            {"NEC-selected IBM small roman one", 0xEEEF, 0x2170, 0xFA40},
            {"NEC-selected IBM not sign", 0xEEF9, 0xFFE2, 0x81CA},
            {"NEC-selected IBM broken bar", 0xEEFA, 0xFFE4, 0xFA55},
            {"user-defined first", 0xF040, 0xE000, 0xF040},
            {"user-defined last", 0xF9FC, 0xE757, 0xF9FC},
            {"IBM small roman one", 0xFA40, 0x2170, 0xFA40},
            {"IBM roman one (NEC duplicate)", 0xFA4A, 0x2160, 0x8754},
            {"IBM not sign (JIS duplicate)", 0xFA54, 0xFFE2, 0x81CA},
            {"IBM broken bar", 0xFA55, 0xFFE4, 0xFA55},
            {"IBM stock (NEC duplicate)", 0xFA58, 0x3231, 0x878A},
            {"IBM because (JIS duplicate)", 0xFA5B, 0x2235, 0x81E6},
            {"IBM kanji", 0xFA5C, 0x7E8A, 0xFA5C},
            {"IBM last kanji", 0xFC4B, 0x9ED1, 0xFC4B},
        };
        for (const Case &c : cases)
            QTest::newRow(c.name) << c.pair << c.character << c.writtenAs;
    }
    void pairs() {
        QFETCH(int, pair);
        QFETCH(int, character);
        QFETCH(int, writtenAs);
        const QString text = decodeCodePage932(pairBytes(pair));
        QCOMPARE(text, QString(QChar(character)));
        // For a duplicate this is not the input: 0xED40 decodes to U+7E8A, which is written as
        // 0xFA5C.
        QCOMPARE(encoded(text), pairBytes(writtenAs));
    }

    // Whatever decodes from a pair encodes back to that pair, but for the 398 pairs that repeat
    // another pair's character; those encode to a pair of the same character.
    void everyPairRoundTripsButTheDuplicates() {
        int mapped = 0;
        int duplicates = 0;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead >= 0xA0 && lead < 0xE0)
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                // The two loops reach 60 lead bytes times 188 trail bytes, 11280 pairs, of which
                // 9604 have a character.
                const QByteArray bytes = pairBytes(lead << 8 | trail);
                const QString text = decodeCodePage932(bytes);
                QCOMPARE(text.size(), 1);
                // U+30FB stands for an unassigned pair but is also a real character at 81 45, so
                // that one pair has to be counted as mapped.
                if (text[0] == QChar(0x30FB) && bytes != "\x81\x45")
                    continue; // no character here
                ++mapped;
                const QByteArray back = encoded(text);
                if (back == bytes)
                    continue;
                ++duplicates;
                QCOMPARE(decodeCodePage932(back), text);
                // The casts matter: where char is signed, back[0] is negative and would never
                // equal a plain 0xED, so the check would pass whatever came back.
                QVERIFY(back[0] != char(0xED) && back[0] != char(0xEE));
            }
        }
        // The totals catch a pair lost or added anywhere in the table, which the loop alone would
        // skip over. They leave 9206 pairs that come back unchanged.
        QCOMPARE(mapped, 9604);
        QCOMPARE(duplicates, 398);
    }

    // These characters are encoded in one direction only. Decoding 81 60, for instance, gives
    // U+FF5E and not the wave dash U+301C, so there is no round trip to check.
    void jisVariantsAreWrittenAsThePlatformWritesThem_data() {
        QTest::addColumn<int>("character");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("wave dash") << 0x301C << QByteArray("\x81\x60");
        QTest::newRow("double vertical line") << 0x2016 << QByteArray("\x81\x61");
        QTest::newRow("minus sign") << 0x2212 << QByteArray("\x81\x7C");
        QTest::newRow("cent sign") << 0x00A2 << QByteArray("\x81\x91");
        QTest::newRow("pound sign") << 0x00A3 << QByteArray("\x81\x92");
        QTest::newRow("not sign") << 0x00AC << QByteArray("\x81\xCA");
        QTest::newRow("em dash") << 0x2014 << QByteArray("\x81\x5C");
        QTest::newRow("broken bar") << 0x00A6 << QByteArray("\xFA\x55");
        QTest::newRow("yen sign") << 0x00A5 << QByteArray("\x5C");
        QTest::newRow("overline") << 0x203E << QByteArray("\x7E");
    }
    void jisVariantsAreWrittenAsThePlatformWritesThem() {
        QFETCH(int, character);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encoded(QString(QChar(character))), bytes);
        // The whole file stays in code page 932.
        QCOMPARE(encodeTextLines({QStringLiteral("a") + QChar(character)}),
                 QByteArray("a") + bytes + "\r\n");
    }

    // A lead byte followed by something that can't be a trail byte is replaced alone, and the next
    // byte is decoded for itself; otherwise a stray 0x81 would swallow a line end and join two
    // lines. A valid trail byte is consumed even when the pair has no character: 85 40 gives one
    // U+30FB with no "@" after it.
    void malformedBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString unknown(QChar(0x30FB));
        QTest::newRow("lead byte before a line end")
            << QByteArray("\x81\r\nx") << unknown + "\r\nx";
        QTest::newRow("lead byte at the end") << QByteArray("a\x9F") << "a" + unknown;
        QTest::newRow("lead byte before a space") << QByteArray("\xE0 a") << unknown + " a";
        QTest::newRow("lead byte before 0x7F") << QByteArray("\x81\x7F") << unknown + "\x7F";
        QTest::newRow("lead byte before 0xFD") << QByteArray("\x81\xFD") << unknown + QChar(0xF8F1);
        QTest::newRow("pair without a character") << QByteArray("\x85\x40z") << unknown + "z";
    }
    void malformedBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeCodePage932(bytes), text);
    }

    void charactersOutsideAreNamedOnce() {
        const QString text = QStringLiteral("a€é😀€") + QChar(0xD800) + QChar(0xFEFF);
        // The order is that of first appearance. A surrogate pair counts as one character, while a
        // lone surrogate is reported by its own value.
        const QList<char32_t> expected{U'€', U'é', U'😀', 0xD800, 0xFEFF};
        QCOMPARE(charactersOutsideCodePage932(text), expected);
        QVERIFY(!fitsCodePage932(U'😀'));
        QVERIFY(fitsCodePage932(0x80));
        QByteArray bytes = "x";
        QVERIFY(!encodeCodePage932(QStringLiteral("ab€c"), bytes));
        // The encoder appends to what the array holds and stops at the first character without a
        // form, leaving the earlier ones in place. A caller must therefore look at the result
        // before using the bytes.
        QCOMPARE(bytes, QByteArray("xab"));
    }

    // A file that begins EF BB BF would be read back as UTF-8: no text may encode to that.
    void noTextEncodesToAUtf8Mark() {
        // Checking single characters is enough, because a text's first byte comes from its first
        // character.
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (fitsCodePage932(c))
                QVERIFY(encoded(QString(QChar(char16_t(c))))[0] != char(0xEF));
    }

    // Comma text splits exactly where the host splits: U+001C is blank there, U+0080 is not.
    void cellTextsSplitWhereTheHostSplits_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("0x80") << QByteArray("X\x80Y,Z") << QStringList{"X\u0080Y", "Z"};
        QTest::newRow("0xA0") << QByteArray("X\xA0Y,Z") << QStringList{"X\uF8F0Y", "Z"};
        QTest::newRow("0x7F") << QByteArray("X\x7FY,Z") << QStringList{"X\u007FY", "Z"};
        QTest::newRow("0xFD-0xFF")
            << QByteArray("\xFD\xFE\xFF,Z") << QStringList{"\uF8F1\uF8F2\uF8F3", "Z"};
        QTest::newRow("lead byte before a comma")
            << QByteArray("X\x81,Z") << QStringList{"X\u30FB", "Z"};
        QTest::newRow("0x1C is blank") << QByteArray("X\x1CY") << QStringList{"X", "Y"};
    }
    void cellTextsSplitWhereTheHostSplits() {
        QFETCH(QByteArray, row);
        QFETCH(QStringList, cells);
        // The row under test is the third line, after two lines of layout settings, and becomes
        // grid row 0.
        const QByteArray file =
            QByteArray("\x8f\x63,1,30,20\r\n\x89\xa1,2,30,20\r\n") + row + "\r\n";
        auto layout = std::make_unique<Layout>();
        readLayout(layout->grid, layout->props, layout->attrs, splitTextLines(decodeText(file)));
        QCOMPARE(layout->grid.cell(0, 0), cells[0]);
        QCOMPARE(layout->grid.cell(1, 0), cells[1]);
        // And written back as the same bytes.
        QStringList lines;
        writeLayout(layout->grid, layout->props, layout->attrs, lines);
        // Two kinds of row can't come back byte for byte: 0x1C was a separator and is gone, and a
        // lone 0x81 has become U+30FB, written as 81 45. Splitting at the line feed leaves the
        // carriage return on the row.
        if (!row.contains('\x1C') && !row.contains('\x81'))
            QCOMPARE(encodeTextLines(lines).split('\n').at(2), row + "\r");
    }
};

// No widgets are involved, so a core application is enough.
QTEST_GUILESS_MAIN(CodePage932Test)
#include "tst_code_page_932.moc"
