// A spreadsheet's clipboard package: any bytes, as a zip archive or as the content.xml of one,
// read as cells stay within a table's counts with one text and one look a cell, and reading
// never goes outside the bytes given (the sanitizers watch).
#include "cell_block_shape.h"
#include "fuzz_support.h"
#include "spreadsheet_package.h"
#include "stored_zip.h"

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
    checkCellBlockShape(block);
    return 0;
}
