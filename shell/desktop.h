#pragma once

#include <QString>

namespace padwright {

// Readies the running application for the program's Japanese windows: Qt's own texts (its
// dialogs, context menus, standard buttons) in Japanese, one face for every text
// (useJapaneseFace()), and Qt's own settings file kept out of the user's configuration (the
// program's settings file is its only one). Called once the application exists; again is harmless.
void setUpDesktop();

// The first part of setUpDesktop(), which needs no fonts: Qt's own texts in Japanese.
void installQtTranslations();

} // namespace padwright
