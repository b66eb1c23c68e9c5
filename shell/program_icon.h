#pragma once

#include <QIcon>
#include <QImage>

namespace padwright {

// The program's icon: a small soft-key pad. Painted rather than shipped as a file, so the window,
// the Help page and the desktop entry all come from one drawing.
QImage programIconImage(int size);
QIcon programIcon();

} // namespace padwright
