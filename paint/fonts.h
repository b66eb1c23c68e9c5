#pragma once

#include <QFont>
#include <QString>

namespace padwright {

// A control font "N pixels high": the line height is N pixels (ascent plus descent of the face
// the system actually uses, Tahoma or its stand-in), not the em size.
QFont fontOfHeight(const QString &family, int height);

// The font of the layout grid: the face cells are drawn in, and the size of a cell whose layout
// sets none. The picture tool and the checks use it too, so they see what the editor shows.
QFont layoutGridFont();

// The face every text of the program is shown in, whatever the desktop's language: Japanese
// glyphs and Latin ones from one family, so texts fit where they are placed under any locale.
QString japaneseFace();

// Maps the face the program's windows ask for (Tahoma), and the application's font, to
// japaneseFace() when it is installed. Needs the application to exist.
void useJapaneseFace();

} // namespace padwright
