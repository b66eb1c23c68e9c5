#pragma once

#include "layout_document.h"
#include "layouts.h"

#include <QUndoGroup>

namespace padwright {

// The process's two layouts and their documents, and the main layout's attribute undo copy.
// The layout grid shows one document at a time: the main layout's, or the character table's
// while the edit mode lends it the grid; its undo stack is the group's active one.
// All-zero at start; they live for the whole run (the program makes one; tests make their own).
struct LayoutModels {
    LayoutModels() {
        undoGroup.addStack(mainDocument.undoStack());
        undoGroup.addStack(charTableDocument.undoStack());
        undoGroup.setActiveStack(mainDocument.undoStack());
    }
    LayoutModels(const LayoutModels &) = delete;
    LayoutModels &operator=(const LayoutModels &) = delete;

    // The document the layout grid shows.
    LayoutDocument &document() { return *current; }
    const LayoutDocument &document() const { return *current; }
    void showDocument(LayoutDocument &shown) {
        current = &shown;
        undoGroup.setActiveStack(shown.undoStack());
    }

    Layout mainLayout;
    CellAttrTable attrUndoSnapshot{};
    Layout charTable;
    LayoutDocument mainDocument{mainLayout};
    // While the edit mode lends it the grid, the character table is edited in the main layout's
    // place, with a history of its own.
    LayoutDocument charTableDocument{mainLayout};
    QUndoGroup undoGroup;
    LayoutDocument *current = &mainDocument;
};

} // namespace padwright
