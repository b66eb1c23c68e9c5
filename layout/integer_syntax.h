#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace padwright {

// Integers as the layout text and every number box take them: optional spaces, an optional sign,
// then decimal digits (32-bit signed range) or "$", "x", "X", "0x", "0X" and hex digits (any
// 32-bit pattern). Nothing may follow.
std::optional<std::int32_t> tryParseInteger(QStringView text);

// Same, throwing "''%s'' は整数ではありません" with the text when it is not an integer.
std::int32_t parseInteger(QStringView text);

// Decimal, "-" for negatives, no plus sign or leading zeros.
inline QString integerText(std::int32_t value) {
    return QString::number(value);
}

} // namespace padwright
