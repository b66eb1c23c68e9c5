/*
 * Checks the comma text format that carries one grid row as a line: splitting a line into fields,
 * joining fields into a line, and the grid's use of both. Join must quote whatever split would
 * otherwise break apart, so the two are also run one after the other. The grid tests then pin down
 * where a row differs from a plain field list: its length is set by the column count, and an empty
 * field is stored as a space.
 */
#include "comma_text.h"
#include "grid_model.h"

#include <QTest>

using namespace padwright;

class CommaTextTest : public QObject {
    Q_OBJECT

private slots:
    // Blanks and control characters separate fields just as a comma does, but only a comma can
    // make an empty one. The end of the line is the delicate part: "a," has an empty second field,
    // while "a, " has none, because the blank after the comma is skipped and nothing follows.
    void split_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "7,8,9" << QStringList{"7", "8", "9"};
        QTest::newRow("trailing comma adds empty field")
            << QString::fromUtf8("7,8,9,×,")
            << QStringList{"7", "8", "9", QString::fromUtf8("×"), ""};
        QTest::newRow("leading comma")
            << QString::fromUtf8(",←,→,,")
            << QStringList{"", QString::fromUtf8("←"), QString::fromUtf8("→"), "", ""};
        QTest::newRow("two commas give empty field") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("space separates") << "a b" << QStringList{"a", "b"};
        QTest::newRow("spaces around commas vanish")
            << QString::fromUtf8(";例　2 , 2 , &H333333")
            << QStringList{QString::fromUtf8(";例　2"), "2", "&H333333"};
        QTest::newRow("comma then only spaces adds nothing") << "a, " << QStringList{"a"};
        QTest::newRow("comma last after spaces") << "a ," << QStringList{"a", ""};
        QTest::newRow("empty line") << "" << QStringList{};
        QTest::newRow("spaces only") << "   " << QStringList{};
        QTest::newRow("leading controls skipped") << "\t\x01 a" << QStringList{"a"};
        // A quoted empty field is the one way to write a line with a single empty field, since an
        // empty line has no fields at all.
        QTest::newRow("two quotes") << "\"\"" << QStringList{""};
        QTest::newRow("quoted comma") << "\"a,b\",c" << QStringList{"a,b", "c"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
        // A quote is special only as the first character of a field. There it protects blanks and
        // commas up to the closing quote, and a doubled quote stands for one; later in an unquoted
        // field it is ordinary text.
        QTest::newRow("quoted space") << "\"a b\"" << QStringList{"a b"};
        QTest::newRow("text after closing quote is a new field")
            << "\"ab\"cd,e" << QStringList{"ab", "cd", "e"};
        QTest::newRow("unclosed quote takes the rest") << "\"ab,c d" << QStringList{"ab,c d"};
        QTest::newRow("unclosed quote with doubled quote") << "\"a\"\"b" << QStringList{"a\"b"};
        QTest::newRow("quote inside unquoted field") << "a\"b" << QStringList{"a\"b"};
        // The length is explicit so that the NUL and the text after it reach the splitter. Without
        // it the string would end at the NUL and the case would prove nothing.
        QTest::newRow("NUL ends the line")
            << QString::fromUtf16(u"a,b\0,c", 6) << QStringList{"a", "b"};
        QTest::newRow("ideographic space does not separate")
            << QString::fromUtf8("a　b") << QStringList{QString::fromUtf8("a　b")};
        QTest::newRow("trailing comma after quoted") << "\"x\"," << QStringList{"x", ""};
    }
    void split() {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(splitCommaText(line), fields);
    }

