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

// The process's two layouts and the main layout's attribute undo copy. All-zero at start; they
// live for the whole run (the program makes one; tests make their own).
struct LayoutModels {
    Layout mainLayout;
    CellAttrTable attrUndoSnapshot{};
    Layout charTable;
};

} // namespace padwright
