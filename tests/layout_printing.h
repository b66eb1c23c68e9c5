#pragma once

#include "cell_attr.h"

#include <QMetaType>
#include <QTest>

// Readable values in failed comparisons.
namespace padwright {

inline char *toString(const CellAttr &a) {
    return QTest::toString(QStringLiteral("{FontColor %1, BackColor %2, FontSize %3, Bold %4}")
                               .arg(a.FontColor, 0, 16)
                               .arg(a.BackColor, 0, 16)
                               .arg(a.FontSize)
                               .arg(a.Bold));
}

inline char *toString(const TableProps &p) {
    return QTest::toString(QStringLiteral("{RowCount %1, ColCount %2, RowHeightUnits %3, "
                                          "ColWidthUnits %4, FontSize %5, Bold %6}")
                               .arg(p.RowCount)
                               .arg(p.ColCount)
                               .arg(p.RowHeightUnits)
                               .arg(p.ColWidthUnits)
                               .arg(p.FontSize)
                               .arg(p.Bold));
}

} // namespace padwright

Q_DECLARE_METATYPE(padwright::CellAttr)
