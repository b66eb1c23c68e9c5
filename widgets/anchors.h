#pragma once

#include <Qt>

class QWidget;

namespace padwright {

// Keeps a child's distances to the given edges of its parent as the parent is resized, as the
// child has them when this is called (so call it with both at their design sizes).
void anchorToParent(QWidget *child, Qt::Edges edges);

} // namespace padwright
