#pragma once

#include "layout_text.h"
#include "layouts.h"

#include <QStringList>

// The layout as a key file would hold it, line by line: what tests compare layouts by.
inline QStringList writtenLines(const padwright::Layout &layout) {
    QStringList lines;
    padwright::writeLayout(layout.grid, layout.props, layout.attrs, lines);
    return lines;
}
