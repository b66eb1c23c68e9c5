// A spreadsheet's clipboard package: any bytes, as a zip archive or as the content.xml of one,
// read as cells stay within a table's counts with one text and one look a cell, and reading
// never goes outside the bytes given (the sanitizers watch).
#include "fuzz_support.h"
#include "spreadsheet_package.h"

#include <zlib.h>

namespace {

void put(QByteArray &out, quint32 value, int width) {
    for (int i = 0; i < width; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A zip of stored members, for inputs that are a member's text.
QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>> &members) {
    QByteArray zip;
    QByteArray directory;
    for (const auto &[name, bytes] : members) {
        const quint32 crc =
            crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
        const auto offset = quint32(zip.size());
        for (quint32 field : {0x04034b50u, 20u, 0u, 0u, 0u, 0u})
            put(zip, field, field > 0xFFFF ? 4 : 2);
        put(zip, crc, 4);
        put(zip, quint32(bytes.size()), 4);
        put(zip, quint32(bytes.size()), 4);
        put(zip, quint32(name.size()), 2);
        put(zip, 0, 2);
        zip += name + bytes;
        put(directory, 0x02014b50, 4);
        for (int i = 0; i < 4; ++i)
            put(directory, i < 2 ? 20 : 0, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, quint32(bytes.size()), 4);
        put(directory, quint32(bytes.size()), 4);
        put(directory, quint32(name.size()), 2);
        for (int i = 0; i < 4; ++i)
            put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, offset, 4);
        directory += name;
    }
    const auto start = quint32(zip.size());
    zip += directory;
    put(zip, 0x06054b50, 4);
    put(zip, 0, 4);
    put(zip, quint32(members.size()), 2);
    put(zip, quint32(members.size()), 2);
    put(zip, quint32(directory.size()), 4);
    put(zip, start, 4);
    put(zip, 0, 2);
    return zip;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace padwright;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray package =
        bytes.startsWith("PK")
            ? bytes
            : storedZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                         {"content.xml", bytes}});
    const CellBlock block = cellsFromSpreadsheetPackage(package);
    if (block.isEmpty())
        return 0;
    FUZZ_CHECK(block.cols >= 1 && block.cols <= kMaxLines);
    FUZZ_CHECK(block.rows >= 1 && block.rows <= kMaxLines);
    const auto cells = static_cast<std::size_t>(block.cols * block.rows);
    FUZZ_CHECK(block.texts.size() == cells && block.attrs.size() == cells &&
               block.known.size() == cells);
    return 0;
}
