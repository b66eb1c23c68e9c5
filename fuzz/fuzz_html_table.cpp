// Clipboard HTML: any bytes read as a table stay within a table's counts, with one text and one
// look a cell; texts are trimmed and hold no object characters; and what is read, written as our
// HTML and read again, gives the same texts (white space as HTML folds it).
#include "cell_block_shape.h"
#include "cell_clipboard.h"
#include "fuzz_support.h"
#include "html_table.h"

#include <QStringList>

namespace {

// A text as HTML shows it: each line's runs of spaces one, no spaces at a line's ends.
QString folded(const QString &text) {
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = line.simplified();
    return lines.join(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace padwright;
    const QString html =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const CellBlock block = cellsFromHtml(html);
    if (block.isEmpty())
        return 0;
    checkCellBlockShape(block);
    const auto cells = static_cast<std::size_t>(block.cols * block.rows);
    for (const QString &text : block.texts) {
        FUZZ_CHECK(!text.contains(QChar(0xFFFC)));
        FUZZ_CHECK(!text.startsWith(u' ') && !text.endsWith(u' '));
        FUZZ_CHECK(!text.startsWith(u'\n') && !text.endsWith(u'\n'));
    }

    const CellBlock again = cellsFromHtml(cellsToHtml(block));
    FUZZ_CHECK(again.cols == block.cols && again.rows == block.rows);
    for (std::size_t i = 0; i < cells; ++i)
        FUZZ_CHECK(folded(again.texts[i]) == folded(block.texts[i]));
    return 0;
}
