#pragma once

#include "cell_attr.h"
#include "grid_model.h"

namespace padwright {

// The three pieces of one layout, always handed on together.
struct Layout {
    GridModel grid;
    TableProps props{};
    CellAttrTable attrs{};
};

// Copies the content of one layout into another, keeping the receiver's own grid object
// (views hold pointers to it).
inline void copyLayout(const Layout &from, Layout &to) {
    to.grid.assign(from.grid);
    to.props = from.props;
    to.attrs = from.attrs;
}

} // namespace padwright
