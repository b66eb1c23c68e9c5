// The cells' clipboard forms: our own exact, tab-separated text as spreadsheets write and read
// it, and HTML tables with colours, emphasis and size, ours and a spreadsheet's.
#include "cell_clipboard.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace padwright;

namespace {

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
    }
    void ownFormRefusesWhatIsNotOurs() {
        QFETCH(QByteArray, bytes);
        QVERIFY(cellsFromOwnForm(bytes).isEmpty());
    }

    void tsvIsWrittenAsSpreadsheetsWriteIt() {
        QCOMPARE(cellsToTsv(twoByTwo()), QStringLiteral("7\t\"say \"\"hi\"\"\"\n会計\t\n"));
    }

    void tsvIsReadAsSpreadsheetsWriteIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one line, no tab: one cell") << "just text" << 1 << QStringList{"just text"};
        QTest::newRow("rows by CR LF, the last ended") << "a\tb\r\nc\td\r\n"
                                                       << 2 << QStringList{"a", "b", "c", "d"};
        QTest::newRow("the last row not ended, a short row filled")
            << "a\tb\nc" << 2 << QStringList{"a", "b", "c", ""};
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
        QVERIFY(block.attrs.empty());
    }

    // Only the first 100 rows and 100 fields of a row are taken, whatever the text holds.
    void tsvIsCutAtAHundred() {
        const QString row = QStringLiteral("x\t").repeated(150) + u'\n';
        const CellBlock block = cellsFromTsv(row.repeated(150));
        QCOMPARE(block.cols, 100);
        QCOMPARE(block.rows, 100);
        QVERIFY(cellsFromTsv(QString()).isEmpty());
    }

    void ownHtmlBringsColoursBoldAndSize() {
        const CellBlock block = cellsFromHtml(cellsToHtml(twoByTwo()));
        QCOMPARE(block.cols, 2);
        QCOMPARE(textsOf(block), textsOf(twoByTwo()));
        QCOMPARE(block.attrs[0], (CellAttr{0x0000FF, 0x00FFFF, 12, true}));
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
        QCOMPARE(textsOf(block), (QStringList{"赤", "plain", "wide", ""}));
        QCOMPARE(block.attrs[0].backColor, 0x0000FF);
        QCOMPARE(block.attrs[0].fontColor, 0xFFFFFF);
        QVERIFY(block.attrs[0].bold);
        QVERIFY(!block.known[1].backColor && !block.known[1].fontColor && !block.known[1].bold);
        QVERIFY(block.known[2].fontSize);
        QCOMPARE(block.attrs[2].fontSize, 20);
        QVERIFY(cellsFromHtml(QStringLiteral("<p>no table</p>")).isEmpty());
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

        QMimeData text;
        text.setText(QStringLiteral("a\tb"));
        QCOMPARE(cellsFromMimeData(text).cols, 2);
        QVERIFY(cellsFromMimeData(QMimeData()).isEmpty());
    }
};

QTEST_MAIN(CellClipboardTest)
#include "tst_cell_clipboard.moc"
