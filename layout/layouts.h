#pragma once

#include "cell_attr.h"
#include "grid_model.h"

#include <QStringView>

#include <memory>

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

// A layout text read into a copy of another layout, so that only a whole read replaces the
// one being edited: the copy starts with from's grid (cells outside the text's rows and
// columns keep their texts) and a reset attribute table. Throws what readLayout throws.
std::unique_ptr<Layout> readLayoutCopy(const Layout &from, QStringView text);

} // namespace padwright
