#pragma once

#include <QString>

namespace padwright {

// The face every text of the program is shown in, whatever the desktop's language: Japanese
// glyphs and Latin ones from one family, so texts fit where they are placed under any locale.
QString japaneseFace();

// Readies the running application for the program's Japanese windows: Qt's own texts (its
// dialogs, context menus, standard buttons) in Japanese, the faces the program asks for mapped
// to japaneseFace(), and Qt's own settings file kept out of the user's configuration (the
// program's settings file is its only one). Called once the application exists; again is harmless.
void setUpDesktop();

} // namespace padwright
