/*
 * Exercises the layout text in both directions: lines become grid counts, sizes, cell texts, table
 * properties and cell attributes, and these are written out as lines again. Reading goes through
 * two headers, then one line a row, then the attribute part, where a keyword line decides what the
 * entries after it set. Tests of good input compare the stored values or read the written lines
 * back; those of failures compare the message and line number or look at what a stopped read has
 * left behind. Each test builds its own layout, so their order does not matter.
 */
#include "cell_attr.h"
#include "error.h"
#include "layout_printing.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "layouts.h"
#include "test_support.h"

#include <QTest>

#include <memory>

using namespace padwright;

namespace {

// One layout as the editor holds it (a grid in its design state, all-zero tables), with
// shorthands for reading and writing it.
struct LayoutUnderTest : padwright::Layout {
    void read(const QStringList &lines) { readLayout(grid, props, attrs, lines); }
    QStringList written() const {
        QStringList lines;
        writeLayout(grid, props, attrs, lines);
        return lines;
    }
};

std::unique_ptr<LayoutUnderTest> readLayout(const QStringList &lines) {
    auto layout = std::make_unique<LayoutUnderTest>();
    layout->read(lines);
    return layout;
}

// The default keypad's two headers and five cell lines.
QStringList keypadHead() {
    return defaultLayoutLines().mid(0, 7);
}

// What a cell holds once headers with size 20 and no emphasis have been read: black text on white,
// regular weight. An attribute entry then changes one field of it.
const CellAttr kDefaultCell{0x000000, 0xFFFFFF, 20, false};

} // namespace

// Numbers in the text count from 1, indexes in the code from 0, and both the attribute table and
// the grid's cell calls take the column first. The entry "2,3,&H0000FF" thus lands in attrs[1][2].
class LayoutTextTest : public QObject {
    Q_OBJECT

private slots:
    void defaultLinesAreTheBuiltInText() {
        QCOMPARE(defaultLayoutLines(), fixtureUtf8Lines("default_layout_lines.utf8.txt"));
        QCOMPARE(defaultLayoutLines().size(), 41);
        QCOMPARE(defaultLayoutLines().at(32), QStringLiteral("; "));
    }

    void readingDefaultLinesGivesTheKeypad() {
        const auto layout = readLayout(defaultLayoutLines());
        const GridModel &grid = layout->grid;
        QCOMPARE(layout->props, (TableProps{5, 4, 800, 800, 20, false}));
        QCOMPARE(grid.rowCount(), 5);
        QCOMPARE(grid.colCount(), 4);
        // Sizes in the text are 13 units to a pixel, as 1300 for 100 and 260 for 20 show in
        // sizeEntriesSetGridSizes. 800 / 13 is 61.5, of which the grid keeps 61 whole pixels.
        QCOMPARE(grid.rowHeights(), std::vector<int>(5, 61));
        QCOMPARE(grid.colWidths(), std::vector<int>(4, 61));
        const QList<QStringList> rows = {{"7", "8", "9", "×"},
                                         {"4", "5", "6", "BS"},
                                         {"1", "2", "3", "CE"},
                                         {"0", ".", "-", "ENT"},
                                         {"", "←", "→", ""}};
        for (int r = 0; r < 5; ++r)
            QCOMPARE(grid.rowCells(r), rows[r]);
        // The headers' defaults reach indexes 0 to 99. Cell 100,100 keeps its own value, as
        // failureLeavesWhatWasRead shows with a mark of 5, so the loops stop before index 100.
        for (int c = 0; c < 100; ++c) {
            for (int r = 0; r < 100; ++r) {
                CellAttr expected = kDefaultCell;
                if (r == 4 && (c == 1 || c == 2))
                    expected.backColor = 0xDDDDDD;
                QCOMPARE(layout->attrs[c][r], expected);
            }
        }
        // The sample size entry "4,4,20," sets the size the table has anyway.
        QCOMPARE(layout->attrs[3][3].fontSize, 20);
    }

