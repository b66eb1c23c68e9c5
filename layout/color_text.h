#pragma once

#include "cell_attr.h"

#include <QString>

namespace padwright {

// Turns a system colour code into the 0x00BBGGRR colour the system currently uses for it. The
// widget layer installs one that asks the running style; the built-in one knows the usual
// desktop defaults, so that the document works without a display.
using SystemColorResolver = Color (*)(Color code);
void setSystemColorResolver(SystemColorResolver resolver);
Color resolveSystemColor(Color color); // plain colours come back unchanged

// "&H" and six upper-case hex digits of 0x00BBGGRR (blue first); system colours resolved first.
QString colorToHexText(Color color);

// Reads a colour field: characters 3 to 8, prefixed with "$", read as an integer. The first two
// characters are not examined; "''$…'' は整数ではありません" when they are not hex digits.
Color parseColorField(QStringView field);

} // namespace padwright
