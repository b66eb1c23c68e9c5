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

} // namespace padwright
