/*
 * Switches which document the grid shows, signalling only when it really becomes another one.
 */
#include "layout_documents.h"

namespace padwright {

LayoutDocuments::LayoutDocuments() = default;

void LayoutDocuments::showDocument(LayoutDocument &shown) {
    if (current_ == &shown)
        return;
    current_ = &shown;
    emit currentDocumentChanged(current_);
}

} // namespace padwright
