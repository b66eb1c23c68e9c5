/*
 * Parses in two passes: a short loop settles plain numbers of up to nine digits, and whatever it
 * can't finish is read again from the start by the full path for blanks, sign and hex prefix. Both
 * accumulate in unsigned types and convert to 32 bits at the end. parseInteger only turns an empty
 * result into an exception.
 */
#include "integer_syntax.h"

#include "error.h"

namespace padwright {

namespace {

int hexDigitValue(QChar ch) {
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> tryParseInteger(QStringView text) {
    const qsizetype n = text.size();
    // Most fields of a key file are a few plain digits: no sign, no blank, no overflow possible.
    if (n > 0 && n <= 9) {
        std::uint32_t value = 0;
        qsizetype i = 0;
        for (; i < n; ++i) {
            // Characters below '0' wrap round to a huge unsigned value, so one comparison rejects
            // both sides of the digit range.
            const unsigned digit = unsigned(text[i].unicode()) - u'0';
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        if (i == n)
            return static_cast<std::int32_t>(value);
    }
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }

    // A blank text, a lone sign or a bare prefix such as "$" ends here.
    if (i == n)
        return std::nullopt;

    std::uint64_t value = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int digit = hexDigitValue(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Checking after each digit keeps the 64-bit value from overflowing, however long the
            // text is.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // A hex value is a 32-bit pattern; a sign in front negates that pattern.
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        // "-$1" becomes 0xFFFFFFFF and so returns -1.
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        // One above the positive maximum is let through for -2147483648; without a minus the check
        // below rejects it.
        if (value > 2147483648ull)
            return std::nullopt;
    }
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    if (value > 2147483647ull)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t parseInteger(QStringView text) {
    if (const auto value = tryParseInteger(text))
        return *value;
    throw notAnIntegerError(text);
}

} // namespace padwright
