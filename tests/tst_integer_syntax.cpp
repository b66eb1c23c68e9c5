/*
 * Checks how whole numbers are read from text and written back. Texts in accepted_data must give
 * the listed int; those in refused_data must give no value from tryParseInteger and an Error from
 * parseInteger, so both functions are held to one set of rules. The error message quotes the text,
 * cut short when it is long, and integerText is checked for plain decimal output.
 */
#include "error.h"
#include "integer_syntax.h"

#include <QTest>

using namespace padwright;

class IntegerSyntaxTest : public QObject {
    Q_OBJECT

private slots:
    void accepted_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "800" << 800;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("leading spaces") << "   42" << 42;
        QTest::newRow("plus") << "+5" << 5;
        QTest::newRow("minus") << "-5" << -5;
        QTest::newRow("space before sign") << " -12" << -12;
        QTest::newRow("max") << "2147483647" << 2147483647;
        // Written as a sum because 2147483648 does not fit an int: a minus before that literal
        // would act on a wider type.
        QTest::newRow("min") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("dollar hex") << "$DDDDDD" << 0xDDDDDD;
        QTest::newRow("lower hex digits") << "$dddddd" << 0xDDDDDD;
        QTest::newRow("x prefix") << "x1F" << 31;
        QTest::newRow("X prefix") << "X1f" << 31;
        QTest::newRow("0x prefix") << "0x10" << 16;
        QTest::newRow("0X prefix") << "0X10" << 16;
        // Hex digits are taken as a 32-bit pattern, so eight F are -1. A sign in front is applied
        // afterwards, which is why "-$FFFFFFFF" below gives 1.
        QTest::newRow("hex pattern is negative") << "$FFFFFFFF" << -1;
        QTest::newRow("hex 80000000") << "$80000000" << int(0x80000000u);
        QTest::newRow("hex leading zeros") << "$000000001" << 1;
        QTest::newRow("sign negates hex") << "-$10" << -16;
        QTest::newRow("sign negates hex pattern") << "-$FFFFFFFF" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("minus zero") << "-0" << 0;
    }
    void accepted() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(parseInteger(text), value);
    }

    void refused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces only") << "   ";
        QTest::newRow("trailing space") << "12 ";
        QTest::newRow("sign alone") << "-";
        QTest::newRow("two signs") << "--1";
        QTest::newRow("space after sign") << "- 1";
        QTest::newRow("tab before") << "\t1";
        // Of the leading blanks tried here, the plain space is accepted, while a tab and the wide
        // space U+3000 are refused.
        QTest::newRow("ideographic space before") << QString::fromUtf8("\u30001");
        QTest::newRow("full-width digit") << QString::fromUtf8("\uFF11");
        QTest::newRow("decimal too big") << "2147483648";
        QTest::newRow("decimal too small") << "-2147483649";
        QTest::newRow("decimal far too big") << "99999999999999999999999";
        // Nine digits with a leading 1 need 33 bits. It is the value that counts, not the length:
        // "$000000001" has nine digits too and is accepted.
        QTest::newRow("hex too big") << "$100000000";
        QTest::newRow("prefix alone") << "$";
        QTest::newRow("0x alone") << "0x";
        QTest::newRow("bad hex digit") << "$DG";
        QTest::newRow("hex then sign") << "$-1";
        QTest::newRow("letters") << "abc";
        QTest::newRow("decimal point") << "1.5";
        QTest::newRow("emphasis word") << QString::fromUtf8("ボールド");
        QTest::newRow("ampersand colour") << "&HDDDDDD";
    }
    void refused() {
        QFETCH(QString, text);
        QVERIFY(!tryParseInteger(text).has_value());
        try {
            parseInteger(text);
            QFAIL("accepted");
        } catch (const Error &error) {
            QCOMPARE(error.message(), QString::fromUtf8("''%1'' は整数ではありません").arg(text));
        }
    }

    // A field longer than 64 characters is quoted in part, never cutting a pair in half.
    void longFieldsAreQuotedInPart_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("quoted");
        // One character on the screen but two UTF-16 units in a QString, which is what the cut has
        // to reckon with.
        const QString emoji = QStringLiteral("😀");
        QTest::newRow("64 characters whole") << QString(64, u'x') << QString(64, u'x');
        QTest::newRow("65 characters cut") << QString(65, u'x') << QString(64, u'x') + u'…';
        // This is 65 characters in 66 units. The cut comes after the whole pair, so only the y
        // gives way to the ellipsis.
        QTest::newRow("a pair as the 64th character")
            << QString(63, u'x') + emoji + u'y' << QString(63, u'x') + emoji + u'…';
        // Replacing each of 64 null characters with the pair gives 128 units but still 64
        // characters, so the text is quoted whole.
        QTest::newRow("pairs count as one") << QString(64, QChar()).replace(QChar(), emoji)
                                            << QString(64, QChar()).replace(QChar(), emoji);
    }
    void longFieldsAreQuotedInPart() {
        QFETCH(QString, field);
        QFETCH(QString, quoted);
        try {
            parseInteger(field);
            QFAIL("parsed");
        } catch (const Error &error) {
            QCOMPARE(error.message(), QStringLiteral("''%1'' は整数ではありません").arg(quoted));
        }
    }

    void writtenInDecimal() {
        QCOMPARE(integerText(-793), QStringLiteral("-793"));
        QCOMPARE(integerText(0), QStringLiteral("0"));
        // The smallest int has no positive counterpart, so writing it by negating first would
        // overflow.
        QCOMPARE(integerText(int(-2147483647 - 1)), QStringLiteral("-2147483648"));
    }
};

QTEST_APPLESS_MAIN(IntegerSyntaxTest)
#include "tst_integer_syntax.moc"
