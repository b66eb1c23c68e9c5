// The integer syntax against a plain reference for decimal texts, and round trips: a value
// written in decimal, or as "$" and its 32-bit pattern, reads back as itself.
#include "error.h"
#include "fuzz_support.h"
#include "integer_syntax.h"

#include <optional>

namespace {

// Decimal texts only: spaces, a sign, digits; nullopt for anything else or out of range.
std::optional<std::optional<long long>> referenceDecimal(const QString &text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt; // not a decimal text
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        if (value > 99999999999LL)
            value = 99999999999LL; // clearly out of range, no overflow
    }
    if (negative)
        value = -value;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::optional<long long>{};
    return std::optional<long long>{value};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace padwright;
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<std::int32_t> value = tryParseInteger(text);
    try {
        const std::int32_t parsed = parseInteger(text);
        FUZZ_CHECK(value && *value == parsed);
    } catch (const Error &error) {
        FUZZ_CHECK(!value);
        // The field quoted whole, or its first 64 characters and "…".
        const QString quoted =
            text.size() <= kMaxQuotedCharacters ? text : text.first(kMaxQuotedCharacters) + u'…';
        FUZZ_CHECK(error.message() == QStringLiteral("''%1'' は整数ではありません").arg(quoted));
    }
    if (const auto reference = referenceDecimal(text)) {
        FUZZ_CHECK(reference->has_value() == value.has_value());
        if (value)
            FUZZ_CHECK(**reference == *value);
    }
    if (value) {
        FUZZ_CHECK(tryParseInteger(integerText(*value)) == value);
        const QString pattern =
            QStringLiteral("$%1").arg(static_cast<std::uint32_t>(*value), 0, 16);
        FUZZ_CHECK(tryParseInteger(pattern) == value);
    }
    return 0;
}
