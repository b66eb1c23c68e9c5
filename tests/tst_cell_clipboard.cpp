// The cells' clipboard forms: our own exact, tab-separated text as spreadsheets write and read
// it, and HTML tables with colours, emphasis and size, ours and a spreadsheet's.
#include "cell_clipboard.h"
#include "layout_text.h"
#include "spreadsheet_package.h"
#include "support/stored_zip.h"

#include "test_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace padwright;

namespace {

// The sample block most tests share. Texts and attributes run row by row, so indexes 0 and 1 are
// the top row and 2 and 3 the bottom one. The texts cover a quote that needs escaping, characters
// outside ASCII and an empty cell; the last cell's attributes use system colour codes instead of
// plain RGB values.
CellBlock twoByTwo() {
    CellBlock block;
    block.cols = block.rows = 2;
    block.texts = {QStringLiteral("7"), QStringLiteral("say \"hi\""), QStringLiteral("会計"),
                   QString()};
    block.attrs = {CellAttr{0x0000FF, 0x00FFFF, 12, true}, CellAttr{kBlack, kWhite, 20, false},
                   CellAttr{0xFFFFFF, 0x804000, 9, false},
                   CellAttr{kWindowTextColor, kButtonFace, 14, true}};
    return block;
}

// Copies the texts into a QStringList, so that expected values can be written as plain string
// lists.
QStringList textsOf(const CellBlock &block) {
    QStringList texts;
    for (const QString &text : block.texts)
        texts.append(text);
    return texts;
}

} // namespace

class CellClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void ownFormIsExact() {
        const CellBlock block = twoByTwo();
        const CellBlock back = cellsFromOwnForm(cellsToOwnForm(block));
        QCOMPARE(back.cols, 2);
        QCOMPARE(back.rows, 2);
        QCOMPARE(back.texts, block.texts);
        QVERIFY(back.attrs == block.attrs); // system colour codes too
        // The own form carries every attribute, so there is nothing to flag. Blocks read from HTML
        // do have entries in known, telling which attributes the markup really gave.
        QVERIFY(back.known.empty());
    }

    void ownFormRefusesWhatIsNotOurs_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another program's bytes") << QByteArray("PK\x03\x04 not ours");
        QByteArray cut = cellsToOwnForm(twoByTwo());
        cut.chop(9);
        QTest::newRow("cut short") << cut;
        QByteArray huge = cellsToOwnForm(twoByTwo());
        huge[7] = char(0x7F); // 127 columns
        QTest::newRow("a count past 100") << huge;
        CellBlock unknownColour = twoByTwo();
        // The high bit is set, as in a system colour code, but with index 0xFF. The other three
        // cells stay valid, so this one value must be enough to refuse the whole block.
        unknownColour.attrs[3].backColor = static_cast<Color>(0x800000FFu);
        QTest::newRow("a system colour code no one paints") << cellsToOwnForm(unknownColour);
        // One more than 0xFFFFFF, the largest plain colour. The row above already holds its own
        // bytes, so changing the block again does not affect it.
        unknownColour.attrs[3].backColor = 0x01000000;
        QTest::newRow("a colour past 24 bits") << cellsToOwnForm(unknownColour);
        // Larger than any table's cells give: not read at all (a 100 MiB form kept the
        // editor busy for 20 s at 2 GB).
        CellBlock large = twoByTwo();
        // QString keeps two bytes a character, so this one text alone takes 34 MiB.
        large.texts[0] = QString(17 * 1024 * 1024, u'x');
        QTest::newRow("larger than any table gives") << cellsToOwnForm(large);
        QByteArray odd = cellsToOwnForm(twoByTwo());
        odd[15] = char(0x03); // a text of an odd number of bytes
        QTest::newRow("half a character") << odd;
    }
    void ownFormRefusesWhatIsNotOurs() {
        QFETCH(QByteArray, bytes);
        // A refusal shows as an empty block; no cells read before the bad spot may come back.
        QVERIFY(cellsFromOwnForm(bytes).isEmpty());
    }

    void tsvIsWrittenAsSpreadsheetsWriteIt() {
        // The field with quotes is enclosed in quotes and its own are doubled. The empty last cell
        // leaves nothing between its tab and the line break, and the last row is ended like the
        // others.
        QCOMPARE(cellsToTsv(twoByTwo()), QStringLiteral("7\t\"say \"\"hi\"\"\"\n会計\t\n"));
    }

    void tsvIsReadAsSpreadsheetsWriteIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one line, no tab: one cell") << "just text" << 1 << QStringList{"just text"};
        // The final CR LF ends the second row; it must not start an empty third one.
        QTest::newRow("rows by CR LF, the last ended") << "a\tb\r\nc\td\r\n"
                                                       << 2 << QStringList{"a", "b", "c", "d"};
        // The short row gets an empty text, so that the list keeps cols * rows entries and indexes
        // still lead to the right cell.
        QTest::newRow("the last row not ended, a short row filled")
            << "a\tb\nc" << 2 << QStringList{"a", "b", "c", ""};
        // Inside quotes a tab or line break belongs to the field, and a doubled quote stands for
        // one.
        QTest::newRow("quoted tab, line break and quotes")
            << "\"x\ty\"\t\"two\nlines\"\t\"q\"\"q\"\n"
            << 3 << QStringList{"x\ty", "two\nlines", "q\"q"};
        QTest::newRow("empty fields") << "\t\t\n" << 3 << QStringList{"", "", ""};
    }
    void tsvIsReadAsSpreadsheetsWriteIt() {
        QFETCH(QString, text);
        QFETCH(int, cols);
        QFETCH(QStringList, texts);
        const CellBlock block = cellsFromTsv(text);
        QCOMPARE(block.cols, cols);
        QCOMPARE(textsOf(block), texts);
        // Plain text says nothing about looks, so the attributes stay empty instead of being
        // filled with defaults.
        QVERIFY(block.attrs.empty());
    }

    // Only the first 100 rows and 100 fields of a row are taken, whatever the text holds.
    void tsvIsCutAtAHundred() {
        // 150 tabs make 151 fields a row, the last one empty, so both directions go past the
        // limit.
        const QString row = QStringLiteral("x\t").repeated(150) + u'\n';
        const CellBlock block = cellsFromTsv(row.repeated(150));
        QCOMPARE(block.cols, 100);
        QCOMPARE(block.rows, 100);
        // Empty text means no cells at all, not one empty cell.
        QVERIFY(cellsFromTsv(QString()).isEmpty());
    }

    void ownHtmlBringsColoursBoldAndSize() {
        const CellBlock block = cellsFromHtml(cellsToHtml(twoByTwo()));
        QCOMPARE(block.cols, 2);
        QCOMPARE(textsOf(block), textsOf(twoByTwo()));
        QCOMPARE(block.attrs[0], (CellAttr{0x0000FF, 0x00FFFF, 12, true}));
        // The three bytes of 0x804000 all differ, so swapped red and blue would show here.
        QCOMPARE(block.attrs[2], (CellAttr{0xFFFFFF, 0x804000, 9, false}));
        QVERIFY(block.known[0].backColor && block.known[0].fontColor && block.known[0].bold &&
                block.known[0].fontSize);
    }

    // A spreadsheet's HTML: colours as attributes, a merged cell, a cell with no formatting.
    void aSpreadsheetsHtml() {
        const QString html = QStringLiteral(
            "<html><body><table cellspacing=\"0\" border=\"0\">"
            "<tr><td bgcolor=\"#FF0000\"><font color=\"#FFFFFF\"><b>赤</b></font></td>"
            "<td>plain</td></tr>"
            "<tr><td colspan=\"2\" style=\"font-size:20pt\">wide</td></tr>"
            "</table></body></html>");
        const CellBlock block = cellsFromHtml(html);
        QCOMPARE(block.cols, 2);
        QCOMPARE(block.rows, 2);
        // The merged cell puts its text in the first column it covers and leaves the second empty,
        // which keeps the block rectangular.
        QCOMPARE(textsOf(block), (QStringList{"赤", "plain", "wide", ""}));
        // HTML writes red first, while a cell's colour keeps red in the lowest byte: #FF0000
        // becomes 0x0000FF.
        QCOMPARE(block.attrs[0].backColor, 0x0000FF);
        QCOMPARE(block.attrs[0].fontColor, 0xFFFFFF);
        QVERIFY(block.attrs[0].bold);
        // The unformatted cell has an attribute entry too, but these flags say that its colours
        // and boldness did not come from the markup.
        QVERIFY(!block.known[1].backColor && !block.known[1].fontColor && !block.known[1].bold);
        QVERIFY(block.known[2].fontSize);
        QCOMPARE(block.attrs[2].fontSize, 20);
        // HTML without a table gives an empty block, not one cell with the paragraph's text.
        QVERIFY(cellsFromHtml(QStringLiteral("<p>no table</p>")).isEmpty());
    }

    // The clipboard HTML of a spreadsheet (Calc 7.4, kept as it came): empty cells, a comma,
    // quotes, "00", colours and emphasis as that program writes them.
    void calcClipboardHtml() {
        const CellBlock block =
            cellsFromHtml(QString::fromUtf8(fixtureBytes("calc-7.4-clipboard.html")));
        QCOMPARE(block.cols, 5);
        QCOMPARE(block.rows, 2);
        QCOMPARE(textsOf(block), (QStringList{"日本語", "", "a,b", "say “hi”", "a\"b", "00", "カナ",
                                              "x y", "END", ""}));
        QCOMPARE(block.attrs[0].backColor, 0x00FFFF); // #FFFF00, as the files keep it
        // Only the background was given for this cell. The other flags must stay off, or default
        // values would pass for formatting that was copied.
        QVERIFY(block.known[0].backColor && !block.known[0].fontColor && !block.known[0].bold &&
                !block.known[0].fontSize);
        QVERIFY(block.known[2].bold && block.attrs[2].bold);
        QVERIFY(block.known[3].fontColor);
        // #C9211E in the HTML, with red and blue changing places.
        QCOMPARE(block.attrs[3].fontColor, 0x1E21C9);
        // The style sheet's x-small is no size of a cell.
        for (const CellBlock::Known &known : block.known)
            QVERIFY(!known.fontSize);
    }

    // What Calc 7.4 gave back after our copy was pasted into it (kept as it came): the texts
    // that look like numbers and a formula stayed texts, the first cell's look came along.
    void calcRoundTripHtml() {
        const CellBlock block =
            cellsFromHtml(QString::fromUtf8(fixtureBytes("calc-7.4-roundtrip.html")));
        // Taken as numbers or formulas, "00" would have come back as 0 and "=1+1" as 2.
        QCOMPARE(textsOf(block), (QStringList{"00", "010", "1e3", "1/2", "-", "=1+1"}));
        QCOMPARE(block.attrs[0], (CellAttr{0x0000FF, 0x00FFFF, 24, true}));
        // The first cell's look must not spread to its neighbour.
        QVERIFY(!block.known[1].fontColor && !block.known[1].backColor && !block.known[1].bold);
    }

    void htmlTextsAsABrowserShowsThem_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "<td></td>"
                               << "";
        // A line break or no-break space alone only fills out an empty cell, so it must not become
        // text.
        QTest::newRow("a line break alone") << "<td><br></td>"
                                            << "";
        QTest::newRow("a no-break space alone") << "<td>&nbsp;</td>"
                                                << "";
        QTest::newRow("a no-break space inside") << "<td>a&nbsp;b</td>"
                                                 << "a b";
        // Runs of spaces, tabs and line breaks in the source shrink to one space, and those at
        // either end vanish.
        QTest::newRow("indentation") << "<td>\n\t\t  x\n  y\n\t</td>"
                                     << "x y";
        // U+FFFC is the character Qt's text documents put in place of an embedded object; it is no
        // part of the text.
        QTest::newRow("object characters") << QString("<td>a") + QChar(0xFFFC) + "b</td>"
                                           << "ab";
        // The break between the letters is kept, the one that ends the cell is dropped.
        QTest::newRow("a line break inside") << "<td>a<br>b<br/></td>"
                                             << "a\nb";
        // Numeric references work in hexadecimal (0x41 is A) and decimal (66 is B). An unknown
        // name stays as it was written.
        QTest::newRow("entities") << "<td>&lt;&amp;&gt;&#x41;&#66;&yen;&bogus;</td>"
                                  << "<&>AB¥&bogus;";
        // The cell tag inside the comment must not open a cell, and removing the italic tags must
        // not put a space into the word.
        QTest::newRow("comments and tags") << "<td><!-- <td>no --><i>in</i>side</td>"
                                           << "inside";
    }
    void htmlTextsAsABrowserShowsThem() {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        // The second cell shows that the first one ended where it should and swallowed nothing
        // after it.
        const CellBlock block = cellsFromHtml("<table><tr>" + cell + "<td>next</td></tr></table>");
        QCOMPARE(block.cols, 2);
        QCOMPARE(block.texts[0], text);
        QCOMPARE(block.texts[1], QStringLiteral("next"));
    }

    void htmlSizes_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("points");
        QTest::newRow("CSS points") << "<td style=\"font-size:28pt\">x</td>" << 28;
        // CSS counts 96 pixels and 72 points to the inch: 32 * 72 / 96 = 24.
        QTest::newRow("CSS pixels") << "<td><span style=\"font-size:32px\">x</span></td>" << 24;
        QTest::newRow("the HTML scale") << "<td><font size=\"6\">x</font></td>" << 24;
        // A signed size counts from the default of 3, so this is size 4.
        QTest::newRow("the HTML scale, one up") << "<td><font size=+1>x</font></td>" << 14;
        // The scale ends at 7, so 9 is read as 7, which is 36 points.
        QTest::newRow("the HTML scale, past its end") << "<td><font size=9>x</font></td>" << 36;
        // Zero stands for no size given; the test then checks only that the flag is off.
        QTest::newRow("none") << "<td>x</td>" << 0;
    }
    void htmlSizes() {
        QFETCH(QString, cell);
        QFETCH(int, points);
        const CellBlock block = cellsFromHtml("<table><tr>" + cell + "</tr></table>");
        QCOMPARE(block.known[0].fontSize, points != 0);
        if (points != 0)
            QCOMPARE(block.attrs[0].fontSize, points);
    }

    // Sizes go out in points and on the HTML scale, and every cell is marked as text.
    void htmlForSpreadsheets() {
        const QString html = cellsToHtml(twoByTwo());
        QCOMPARE(html.count(QStringLiteral("sdnum=\"1041;0;@\"")), 4);
        QCOMPARE(html.count(QStringLiteral("mso-number-format:'\\@'")), 4);
        QVERIFY(html.contains(QStringLiteral("size=\"3\""))); // 12 pt
        QVERIFY(html.contains(QStringLiteral("size=\"2\""))); // 9 pt: nearer 10 than 7
        QVERIFY(html.contains(QStringLiteral("font-size:20pt")));
        QCOMPARE(htmlSizeOfPoints(28), 6);
        QCOMPARE(htmlSizeOfPoints(72), 7);
        QCOMPARE(htmlSizeOfPoints(1), 1);
    }

    // The HTML names files, devices and a FIFO: none is opened (opening the FIFO would block
    // for ever, /dev/zero would never end); deep nesting costs nothing.
    void htmlOpensNothingAndNestingIsCheap() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("fifo");
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
#endif
        // The single arg call fills every %1, so the FIFO is named by a style sheet link, an
        // import and an image.
        const QString html =
            QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\">"
                           "<link rel=\"stylesheet\" href=\"file:///dev/zero\">"
                           "<style>@import \"%1\"; @import url(/dev/zero);</style></head>"
                           "<body><table><tr><td><img src=\"%1\">x</td></tr></table>")
                .arg(fifo);
        QCOMPARE(cellsFromHtml(html).texts, std::vector<QString>{"x"});

        QElapsedTimer timer;
        timer.start();
        // None of these tables is closed. The only cell expected is the innermost one, with its
        // text.
        const QString nested = QStringLiteral("<table><tr><td>").repeated(100000) + "deep";
        const CellBlock deep = cellsFromHtml(nested);
        QCOMPARE(deep.texts, std::vector<QString>{"deep"});
        const CellBlock bold =
            cellsFromHtml("<table><tr><td>" + QStringLiteral("<b>").repeated(100000) + "b" +
                          QStringLiteral("</b>").repeated(100000));
        QCOMPARE(bold.texts, std::vector<QString>{"b"});
        QVERIFY(bold.attrs[0].bold);
        // The limit covers both deeply nested inputs together; on failure the milliseconds taken
        // are printed.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    // Only the rows a table can hold are read.
    void htmlIsCutAtAHundred() {
        const QString row = "<tr>" + QStringLiteral("<td>x</td>").repeated(150) + "</tr>";
        const CellBlock block = cellsFromHtml("<table>" + row.repeated(150) + "</table>");
        QCOMPARE(block.cols, 100);
        QCOMPARE(block.rows, 100);
    }

    // Calc 7.4's own form of three copied cells made in it (kept as it came): 11 pt, 28 pt bold
    // red on yellow, 36 pt, exactly; its HTML of the same cells has only the last size.
    void calcPackageHasExactSizes() {
        const CellBlock block =
            cellsFromSpreadsheetPackage(fixtureBytes("calc-7.4-package-sizes.zip"));
        QCOMPARE(block.cols, 3);
        QCOMPARE(block.rows, 1);
        QCOMPARE(textsOf(block), (QStringList{"十一", "二八", "36"}));
        QCOMPARE(block.attrs[0].fontSize, 11);
        QCOMPARE(block.attrs[1].fontSize, 28);
        QVERIFY(block.attrs[1].bold && block.known[1].bold);
        QCOMPARE(block.attrs[1].fontColor, 0x0000FF); // #FF0000, as the files keep it
        QCOMPARE(block.attrs[1].backColor, 0x00FFFF);
        QCOMPARE(block.attrs[2].fontSize, 36);
        for (const CellBlock::Known &known : block.known)
            QVERIFY(known.fontSize);
        QVERIFY(!block.known[0].fontColor && !block.known[0].backColor && !block.known[0].bold);
    }

    // What Calc makes of the HTML scale's sizes 1..7 (and of a CSS size beside one, which it
    // does not read), in its own form.
    void calcPackageOfTheHtmlScale() {
        const CellBlock block =
            cellsFromSpreadsheetPackage(fixtureBytes("calc-7.4-package-html-scale.zip"));
        QCOMPARE(textsOf(block), (QStringList{"a", "b", "c", "d", "e", "f", "g", "h"}));
        QList<int> sizes;
        for (const CellAttr &attr : block.attrs)
            sizes << attr.fontSize;
        QCOMPARE(sizes, (QList<int>{7, 10, 12, 14, 18, 24, 36, 24}));
        for (int step = 1; step <= 7; ++step)
            QCOMPARE(pointsOnHtmlScale(sizes[step - 1]), sizes[step - 1]);
    }

    // What Calc 7.4 held after our six cells of 28, 18, 20, 36, 9 and 9 pt were pasted into it
    // and the third text changed there (kept as it came): its sizes are the HTML scale's, and
    // pasted back over the same cells every one is the cell's own again.
    void calcRoundTripPackage() {
        CellBlock block =
            cellsFromSpreadsheetPackage(fixtureBytes("calc-7.4-roundtrip-package.zip"));
        QCOMPARE(textsOf(block), (QStringList{"00", "010", "changed", "1/2", "-", "=1+1"}));
        QList<int> sizes;
        for (const CellAttr &attr : block.attrs)
            sizes << attr.fontSize;
        QCOMPARE(sizes, (QList<int>{24, 18, 18, 36, 10, 10}));
        auto layout = std::make_unique<Layout>();
        readLayout(layout->grid, layout->props, layout->attrs,
                   QStringList{"縦,1,520,9", "横,6,1040,9", "a,b,c,d,e,f"});
        const int own[] = {28, 18, 20, 36, 9, 9};
        for (int c = 0; c < 6; ++c)
            layout->attrs[c][0].fontSize = own[c];
        keepSizesRoundedOnTheWay(block, *layout, 0, 0);
        for (int c = 0; c < 6; ++c)
            QCOMPARE(block.attrs[std::size_t(c)].fontSize, own[c]);
        QCOMPARE(block.attrs[0], (CellAttr{0x0000FF, 0x00FFFF, 28, true}));
    }

    // Cells in the package's own words: repeated cells and rows, covered cells, paragraphs,
    // spaces, styles from the row, the column and a parent.
    void packageTexts() {
        const QByteArray content = R"(<?xml version="1.0"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0">
<office:automatic-styles>
<style:style style:name="big" style:family="table-cell"><style:text-properties fo:font-size="0.5in"/></style:style>
<style:style style:name="bigRed" style:family="table-cell" style:parent-style-name="big"><style:text-properties fo:color="#ff0000" fo:font-weight="700"/></style:style>
<style:style style:name="plain" style:family="table-cell"><style:table-cell-properties fo:background-color="transparent"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="A">
<table:table-columns><table:table-column table:number-columns-repeated="2" table:default-cell-style-name="big"/></table:table-columns>
<table:table-row><table:table-cell table:number-columns-repeated="2"><text:p>x<text:s text:c="3"/>y</text:p><text:p>z<office:annotation><text:p>note</text:p></office:annotation></text:p></table:table-cell><table:table-cell table:style-name="plain"/></table:table-row>
<table:table-row table:number-rows-repeated="2" table:default-cell-style-name="bigRed"><table:table-cell table:number-columns-spanned="2"><text:p>span<text:span>ned</text:span></text:p></table:table-cell><table:covered-table-cell/></table:table-row>
</table:table><table:table table:name="B"><table:table-row><table:table-cell><text:p>other</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>)";
        const CellBlock block = cellsFromSpreadsheetPackage(
            storedZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"content.xml", content}}));
        QCOMPARE(block.cols, 3);
        QCOMPARE(block.rows, 3);
        QCOMPARE(textsOf(block),
                 (QStringList{"x   y\nz", "x   y\nz", "", "spanned", "", "", "spanned", "", ""}));
        QCOMPARE(block.attrs[0].fontSize, 36); // half an inch, from the column's style
        QVERIFY(!block.known[2].fontSize && !block.known[2].backColor); // transparent: none
        QCOMPARE(block.attrs[3], (CellAttr{0x0000FF, block.attrs[3].backColor, 36, true}));
        QVERIFY(block.known[3].fontColor && block.known[3].bold && !block.known[3].backColor);
    }

    // Bytes that are no spreadsheet package, or a damaged one, give nothing and read nothing
    // outside themselves; a member that would unpack to more than its bound is refused.
    void packagesThatDoNotRead() {
        const QByteArray calc = fixtureBytes("calc-7.4-package-sizes.zip");
        QVERIFY(!cellsFromSpreadsheetPackage(calc).isEmpty());
        QVERIFY(cellsFromSpreadsheetPackage({}).isEmpty());
        QVERIFY(cellsFromSpreadsheetPackage("PK\x05\x06").isEmpty());
        for (qsizetype cut = 0; cut < calc.size(); cut += 97)
            cellsFromSpreadsheetPackage(calc.left(cut)); // no crash, no read past the end
        QVERIFY(cellsFromSpreadsheetPackage(calc.left(calc.size() - 1)).isEmpty());
        // Another kind of document.
        QVERIFY(cellsFromSpreadsheetPackage(
                    storedZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                               {"content.xml", "<x/>"}}))
                    .isEmpty());
        // A byte of the packed content changed: its checksum says so.
        QByteArray damaged = calc;
        const qsizetype content = damaged.indexOf("content.xml") + 11 + 64;
        damaged[content] = char(damaged[content] ^ 0x5A);
        QVERIFY(cellsFromSpreadsheetPackage(damaged).isEmpty());
        // A member that says it unpacks to more than the bound.
        const QByteArray zip = storedZip({{"a.txt", "abc"}});
        QCOMPARE(zipMember(zip, "a.txt", 3), QByteArray("abc"));
        QVERIFY(zipMember(zip, "a.txt", 2).isEmpty());
        QVERIFY(zipMember(zip, "b.txt", 100).isEmpty());
    }

    // A round trip through a program that reads only the HTML scale: a size that comes back as
    // the one the target cell's own size becomes on it is the cell's own again; any other size
    // is the one that came, and our own form is exact.
    void sizesRoundedOnTheWayAreKept_data() {
        QTest::addColumn<int>("own");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<int>("pasted");
        QTest::newRow("28 came back as 24") << 28 << 24 << 28;
        QTest::newRow("20 came back as 18") << 20 << 18 << 20;
        QTest::newRow("9 came back as 10") << 9 << 10 << 9;
        QTest::newRow("8 came back as 7") << 8 << 7 << 8;
        QTest::newRow("18 stayed 18") << 18 << 18 << 18;
        QTest::newRow("28 made 18 in the other program") << 28 << 18 << 18;
        QTest::newRow("28 made 36") << 28 << 36 << 36;
        QTest::newRow("24 over a 24 cell") << 24 << 24 << 24;
    }
    void sizesRoundedOnTheWayAreKept() {
        QFETCH(int, own);
        QFETCH(int, incoming);
        QFETCH(int, pasted);
        auto layout = std::make_unique<Layout>();
        layout->grid.setColCount(3);
        layout->grid.setRowCount(2);
        layout->attrs[2][1].fontSize = own;
        CellBlock block;
        block.cols = block.rows = 1;
        block.texts = {"x"};
        block.attrs = {CellAttr{0, 0xFFFFFF, incoming, false}};
        block.known = {CellBlock::Known{}};
        CellBlock exact = block;
        exact.known.clear();
        keepSizesRoundedOnTheWay(block, *layout, 2, 1);
        QCOMPARE(block.attrs[0].fontSize, pasted);
        keepSizesRoundedOnTheWay(exact, *layout, 2, 1);
        QCOMPARE(exact.attrs[0].fontSize, incoming);
        block.attrs[0].fontSize = incoming;
        block.known[0].fontSize = false; // no size given: the table's default, whatever it is
        keepSizesRoundedOnTheWay(block, *layout, 2, 1);
        QCOMPARE(block.attrs[0].fontSize, incoming);
    }

    // The best form a clipboard holds wins; plain text when that is all there is.
    void theBestFormWins() {
        std::unique_ptr<QMimeData> ours(cellsToMimeData(twoByTwo()));
        QVERIFY(ours->hasFormat(QString::fromLatin1(kCellsMimeType)));
        QVERIFY(ours->hasHtml());
        QCOMPARE(ours->text(), cellsToTsv(twoByTwo()));
        QVERIFY(cellsFromMimeData(*ours).attrs == twoByTwo().attrs);

        ours->removeFormat(QString::fromLatin1(kCellsMimeType));
        QVERIFY(!cellsFromMimeData(*ours).known.empty()); // from the HTML

        // A spreadsheet's package before its HTML, on X11 and on Windows.
        for (const char *form : {kSpreadsheetPackageX11Target, kSpreadsheetPackageWindowsMime}) {
            QMimeData calc;
            calc.setHtml(QStringLiteral("<table><tr><td>html</td></tr></table>"));
            calc.setData(QString::fromLatin1(form), fixtureBytes("calc-7.4-package-sizes.zip"));
            QCOMPARE(cellsFromMimeData(calc).texts.front(), QStringLiteral("十一"));
            calc.setData(QString::fromLatin1(form), "not a package");
            QCOMPARE(cellsFromMimeData(calc).texts.front(), QStringLiteral("html"));
        }

        QMimeData text;
        text.setText(QStringLiteral("a\tb"));
        QCOMPARE(cellsFromMimeData(text).cols, 2);
        QVERIFY(cellsFromMimeData(QMimeData()).isEmpty());
    }
};

// Unlike QTEST_APPLESS_MAIN, this creates an application object before the tests run.
QTEST_MAIN(CellClipboardTest)
#include "tst_cell_clipboard.moc"