    // A field is quoted if it holds a blank, a comma, a quote or a control character. Empty fields
    // are left bare between commas, so four of them give three commas; a single empty field has no
    // comma to show it and needs the quotes.
    void join_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringList{"7", "8", "9", QString::fromUtf8("×")}
                               << QString::fromUtf8("7,8,9,×");
        QTest::newRow("one empty field") << QStringList{""} << "\"\"";
        QTest::newRow("four empty fields") << QStringList{"", "", "", ""} << ",,,";
        QTest::newRow("no fields") << QStringList{} << "";
        QTest::newRow("space quoted") << QStringList{"a b", "c"} << "\"a b\",c";
        QTest::newRow("single space quoted") << QStringList{" ", "x"} << "\" \",x";
        QTest::newRow("comma quoted") << QStringList{"a,b"} << "\"a,b\"";
        QTest::newRow("quote doubled") << QStringList{"a\"b"} << "\"a\"\"b\"";
        QTest::newRow("control quoted") << QStringList{"a\x01"} << "\"a\x01\"";
        QTest::newRow("arrows and ideographic space unquoted")
            << QStringList{QString::fromUtf8("←"), QString::fromUtf8("a　b")}
            << QString::fromUtf8("←,a　b");
    }
    void join() {
        QFETCH(QStringList, fields);
        QFETCH(QString, line);
        QCOMPARE(joinCommaText(fields), line);
    }

    void joinedFieldsSplitBack_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("empties") << QStringList{"", "a", "", ""};
        // The last field, two quotes, is the hardest: each is doubled and the whole is quoted,
        // making six quotes in a row.
        QTest::newRow("awkward") << QStringList{" lead", "trail ", "\"", ",", "", "\"\""};
        QTest::newRow("one empty") << QStringList{""};
    }
    void joinedFieldsSplitBack() {
        QFETCH(QStringList, fields);
        QCOMPARE(splitCommaText(joinCommaText(fields)), fields);
    }

    // A field that is present but empty and a field that is missing give different cells: "a,,b"
    // in four columns stores a space in the second cell and nothing in the fourth.
    void rowAssignment_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("fewer fields empty the rest") << "a,b" << QStringList{"a", "b", "", ""};
        QTest::newRow("extra fields dropped") << "1,2,3,4,5" << QStringList{"1", "2", "3", "4"};
        QTest::newRow("empty field becomes a space") << "a,,b" << QStringList{"a", " ", "b", ""};
        QTest::newRow("trailing comma") << "a," << QStringList{"a", " ", "", ""};
        QTest::newRow("empty text empties row") << "" << QStringList{"", "", "", ""};
    }
    void rowAssignment() {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        GridModel grid;
        grid.setColCount(4);
        // Six cells are filled although the grid has four columns, so that the test can tell
        // clearing the row view from clearing everything stored in the row.
        for (int c = 0; c < 6; ++c)
            grid.setCell(c, 1, QStringLiteral("old%1").arg(c));
        grid.setRowText(1, text);
        QCOMPARE(grid.rowCells(1), cells);
        // Texts beyond the column count are not part of the row view and stay.
        QCOMPARE(grid.cell(4, 1), QStringLiteral("old4"));
        // Row 0 was never written and must not be touched by an assignment to row 1.
        QCOMPARE(grid.cell(0, 0), QString());
    }

    // Reading a row and assigning the same text back is not neutral. With x in the second of four
    // columns the text is ",x,,", whose three empty fields come back as spaces.
    void rowReadAsText() {
        GridModel grid;
        grid.setColCount(1);
        QCOMPARE(grid.rowText(0), QStringLiteral("\"\""));
        grid.setColCount(4);
        QCOMPARE(grid.rowText(0), QStringLiteral(",,,"));
        // A row set from its own text turns empty cells into single spaces.
        grid.setCell(1, 0, QStringLiteral("x"));
        grid.setRowText(0, grid.rowText(0));
        // The outer parentheses keep the macro from taking the commas inside the braces as
        // argument separators.
        QCOMPARE(grid.rowCells(0), (QStringList{" ", "x", " ", " "}));
    }
};

// Neither the text functions nor the grid model needs an application object here.
QTEST_APPLESS_MAIN(CommaTextTest)
#include "tst_comma_text.moc"
