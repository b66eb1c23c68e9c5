/*
 * Turns UTF-8 bytes written to a Qt device into UTF-16, then passes them to a console handle or,
 * encoded again, to the C stream. The constructor settles the route and the code page once, and
 * each write follows them. A failed write sets a flag that no later write clears.
 */
#include "console_output.h"

#include <QByteArray>
#include <QString>

#include <io.h>
#include <windows.h>

namespace padwright {

ConsoleOutput::ConsoleOutput(FILE *stream)
    : stream_(stream), handle_(reinterpret_cast<void *>(_get_osfhandle(_fileno(stream)))) {
    DWORD mode = 0;
    // GetConsoleMode succeeds for a console handle alone, so its result is the test and the mode
    // goes unused.
    console_ = GetConsoleMode(static_cast<HANDLE>(handle_), &mode) != 0;
    const UINT consoleCodePage = GetConsoleOutputCP();
    codePage_ = consoleCodePage != 0 ? consoleCodePage : GetACP();
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 ConsoleOutput::writeData(const char *data, qint64 size) {
    // A character cut between two writes is decoded whole with the next.
    const QString text = decoder_.decode(QByteArrayView(data, size));
    // The bytes held just the start of a character: the decoder keeps them, so they count as
    // taken.
    if (text.isEmpty())
        return size;
    if (console_) {
        const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
        DWORD left = DWORD(text.size());
        // WriteConsoleW may take fewer units than offered. Zero written counts as failure, or this
        // loop would never end.
        while (left > 0) {
            DWORD written = 0;
            if (!WriteConsoleW(static_cast<HANDLE>(handle_), wide, left, &written, nullptr) ||
                written == 0) {
                failed_ = true;
                return -1;
            }
            wide += written;
            left -= written;
        }
        return size;
    }
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = int(text.size());
    const int bytes = WideCharToMultiByte(codePage_, 0, wide, length, nullptr, 0, nullptr, nullptr);
    QByteArray encoded(bytes, Qt::Uninitialized);
    WideCharToMultiByte(codePage_, 0, wide, length, encoded.data(), bytes, nullptr, nullptr);
    if (std::fwrite(encoded.constData(), 1, size_t(encoded.size()), stream_) !=
        size_t(encoded.size())) {
        failed_ = true;
        return -1;
    }
    return size;
}

} // namespace padwright
