/*
 * Formats CellAttr and TableProps as text, so that a failed QCOMPARE shows their fields. The
 * overloads stand in the types' own namespace, where QtTest finds them by argument-dependent
 * lookup.
 */
#pragma once

#include "cell_attr.h"

#include <QMetaType>
#include <QTest>

// Readable values in failed comparisons.
namespace padwright {

inline char *toString(const CellAttr &a) {
    // Colours print in base 16 without prefix or padding, so 255 shows as ff.
    return QTest::toString(QStringLiteral("{fontColor %1, backColor %2, fontSize %3, bold %4}")
                               .arg(a.fontColor, 0, 16)
                               .arg(a.backColor, 0, 16)
                               .arg(a.fontSize)
                               .arg(a.bold));
}

inline char *toString(const TableProps &p) {
    return QTest::toString(QStringLiteral("{rowCount %1, colCount %2, rowHeightUnits %3, "
                                          "colWidthUnits %4, fontSize %5, bold %6}")
                               .arg(p.rowCount)
                               .arg(p.colCount)
                               .arg(p.rowHeightUnits)
                               .arg(p.colWidthUnits)
                               .arg(p.fontSize)
                               .arg(p.bold));
}

} // namespace padwright

// Stands at global scope, as the macro requires, and lets a CellAttr travel in a QVariant.
Q_DECLARE_METATYPE(padwright::CellAttr)