    void writingTheKeypadGivesTheWorkedExample() {
        const QStringList expected = fixtureUtf8Lines("default_keypad_written.utf8.txt");
        QCOMPARE(expected.size(), 49);
        const QStringList written = readLayout(defaultLayoutLines())->written();
        QCOMPARE(written, expected);
        // The second write must equal the first. Sizes allow this because a height of 61 pixels is
        // written as 793, and 793 / 13 is 61 again with nothing lost.
        QCOMPARE(readLayout(written)->written(), expected);
    }

    void writeAppendsWithoutEmptying() {
        const auto layout = readLayout(defaultLayoutLines());
        QStringList lines{"kept"};
        writeLayout(layout->grid, layout->props, layout->attrs, lines);
        QCOMPARE(lines.size(), 50);
        QCOMPARE(lines.first(), QStringLiteral("kept"));
    }

    void rowHeaderEmphasis_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("bold");
        QTest::newRow("four fields") << "縦,5,800,20" << false;
        QTest::newRow("empty fifth field") << "縦,5,800,20," << false;
        QTest::newRow("regular") << "縦,5,800,20,レギュラー" << false;
        QTest::newRow("bold") << "縦,5,800,20,ボールド" << true;
        // In the header any word but レギュラー means bold, while an emphasis entry for a single cell
        // is bold only for exactly ボールド; attributeLines covers that other rule.
        QTest::newRow("any other word") << "縦,5,800,20,strong" << true;
        QTest::newRow("sixth field ignored") << "縦,5,800,20,レギュラー,ボールド" << false;
    }
    void rowHeaderEmphasis() {
        QFETCH(QString, header);
        QFETCH(bool, bold);
        QStringList lines = keypadHead();
        lines[0] = header;
        const auto layout = readLayout(lines);
        QCOMPARE(layout->props.bold, bold);
        // The header's emphasis also becomes the default of the cells, here the last one of the
        // keypad. Writing brings bold down to the one word ボールド and leaves regular out, whatever
        // the header said.
        QCOMPARE(layout->attrs[3][4].bold, bold);
        QCOMPARE(layout->written().first(),
                 bold ? QStringLiteral("縦,5,800,20,ボールド") : QStringLiteral("縦,5,800,20"));
    }

    // Both headers carry a size but the table has one field for it. The column header is read
    // second, so its 16 replaces the 12, becomes the cells' size and is written into both headers.
    void columnHeaderSizeWins() {
        QStringList lines = keypadHead();
        lines[0] = QStringLiteral("縦,5,800,12");
        lines[1] = QStringLiteral("横,4,800,16");
        const auto layout = readLayout(lines);
        QCOMPARE(layout->props.fontSize, 16);
        QCOMPARE(layout->attrs[0][0].fontSize, 16);
        QCOMPARE(layout->written().mid(0, 2), (QStringList{"縦,5,800,16", "横,4,800,16"}));
    }

    // What the attribute part does with each kind of line.
    void attributeLines_data() {
        QTest::addColumn<QStringList>("part");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<CellAttr>("cell");
        const auto with = [](auto change) {
            CellAttr a = kDefaultCell;
            change(a);
            return a;
        };
        QTest::newRow("entry before any section is a font colour")
            << QStringList{"2,3,&H0000FF"} << 1 << 2
            << with([](CellAttr &a) { a.fontColor = 0x0000FF; });
        QTest::newRow("section keywords ignore letter case and extra fields")
            << QStringList{"背景色,whatever", "1,1,&H00FF80"} << 0 << 0
            << with([](CellAttr &a) { a.backColor = 0x00FF80; });
        QTest::newRow("semicolon anywhere in first field makes a comment")
            << QStringList{"2;x,3,&H0000FF"} << 1 << 2 << kDefaultCell;
        QTest::newRow("semicolon in a later field does not")
            << QStringList{"2,3,&H0000FF;"} << 1 << 2
            << with([](CellAttr &a) { a.fontColor = 0x0000FF; });
        QTest::newRow("lower-case digits, prefix not examined")
            << QStringList{"4,5,zzabcdef"} << 3 << 4
            << with([](CellAttr &a) { a.fontColor = 0xABCDEF; });
        // The value takes two prefix characters, not examined, and at most six digits: from
        // &H123456789 that leaves 123456, and from &H1F below just 1F.
        QTest::newRow("characters after the eighth ignored")
            << QStringList{"4,5,&H123456789"} << 3 << 4
            << with([](CellAttr &a) { a.fontColor = 0x123456; });
        QTest::newRow("four-character colour gives its last two")
            << QStringList{"4,5,&H1F"} << 3 << 4 << with([](CellAttr &a) { a.fontColor = 0x1F; });
        QTest::newRow("size entry, extra field ignored")
            << QStringList{"文字サイズ", "4,4,36,"} << 3 << 3
            << with([](CellAttr &a) { a.fontSize = 36; });
        QTest::newRow("bold only for the exact word")
            << QStringList{"強調", "1,2,ボールド", "1,3,bold"} << 0 << 1
            << with([](CellAttr &a) { a.bold = true; });
        // The second entry is not skipped as unknown: its word sets the cell to regular and so
        // undoes the bold of the first.
        QTest::newRow("any other emphasis word is regular")
            << QStringList{"強調", "1,2,ボールド", "1,2,bold"} << 0 << 1 << kDefaultCell;
        QTest::newRow("later entry overrides earlier")
            << QStringList{"背景色", "1,1,&H111111", "1,1,&H222222"} << 0 << 0
            << with([](CellAttr &a) { a.backColor = 0x222222; });
        // Number 101 is index 100, which the header defaults do not reach. So the expected cell
        // has the entry's colour and zeros elsewhere, not the usual white and size 20.
        QTest::newRow("column 101 is the table's last column")
            << QStringList{"101,101,&H0000FF"} << 100 << 100 << CellAttr{0x0000FF, 0, 0, false};
    }
    void attributeLines() {
        QFETCH(QStringList, part);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(CellAttr, cell);
        const auto layout = readLayout(keypadHead() + part);
        QCOMPARE(layout->attrs[col][row], cell);
    }

    void sizeEntriesSetGridSizes() {
        const auto layout =
            readLayout(keypadHead() + QStringList{"縦幅", "2,1300", "横幅", "4,260"});
        // Entries are a number and then a length: row 2 gets 1300 / 13 = 100 pixels and column 4
        // gets 260 / 13 = 20. The others keep the header's 61.
        QCOMPARE(layout->grid.rowHeights(), (std::vector<int>{61, 100, 61, 61, 61}));
        QCOMPARE(layout->grid.colWidths(), (std::vector<int>{61, 61, 61, 20}));
    }

    void quotedTextsRoundTrip() {
        auto layout = readLayout(defaultLayoutLines());
        const QStringList texts{"a b", "x,y", "say \"hi\"", " "};
        for (int c = 0; c < 4; ++c)
            layout->grid.setCell(c, 0, texts[c]);
        const QStringList written = layout->written();
        QCOMPARE(written[2], QStringLiteral("\"a b\",\"x,y\",\"say \"\"hi\"\"\",\" \""));
        QCOMPARE(readLayout(written)->grid.rowCells(0), texts);
    }

    // What a line of layout text cannot carry is refused, naming the cell; nothing is appended.
    // A tab or another control character is quoted and reads back, so it is written.
    void unwritableTextsAreRefused_data() {
        QTest::addColumn<QString>("text");
        // An empty error marks a text that has to be written and read back unchanged. The cell is
        // 2,1 by index, so the messages speak of column 3, row 2.
        QTest::addColumn<QString>("error");
        QTest::newRow("line feed") << "a\nb"
                                   << "3列2行の文字に改行は書き込めません";
        QTest::newRow("carriage return") << "a\rb"
                                         << "3列2行の文字に改行は書き込めません";
        QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3)
                             << "3列2行の文字に NUL 文字は書き込めません";
        QTest::newRow("lone high surrogate")
            << QString(QChar(0xD83D)) + "x"
            << "3列2行の文字に対になっていないサロゲート (U+D83D) は書き込めません";
        QTest::newRow("lone low surrogate")
            << QString(QChar(0xDE00))
            << "3列2行の文字に対になっていないサロゲート (U+DE00) は書き込めません";
        QTest::newRow("tab") << "a\tb" << QString();
        QTest::newRow("escape") << "\x1b" << QString();
        QTest::newRow("pair") << QString::fromUtf8("😀") << QString();
    }
    void unwritableTextsAreRefused() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        auto layout = readLayout(defaultLayoutLines());
        layout->grid.setCell(2, 1, text);
        layout->grid.setCell(0, 9, "a\nb"); // below the rows: never written, never refused
        // The line already present shows whether a refused write leaves the list alone: no header
        // or earlier row may have been added when the exception arrives.
        QStringList lines{"kept"};
        try {
            writeLayout(layout->grid, layout->props, layout->attrs, lines);
            QVERIFY2(error.isEmpty(), "written");
            QCOMPARE(readLayout(lines.mid(1))->grid.cell(2, 1), text);
        } catch (const Error &refused) {
            QCOMPARE(refused.message(), error);
            QCOMPARE(lines, QStringList{"kept"});
        }
    }

    void oneEmptyColumnIsWrittenAsTwoQuotes() {
        const auto layout = readLayout({"縦,1,260,9", "横,1,260,9", "\"\""});
        QCOMPARE(layout->grid.cell(0, 0), QString());
        const QStringList written = layout->written();
        QCOMPARE(written[2], QStringLiteral("\"\""));
        QCOMPARE(readLayout(written)->grid.rowCells(0), QStringList{""});
    }

    void extraRowFieldsIgnored() {
        QStringList lines = keypadHead();
        lines[2] = QStringLiteral("7,8,9,×,extra,more");
        const auto layout = readLayout(lines);
        QCOMPARE(layout->grid.rowCells(0), (QStringList{"7", "8", "9", "×"}));
        // The fifth field must not end up as a hidden text beyond the columns, where it would
        // appear once the column count grew.
        QCOMPARE(layout->grid.cell(4, 0), QString());
    }

    void smallerLayoutKeepsEarlierTexts() {
        auto layout = readLayout(defaultLayoutLines());
        // Reading sets the texts within the new counts and clears nothing outside them. The
        // keypad's other cells stay hidden and show again when the counts return to 4 and 5, as
        // the last row proves.
        layout->read({"縦,2,260,9", "横,2,260,9", "a,b", "c,d"});
        QCOMPARE(layout->grid.rowCount(), 2);
        QCOMPARE(layout->grid.cell(0, 0), QStringLiteral("a"));
        QCOMPARE(layout->grid.cell(3, 0), QStringLiteral("×"));
        QCOMPARE(layout->grid.cell(1, 4), QStringLiteral("←"));
        layout->grid.setColCount(4);
        layout->grid.setRowCount(5);
        QCOMPARE(layout->grid.rowCells(4), (QStringList{"", "←", "→", ""}));
    }

    void entryOutsideCountsIsStoredNotWritten() {
        // Column 9, row 9 is outside the keypad's 4 columns and 5 rows but inside the attribute
        // table, so reading accepts it. Size entries are stricter: the failures rows show that
        // they must lie within the grid's counts.
        const auto layout = readLayout(keypadHead() + QStringList{"背景色", "9,9,&H00FF80"});
        QCOMPARE(layout->attrs[8][8].backColor, 0x00FF80);
        QVERIFY(!layout->written().contains(QStringLiteral("9,9,&H00FF80")));
    }

    void rowHeightsWrittenWhenUnitsAreNotWhole() {
        const QStringList written = readLayout({"縦,2,800,9", "横,1,780,9", "a", "b"})->written();
        const qsizetype rows = written.indexOf(QStringLiteral("縦幅"));
        // The keyword is followed by one other line, hence + 2. The grid holds 800 as 61 pixels,
        // which is 793 in units; as that differs from the header, each row gets an entry.
        QCOMPARE(written.mid(rows + 2, 2), (QStringList{"1,793", "2,793"}));
        // 780 is 60 pixels exactly, so no width entry follows.
        const qsizetype cols = written.indexOf(QStringLiteral("横幅"));
        QCOMPARE(written[cols + 2], QStringLiteral(";"));
    }

    void comparisonsUseStoredValuesThenResolve() {
        auto layout = readLayout(defaultLayoutLines());
        // These named values differ from the stored defaults 0x000000 and 0xFFFFFF, so entries are
        // written even though the colours come out as the same black and white. Resolving before
        // comparing would drop both lines.
        layout->attrs[0][0].fontColor = kWindowTextColor; // resolves to black
        layout->attrs[0][0].backColor = kWindowColor;     // resolves to white
        const QStringList written = layout->written();
        QVERIFY(written.contains(QStringLiteral("1,1,&H000000")));
        QVERIFY(written.contains(QStringLiteral("1,1,&HFFFFFF")));
    }

    void cellsBeyondCountsAreWrittenColumnByColumn() {
        auto layout = readLayout({"縦,2,260,9", "横,2,260,9", "a,b", "c,d"});
        // Set in the reverse of the expected order. Row by row, column 2 of row 1 would come
        // first; column by column, "1,2,31" comes ahead of "2,1,30".
        layout->attrs[1][0].fontSize = 30;
        layout->attrs[0][1].fontSize = 31;
        const QStringList written = layout->written();
        const qsizetype at = written.indexOf(QStringLiteral("1,2,31"));
        QVERIFY(at > 0);
        QCOMPARE(written[at + 1], QStringLiteral("2,1,30"));
    }

    void failures_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        const QString listIndex = QStringLiteral("リストのインデックスが範囲を超えています (%1)");
        const QString notInteger = QStringLiteral("''%1'' は整数ではありません");
        const QString gridIndex = QStringLiteral("グリッドインデックスが範囲を超えています");
        const QStringList head = keypadHead();

        QTest::newRow("no lines") << QStringList{} << listIndex.arg(0) << 1;
        QTest::newRow("column header missing")
            << QStringList{"縦,5,800,20"} << listIndex.arg(1) << 2;
        QTest::newRow("cell line missing") << head.mid(0, 4) << listIndex.arg(4) << 5;
        QTest::newRow("row header short") << QStringList{"縦,5,800"} << listIndex.arg(3) << 1;
        QTest::newRow("row header bare") << QStringList{"縦"} << listIndex.arg(1) << 1;
        QTest::newRow("cell line short")
            << (head.mid(0, 3) + QStringList{"4,5"}) << listIndex.arg(2) << 4;
        QTest::newRow("entry short")
            << (head + QStringList{"背景色", "2,5"}) << listIndex.arg(2) << 9;
        // A blank line has no field 0 to look at, so it is an error here, unlike a line holding
        // just a semicolon.
        QTest::newRow("empty line in attribute part")
            << (head + QStringList{""}) << listIndex.arg(0) << 8;
        QTest::newRow("spaces line in attribute part")
            << (head + QStringList{"   "}) << listIndex.arg(0) << 8;
        QTest::newRow("count not an integer")
            << QStringList{"縦,five,800,20"} << notInteger.arg("five") << 1;
        QTest::newRow("width not an integer")
            << QStringList{"縦,5,800,20", "横,4,8OO,20"} << notInteger.arg("8OO") << 2;
        QTest::newRow("bad colour")
            << (head + QStringList{"2,5,&HZZZZZZ"}) << notInteger.arg("$ZZZZZZ") << 8;
        QTest::newRow("colour field too short")
            << (head + QStringList{"2,5,&H"}) << notInteger.arg("$") << 8;
        // Several fields are bad at once in this row and the next two, which fixes the order of
        // conversion: the value or length first, then the row, and the column last.
        QTest::newRow("value read before row and column")
            << (head + QStringList{"x,y,&HZZ"}) << notInteger.arg("$ZZ") << 8;
        QTest::newRow("row read before column")
            << (head + QStringList{"x,y,&H000000"}) << notInteger.arg("y") << 8;
        QTest::newRow("length read before number")
            << (head + QStringList{"横幅", "x,y"}) << notInteger.arg("y") << 9;
        QTest::newRow("row height beyond the rows")
            << (head + QStringList{"縦幅", "6,793"}) << gridIndex << 9;
        QTest::newRow("column width beyond the columns")
            << (head + QStringList{"横幅", "5,793"}) << gridIndex << 9;
        // Sound limits: nothing outside the 101 x 101 table and the grid's size lists.
        QTest::newRow("row height number 0")
            << (head + QStringList{"縦幅", "0,793"}) << gridIndex << 9;
        QTest::newRow("column number 0") << (head + QStringList{"0,1,&H0000FF"}) << gridIndex << 8;
        QTest::newRow("row number 102") << (head + QStringList{"1,102,&H0000FF"}) << gridIndex << 8;
        QTest::newRow("negative column")
            << (head + QStringList{"強調", "-1,1,ボールド"}) << gridIndex << 9;
        // Index 100 exists in the attribute table, yet a count of 101 is refused at its own
        // header, before the absence of the next line could be noticed.
        QTest::newRow("101 rows refused") << QStringList{"縦,101,800,20"} << gridIndex << 1;
        QTest::newRow("101 columns refused")
            << QStringList{"縦,5,800,20", "横,101,800,20"} << gridIndex << 2;
        // A negative row count would move the attribute part onto the headers, and what is
        // written back could not be read: refused.
        QTest::newRow("negative row count")
            << QStringList{"縦,-1,800,20", "1,2,0x10,5"} << gridIndex << 1;
    }
    void failures() {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        QFETCH(int, line);
        // The same failure from the list of lines and from the whole text walked line by line.
        QString text;
        // The endings are CRLF, so the walk through the whole text must also drop the carriage
        // return; left in, it would turn up in the last field and in the message.
        for (const QString &each : lines)
            text += each + QStringLiteral("\r\n");
        for (const bool fromText : {false, true}) {
            // A fresh layout for each pass, because a failed read keeps what it had stored by
            // then.
            LayoutUnderTest layout;
            try {
                if (fromText)
                    padwright::readLayout(layout.grid, layout.props, layout.attrs, QStringView(text));
                else
                    layout.read(lines);
                QFAIL("accepted");
            } catch (const Error &error) {
                QCOMPARE(error.message(), message);
                QCOMPARE(error.line(), line);
            }
        }
    }

    // Lines far longer than the layout can use read as the short ones do: a row line is split
    // only up to its column count, an attribute line up to its value, a comment not at all.
    void longLinesReadOnlyWhatTheyUse() {
        const QString commas(1'000'000, u',');
        QStringList lines = keypadHead();
        lines[2] += commas;
        lines << (QStringLiteral(";comment") + commas) << (QStringLiteral("2,5,&H0000FF") + commas);
        const auto layout = readLayout(lines);
        QCOMPARE(layout->grid.cell(3, 0), keypadHead()[2].split(u',')[3]);
        QCOMPARE(layout->attrs[1][4].fontColor, Color(0x0000FF));
        const QString text = lines.join(u'\n');
        LayoutUnderTest fromText;
        padwright::readLayout(fromText.grid, fromText.props, fromText.attrs, QStringView(text));
        QCOMPARE(fromText.written(), layout->written());
    }

    void failureLeavesWhatWasRead() {
        LayoutUnderTest layout;
        layout.attrs[100][100].fontSize = 5;
        // The blank line stops the read between two entries: the background of 1,1 is already set,
        // while 2,2 never gets its colour and keeps the header's default.
        QStringList lines =
            keypadHead() + QStringList{"背景色", "1,1,&H00FF80", "", "2,2,&H111111"};
        lines[0] = QStringLiteral("縦,5,800,20,ボールド");
        QVERIFY_THROWS_EXCEPTION(Error, layout.read(lines));
        QCOMPARE(layout.props, (TableProps{5, 4, 800, 800, 20, true}));
        QCOMPARE(layout.grid.rowCount(), 5);
        QCOMPARE(layout.grid.rowCells(4), (QStringList{"", "←", "→", ""}));
        QCOMPARE(layout.attrs[0][0].backColor, 0x00FF80);
        QCOMPARE(layout.attrs[1][1], (CellAttr{0, 0xFFFFFF, 20, true}));
        QCOMPARE(layout.attrs[99][99], (CellAttr{0, 0xFFFFFF, 20, true}));
        QCOMPARE(layout.attrs[100][100].fontSize, 5);
    }

    void failureInHeadersStopsEarly() {
        LayoutUnderTest layout;
        layout.grid.setCell(0, 0, QStringLiteral("old"));
        // Only the count of the column header is bad, yet its width is not stored either: the
        // properties keep 0 for both. The grid's 5 columns are those it started with.
        QVERIFY_THROWS_EXCEPTION(Error, layout.read({"縦,3,260,9", "横,x,260,9"}));
        // The row header is applied, the column header and the reset are not.
        QCOMPARE(layout.props, (TableProps{3, 0, 260, 0, 9, false}));
        QCOMPARE(layout.grid.rowCount(), 3);
        QCOMPARE(layout.grid.colCount(), 5);
        QCOMPARE(layout.grid.cell(0, 0), QStringLiteral("old"));
        QCOMPARE(layout.attrs[0][0], CellAttr{});
    }

    void tooManyRowsChangeNothing() {
        LayoutUnderTest layout;
        // The count is tested before anything is stored, so unlike a failure further on this
        // leaves the properties and the starting 5 rows untouched.
        QVERIFY_THROWS_EXCEPTION(Error, layout.read({"縦,500,800,20", "横,4,800,20"}));
        QCOMPARE(layout.props, TableProps{});
        QCOMPARE(layout.grid.rowCount(), 5);
    }

    void countBelowOneRaisedInGridOnly() {
        const auto layout = readLayout({"縦,0,260,9", "横,-3,260,9", "背景色", "1,1,&H00FF80"});
        // The properties keep the numbers as read, 0 and -3, while the grid does not go below 1.
        // Zero rows also mean no cell lines, so the attribute part starts right after the headers.
        // A negative count passes for columns but is refused for rows.
        QCOMPARE(layout->props.rowCount, 0);
        QCOMPARE(layout->props.colCount, -3);
        QCOMPARE(layout->grid.rowCount(), 1);
        QCOMPARE(layout->grid.colCount(), 1);
        QCOMPARE(layout->attrs[0][0].backColor, 0x00FF80);
        // No cell lines are written for a count below 1, so the text reads back the same.
        const QStringList written = layout->written();
        QCOMPARE(written[2], defaultLayoutLines().at(7));
        QCOMPARE(readLayout(written)->written(), written);
    }
};

QTEST_APPLESS_MAIN(LayoutTextTest)
#include "tst_layout_text.moc"
