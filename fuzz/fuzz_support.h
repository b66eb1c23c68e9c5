#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A property that does not hold is a finding: say which, then stop like a crash would.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Arbitrary bytes as UTF-16 text (pairs of bytes, little-endian).
inline QString utf16Text(const std::uint8_t *data, std::size_t size) {
    return QString(reinterpret_cast<const QChar *>(data), static_cast<qsizetype>(size / 2));
}

// Whether every surrogate in the text is paired (such texts survive encoding).
inline bool isWellFormed(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (ch.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}
