#include "color_text.h"

#include "integer_syntax.h"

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
    currentResolver = resolver ? resolver : &defaultSystemColor;
}

Color resolveSystemColor(Color color) {
    return isSystemColor(color) ? currentResolver(color) : color;
}

QString ColorToHexText(Color color) {
    const auto bits = static_cast<std::uint32_t>(resolveSystemColor(color)) & 0xFFFFFFu;
    return QStringLiteral("&H") + QStringLiteral("%1").arg(bits, 6, 16, QLatin1Char('0')).toUpper();
}

Color parseColorField(QStringView field) {
    // "$" and characters 3 to 8, built on the stack: reading a key file does this for every
    // colour entry.
    char16_t text[7] = {u'$'};
    qsizetype length = 1;
    for (qsizetype i = 2; i < field.size() && i < 8; ++i)
        text[length++] = field[i].unicode();
    return parseInteger(QStringView(text, length));
}

} // namespace padwright
