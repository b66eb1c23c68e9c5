#include "layout_models.h"

namespace padwright {

LayoutModels::LayoutModels() = default;

void LayoutModels::showDocument(LayoutDocument &shown) {
    if (current_ == &shown)
        return;
    current_ = &shown;
    emit currentDocumentChanged(current_);
}

} // namespace padwright
