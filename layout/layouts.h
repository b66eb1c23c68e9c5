#pragma once

#include "cell_attr.h"
#include "grid_model.h"
#include "layout_history.h"

namespace padwright {

// The three pieces of one layout, always handed on together.
struct Layout {
    GridModel grid;
    TableProps props{};
    CellAttrTable attrs{};
};

// The process's two layouts, the main layout's attribute undo copy and the history of what the
// main layout grid shows (the character table's own while the edit mode lends it the grid).
// All-zero at start; they live for the whole run (the program makes one; tests make their own).
struct LayoutModels {
    Layout mainLayout;
    CellAttrTable attrUndoSnapshot{};
    Layout charTable;
    LayoutHistory history{mainLayout};
};

} // namespace padwright
