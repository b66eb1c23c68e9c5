#pragma once

#include <QString>

namespace padwright {

// Readies the running application for the program's Japanese windows: Qt's own texts (its
// dialogs, context menus, standard buttons) in Japanese, one face for every text
// (useJapaneseFace()), and Qt's own settings file kept out of the user's configuration (the
// program's settings file is its only one). Called once the application exists; again is harmless.
void setUpDesktop();

// At the program's end, once its dialogs are gone: what Qt's dialogs keep of their own (on
// Windows in the registry, which setUpDesktop() cannot keep them out of) is as it was before
// setUpDesktop().
void putBackQtSettings();

// Before the application is made: the window is laid out in pixels, as the files' sizes are, and
// scaled as a whole to the screen's scale (at 150 % a 62-pixel key is 93 pixels, as large as
// the host, which Windows enlarges, shows it). Fractional scales stay fractional, as the
// desktop set them.
void setUpScaling();

// The first part of setUpDesktop(), which needs no fonts: Qt's own texts in Japanese.
void installQtTranslations();

} // namespace padwright
