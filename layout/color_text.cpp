/*
 * Converts colours between the stored number, which may be a system colour code, and their text in
 * a layout. Writing goes through the installed resolver, a pointer shared by the whole program, so
 * the text holds the colour in use at that moment and no longer the code. Reading takes a quick
 * path for hex digits and leaves other input to the integer parser, which supplies the error.
 */
#include "color_text.h"

#include "integer_syntax.h"

#include <algorithm>

namespace padwright {

namespace {

Color defaultSystemColor(Color code) {
    switch (code & 0xFF) {
    case 5: // window
        return 0xFFFFFF;
    case 8: // window text
        return 0x000000;
    case 13: // highlight
        return 0xFF9933;
    case 14: // highlight text
        return 0xFFFFFF;
    case 15: // button face
        return 0xF0F0F0;
    default:
        return 0x000000;
    }
}

SystemColorResolver currentResolver = &defaultSystemColor;

} // namespace

void setSystemColorResolver(SystemColorResolver resolver) {
    // Null brings back the built-in colours, so the pointer can be called without a check.
    currentResolver = resolver ? resolver : &defaultSystemColor;
}

Color resolveSystemColor(Color color) {
    return isSystemColor(color) ? currentResolver(color) : color;
}

QString colorToHexText(Color color) {
    // The mask keeps the result to six digits whatever the resolver returns.
    const auto bits = static_cast<std::uint32_t>(resolveSystemColor(color)) & 0xFFFFFFu;
    return QStringLiteral("&H") + QStringLiteral("%1").arg(bits, 6, 16, QLatin1Char('0')).toUpper();
}

Color parseColorField(QStringView field) {
    // The common case, "&HRRGGBB", straight from its hex digits.
    const qsizetype last = std::min<qsizetype>(field.size(), 8);
    // A field of two characters or fewer has no digits to read and goes to the parser as a bare
    // "$".
    if (last > 2) {
        std::uint32_t value = 0;
        qsizetype i = 2;
        for (; i < last; ++i) {
            const char16_t u = field[i].unicode();
            const int digit = u >= u'0' && u <= u'9'   ? u - u'0'
                              : u >= u'A' && u <= u'F' ? u - u'A' + 10
                              : u >= u'a' && u <= u'f' ? u - u'a' + 10
                                                       : -1;
            if (digit < 0)
                break;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // At most six digits were read, so the value cannot exceed 0xFFFFFF or turn negative:
        // "&HFF9933" gives 0xFF9933.
        if (i == last)
            return static_cast<Color>(value);
    }
    // Anything else as the integer syntax reads "$" and characters 3 to 8, with its message.
    char16_t text[7] = {u'$'};
    qsizetype length = 1;
    for (qsizetype i = 2; i < field.size() && i < 8; ++i)
        text[length++] = field[i].unicode();
    return parseInteger(QStringView(text, length));
}

} // namespace padwright
