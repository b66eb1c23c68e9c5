// The checks of a layout: texts that do not fit their cells, colours too close to read, and the
// lines and hints that tell them.
#include "cell_painter.h"
#include "color_text.h"
#include "contrast.h"
#include "fonts.h"
#include "layout_checks.h"
#include "layouts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

#include <functional>
#include <memory>

using namespace padwright;

namespace {

// One row of cells with texts, black on white, 12 points unless a case says otherwise.
struct Sheet {
    // Each Sheet owns its layout through a unique_ptr, so a Sheet cannot be copied; cases take it
    // by reference and change the one the test then checks.
    std::unique_ptr<Layout> layout = std::make_unique<Layout>();
    QFont gridFont = layoutGridFont();

    // Makes one column per text and a single row. The default 200 × 60 pixels leave a short text
    // at 12 points ample room, so a test about colours gets no clipping finding mixed in.
    explicit Sheet(const QStringList &texts, int width = 200, int height = 60) {
        GridModel &grid = layout->grid;
        grid.setColCount(static_cast<int>(texts.size()));
        grid.setRowCount(1);
        grid.setDefaultColWidth(width);
        grid.setDefaultRowHeight(height);
        for (int c = 0; c < texts.size(); ++c)
            grid.setCell(c, 0, texts[c]);
        resetCellAttrs(layout->attrs);
        layout->props.fontSize = 12;
    }
    // Column first, then row, both counted from 0, whereas a finding counts from 1: attr(2)
    // belongs to the cell a finding calls column 3.
    CellAttr &attr(int col, int row = 0) { return layout->attrs[col][row]; }
    // Runs the check afresh at each call, so a test can change the layout between two calls and
    // compare the results.
    std::vector<CellFinding> findings() const {
        return checkLayout(layout->grid, layout->props, layout->attrs, gridFont);
    }
    // Measures with the font the cell has at the moment of the call, made from its own attributes
    // and the table's. A result taken before a change of size or emphasis does not follow that
    // change.
    QFontMetrics metrics(int col, int row = 0) const {
        return QFontMetrics(cellTextFont(gridFont, layout->attrs[col][row], layout->props));
    }
};

} // namespace

// Lets a test data column hold a function that arranges a Sheet. The macro specialises a Qt
// template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::function<void(Sheet &)>)

class LayoutChecksTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the face is set before any text is
    // measured.
    void initTestCase() { useJapaneseFace(); }

    // Colours are written with blue in the high byte and red in the low one: 0x00FFFF is yellow,
    // not cyan.
    void contrastRatios_data() {
        QTest::addColumn<int>("font");
        QTest::addColumn<int>("back");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("low");
        QTest::newRow("black on white") << 0x000000 << 0xFFFFFF << "21.0:1" << false;
        QTest::newRow("white on black") << 0xFFFFFF << 0x000000 << "21.0:1" << false;
        QTest::newRow("equal colours") << 0x3366CC << 0x3366CC << "1.0:1" << true;
        // Grey 0x95 on white is 2.996:1, 0x94 3.03:1: just under and just over the limit.
        QTest::newRow("2.9:1") << 0x959595 << 0xFFFFFF << "2.9:1" << true;
        QTest::newRow("3.0:1") << 0x949494 << 0xFFFFFF << "3.0:1" << false;
        // Yellow has a relative luminance of about 0.928, so the ratio is 1.05 / 0.978 = 1.07,
        // shown as 1.0:1.
        QTest::newRow("yellow on white") << 0x00FFFF << 0xFFFFFF << "1.0:1" << true;
        // System colours as painted: window text on window, button face on window.
        QTest::newRow("system text on window")
            << int(kWindowTextColor) << int(kWindowColor) << "21.0:1" << false;
        QTest::newRow("button face on window")
            << int(kButtonFace) << int(kWindowColor) << "1.1:1" << true;
    }
    void contrastRatios() {
        QFETCH(int, font);
        QFETCH(int, back);
        QFETCH(QString, shown);
        QFETCH(bool, low);
        // The shown ratio is cut to one decimal, not rounded: 2.996 has to read 2.9:1, because
        // 3.0:1 would look as if it met the limit while the cell is reported.
        QCOMPARE(contrastText(contrastRatio(font, back)), shown);
        QCOMPARE(contrastRatio(font, back), contrastRatio(back, font));
        Sheet s({QStringLiteral("a")});
        s.attr(0).fontColor = font;
        s.attr(0).backColor = back;
        const auto findings = s.findings();
        // The cell is roomy, so the count depends on contrast alone. A mismatch ends the test
        // here, which keeps findings[0] below from being read out of an empty list.
        QCOMPARE(findings.size(), size_t(low ? 1 : 0));
        if (low) {
            QCOMPARE(findings[0].kind, CellFinding::LowContrast);
            // A finding carries the colours as painted: a system colour in the attributes arrives
            // here already resolved.
            QCOMPARE(findings[0].fontColor, resolveSystemColor(font));
            QCOMPARE(findings[0].backColor, resolveSystemColor(back));
        }
    }

    // Clipping at the edges: width against the text's advance, height against its glyphs.
    void clippedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::function<void(Sheet &)>>("arrange");
        QTest::addColumn<bool>("clipped");
        // Sets the column to the text's advance in the cell's present font, plus the margin and
        // extra. What a case changes before this call is measured; what it changes after is not,
        // and that order decides the outcome of the cases below.
        const auto widthFor = [](Sheet &s, int extra) {
            const int advance = s.metrics(0).horizontalAdvance(s.layout->grid.cell(0, 0));
            s.layout->grid.setColWidth(0, advance + 3 + extra); // 3 pixels of margin
        };
        // The lambdas capture by copy because they run in the test function, after this one has
        // returned and widthFor is gone.
        QTest::newRow("fits exactly")
            << "WIDE" << std::function<void(Sheet &)>([=](Sheet &s) { widthFor(s, 0); }) << false;
        QTest::newRow("one pixel too wide")
            << "WIDE" << std::function<void(Sheet &)>([=](Sheet &s) { widthFor(s, -1); }) << true;
        QTest::newRow("bold makes it too wide")
            << "WWWW" << std::function<void(Sheet &)>([=](Sheet &s) {
                   // Measured while still regular, so the bold text that follows meets a column
                   // sized for the narrower one.
                   widthFor(s, 0);
                   s.attr(0).bold = true;
               })
            << true;
        QTest::newRow("the table's emphasis too")
            << "WWWW" << std::function<void(Sheet &)>([=](Sheet &s) {
                   widthFor(s, 0);
                   s.layout->props.bold = true;
               })
            << true;
        QTest::newRow("size 0 follows the table's size")
            << "WIDE" << std::function<void(Sheet &)>([=](Sheet &s) {
                   s.attr(0).fontSize = 0;
                   widthFor(s, 0); // fits at the table's 12 points
                   s.layout->props.fontSize = 30;
               })
            << true;
        QTest::newRow("a size of its own over the table's")
            << "WIDE" << std::function<void(Sheet &)>([=](Sheet &s) {
                   // Set before measuring, so the column fits 9 points; the table's 72 must then
                   // have no effect on this cell.
                   s.attr(0).fontSize = 9;
                   widthFor(s, 0);
                   s.layout->props.fontSize = 72;
               })
            << false;
        QTest::newRow("a row lower than the glyphs")
            << "Hg" << std::function<void(Sheet &)>([](Sheet &s) {
                   // Only the height is short here: the column keeps its 200 pixels, far more than
                   // two letters need.
                   s.layout->grid.setRowHeight(0,
                                               s.metrics(0).tightBoundingRect("Hg").height() - 2);
               })
            << true;
        QTest::newRow("the line's spacing may be cut")
            << "見本" << std::function<void(Sheet &)>([](Sheet &s) {
                   // Three pixels less than the line, still more than the glyphs need.
                   s.layout->grid.setRowHeight(0, s.metrics(0).height() - 3);
               })
            << false;
    }
    void clippedText() {
        QFETCH(QString, text);
        QFETCH(std::function<void(Sheet &)>, arrange);
        QFETCH(bool, clipped);
        Sheet s({text});
        arrange(s);
        const auto findings = s.findings();
        QCOMPARE(findings.size(), size_t(clipped ? 1 : 0));
        if (clipped) {
            const CellFinding &f = findings[0];
            QCOMPARE(f.kind, CellFinding::ClippedText);
            // The margin comes off the width only. The row's full height counts as room.
            QCOMPARE(f.room, QSize(s.layout->grid.colWidth(0) - 3, s.layout->grid.rowHeight(0)));
            QCOMPARE(f.needed.width(), s.metrics(0).horizontalAdvance(text));
            QVERIFY(f.needed.width() > f.room.width() || f.needed.height() > f.room.height());
        }
    }

    // The height a finding says the text needs is the least row that holds it.
    void neededHeightIsTheLeastThatFits() {
        Sheet s({QStringLiteral("見本gÅ")}, 300, 5);
        s.layout->props.fontSize = 40;
        const auto low = s.findings();
        QCOMPARE(low.size(), size_t(1));
        const int needed = low[0].needed.height();
        s.layout->grid.setRowHeight(0, needed);
        // Empty also shows that 300 pixels were wide enough, so height was the sole cause of the
        // first finding.
        QVERIFY(s.findings().empty());
        // One pixel less must fail again; without this, a needed height that is too generous would
        // pass.
        s.layout->grid.setRowHeight(0, needed - 1);
        QCOMPARE(s.findings().size(), size_t(1));
    }

    void onlyCellsWithTextInsideTheCounts() {
        Sheet s({QStringLiteral(" "), QString(), QStringLiteral("x")}, 2, 2);
        for (int c = 0; c < 3; ++c)
            s.attr(c).fontColor = 0xFFFFFF; // white on white everywhere
        // Stored in a sixth column while the count stays at 3, so it must yield no finding.
        s.layout->grid.setCell(5, 0, QStringLiteral("beyond the count"));
        const auto findings = s.findings();
        // Both come from "x", which is clipped and white on white. The blank and the empty cell
        // have the same colours and size but nothing to read.
        QCOMPARE(findings.size(), size_t(2));
        QCOMPARE(findings[0].col, 3);
        QCOMPARE(findings[1].col, 3);
    }

    void findingsComeRowByRowAndTellThemselves() {
        Sheet s({QStringLiteral("ABCDEFGHIJ"), QStringLiteral("b")}, 30, 40);
        s.layout->grid.setRowCount(2);
        s.layout->grid.setCell(0, 1, QStringLiteral("c"));
        s.attr(1).fontColor = 0x00FFFF;    // yellow on white
        s.attr(0, 1).backColor = 0x000000; // black on black, row 2
        s.attr(0, 1).fontColor = 0x000000;
        const auto findings = s.findings();
        // The order tells rows from columns: going down the columns first, cell 1,2 would come
        // before cell 2,1.
        QCOMPARE(findings.size(), size_t(3));
        QCOMPARE(findings[0].col, 1);
        QCOMPARE(findings[0].row, 1);
        QCOMPARE(findings[1].col, 2);
        QCOMPARE(findings[2].row, 2);

        const int advance = s.metrics(0).horizontalAdvance(QStringLiteral("ABCDEFGHIJ"));
        // The cell's 27 pixels are its width of 30 less the margin of 3; the height of 40 is given
        // whole.
        QCOMPARE(findingLine(findings[0]),
                 QStringLiteral(
                     "セル 1,1: 文字が収まりません (%1×%2 ピクセル必要、セルは 27×40 ピクセル)")
                     .arg(advance)
                     .arg(findings[0].needed.height()));
        // Colours are told as #RRGGBB, so the stored 0x00FFFF reads #FFFF00.
        QCOMPARE(
            findingLine(findings[1]),
            QStringLiteral("セル 2,1: コントラストが低い 1.0:1 (#FFFF00 の文字、#FFFFFF の背景)"));
        QCOMPARE(
            findingLine(findings[2]),
            QStringLiteral("セル 1,2: コントラストが低い 1.0:1 (#000000 の文字、#000000 の背景)"));
        QCOMPARE(findingHint(findings[0]), QStringLiteral("文字がセルからはみ出します"));
        QCOMPARE(findingHint(findings[1]),
                 QStringLiteral("文字色と背景色の差が小さく読みにくい (1.0:1)"));
    }
};

// Fonts and their metrics need a GUI application object, which the guiless main would not create.
QTEST_MAIN(LayoutChecksTest)
#include "tst_layout_checks.moc"
