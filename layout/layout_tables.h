#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace padwright {

enum Section {
    FontColorSection,
    BackColorSection,
    FontSizeSection,
    RowHeightSection,
    ColWidthSection,
    BoldSection
};

// The six section keywords of the attribute part, in section order.
const std::array<QString, 6> &sectionNames();
// Index of a section keyword, compared without regard to letter case; -1 when none.
int sectionIndex(QStringView field);

// The built-in layout text of 41 lines: the default keypad and the fixed comment lines.
const QStringList &defaultLayoutLines();
// Lines first..last of it, numbered from 1 as in the table.
QStringList defaultLayoutLines(int first, int last);

} // namespace padwright
