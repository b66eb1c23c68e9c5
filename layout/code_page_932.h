#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace padwright {

// Code page 932 ("Windows-31J") exactly as the host application's platform converts it, from the
// platform's published table: every byte is a character (0x80 is U+0080, 0xA0 U+F8F0, 0xFD-0xFF
// U+F8F1-U+F8F3), and whatever decodes from well-formed bytes encodes back to the same bytes,
// except the pairs that share a character with another pair (the NEC and IBM duplicates), which
// encode to the form the platform prefers.

// Never fails. A lead byte whose next byte is not a trail byte (or that ends the bytes) is U+30FB
// on its own, and the next byte is then decoded on its own; a lead and a trail byte that have no
// character between them are U+30FB together.
QString decodeCodePage932(QByteArrayView bytes);

// Appends the bytes of the text; false at the first character code page 932 cannot hold (the
// bytes then end with those of the characters before it). Besides the table, the usual JIS
// variants are written as the platform writes them (U+301C as 81 60, U+00A5 as 5C, ...).
bool encodeCodePage932(QStringView text, QByteArray &bytes);

// Whether code page 932 can hold the character (a code point; lone surrogates never fit).
bool fitsCodePage932(char32_t character);

// The characters of the text that code page 932 cannot hold, each once, in order of appearance.
QList<char32_t> charactersOutsideCodePage932(QStringView text);

} // namespace padwright
