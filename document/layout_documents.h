#pragma once

#include "layout_document.h"
#include "layouts.h"

#include <QObject>

#include <array>

namespace padwright {

// The process's layouts: the main layout's document, the character table the picker shows, and
// the document of the table's working copy that the edit mode lends the layout grid. The grid
// shows one document at a time; whoever follows it hears currentDocumentChanged.
// All-zero at start; they live for the whole run (the program makes one; tests make their own).
class LayoutDocuments : public QObject {
    Q_OBJECT

public:
    LayoutDocuments();

    LayoutDocument &mainDocument() { return mainDocument_; }
    const LayoutDocument &mainDocument() const { return mainDocument_; }
    LayoutDocument &charTableDocument() { return charTableDocument_; }
    const LayoutDocument &charTableDocument() const { return charTableDocument_; }
    std::array<LayoutDocument *, 2> documents() { return {&mainDocument_, &charTableDocument_}; }

    // The document the layout grid shows.
    LayoutDocument &shownDocument() { return *current_; }
    const LayoutDocument &shownDocument() const { return *current_; }
    bool showsCharTable() const { return current_ == &charTableDocument_; }
    bool isShown(const LayoutDocument &document) const { return current_ == &document; }
    void showDocument(LayoutDocument &shown);

    // The character table as the picker shows it and the settings file keeps it; the edit mode
    // starts its working copy from it and puts the copy back at its end.
    Layout &charTable() { return charTable_; }
    const Layout &charTable() const { return charTable_; }

signals:
    void currentDocumentChanged(padwright::LayoutDocument *document);

private:
    Layout charTable_;
    LayoutDocument mainDocument_;
    LayoutDocument charTableDocument_;
    LayoutDocument *current_ = &mainDocument_;
};

} // namespace padwright
