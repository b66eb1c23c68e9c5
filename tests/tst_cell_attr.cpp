/*
 * Checks that resetting cell attributes stops at index 99 in both directions, and that layout
 * units convert to pixels at 13 units a pixel. The reset test marks cells at index 100 and looks
 * for the marks afterwards, while the conversion test runs once per row of its data table. Nothing
 * here needs an application object.
 */
#include "cell_attr.h"
#include "layout_printing.h"

#include <QTest>

#include <memory>

using namespace padwright;

class CellAttrTest : public QObject {
    Q_OBJECT

private slots:
    void resetFillsOnlyTheResetArea() {
        auto attrs = std::make_unique<CellAttrTable>();
        const CellAttr marker{0x123456, 0x654321, 99, true};
        (*attrs)[100][100] = marker;
        (*attrs)[100][0] = marker;
        (*attrs)[0][100] = marker;
        resetCellAttrs(*attrs);
        const CellAttr reset{0x000000, 0xFFFFFF, 18, false};
        for (int c = 0; c < 100; ++c)
            for (int r = 0; r < 100; ++r)
                QCOMPARE((*attrs)[c][r], reset);
        QCOMPARE((*attrs)[100][100], marker);
        QCOMPARE((*attrs)[100][0], marker);
        QCOMPARE((*attrs)[0][100], marker);
        // Never marked, so it still holds the value make_unique gave it.
        QCOMPARE((*attrs)[50][100], CellAttr{});
    }

    void layoutUnits_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("pixels");
        // 800 / 13 is 61.5, cut to 61; 793 is exactly 61 * 13.
        QTest::newRow("800") << 800 << 61;
        QTest::newRow("793") << 793 << 61;
        QTest::newRow("12") << 12 << 0;
        QTest::newRow("13") << 13 << 1;
        QTest::newRow("negative truncates toward zero") << -25 << -1;
        QTest::newRow("1000") << 1000 << 76;
    }
    void layoutUnits() {
        QFETCH(int, units);
        QFETCH(int, pixels);
        QCOMPARE(unitsToPixels(units), pixels);
    }

    void pixelsToUnitsMultiplies() {
        QCOMPARE(pixelsToUnits(61), 793);
        QCOMPARE(pixelsToUnits(0), 0);
    }
};

QTEST_APPLESS_MAIN(CellAttrTest)
#include "tst_cell_attr.moc"
