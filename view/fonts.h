#pragma once

#include <QFont>
#include <QString>

namespace padwright {

// A control font "N pixels high": the line height is N pixels (ascent plus descent of the face
// the system actually uses, Tahoma or its stand-in), not the em size.
QFont fontOfHeight(const QString &family, int height);

} // namespace padwright
