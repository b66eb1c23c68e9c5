#pragma once

#include "layout_document.h"
#include "layouts.h"

#include <QUndoGroup>

namespace padwright {

// The process's two layouts, the documents the layout grid shows, and the attribute undo copy.
// The grid shows one document at a time: the main layout's, or, while the edit mode lends it
// the grid, the character table's working copy (the picker keeps showing the table itself, with
// a selection of its own); the shown document's undo stack is the group's active one.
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
    Layout charTable;
    Layout charTableCopy; // the character table as the edit mode edits it
    LayoutDocument mainDocument{mainLayout};
    LayoutDocument charTableDocument{charTableCopy};
    QUndoGroup undoGroup;
    LayoutDocument *current = &mainDocument;
};

} // namespace padwright
