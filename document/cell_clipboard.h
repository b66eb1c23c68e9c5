#pragma once

#include "html_table.h"
#include "layouts.h"
#include "table_edit.h"

#include <QByteArray>
#include <QString>

class QMimeData;

namespace padwright {

// Cells on the clipboard, in three forms: our own (texts and every attribute, exact, between
// editors), tab-separated text (for any program) and an HTML table whose cells carry their
// colours, emphasis and size (for spreadsheets and word processors).
inline constexpr char kCellsMimeType[] = "application/x-padwright-cells";

QMimeData *cellsToMimeData(const CellBlock &block);
// The cells the data holds, from the best form it has: ours, then a spreadsheet's package, then
// HTML, then plain text. At most
// kMaxLines rows and columns are taken; an empty block when there is nothing to paste.
CellBlock cellsFromMimeData(const QMimeData &data);

// What a paste into a one-line text box gives: one copied cell's text exactly (no quotes, no
// line break from the clipboard's last line), else the plain text without its one final line
// break.
QString textForTextBox(const QMimeData &data);

QByteArray cellsToOwnForm(const CellBlock &block);
CellBlock cellsFromOwnForm(const QByteArray &bytes); // empty when it does not read

// Rows by line feed, cells by tab; a field with a tab, a line break or a double quote is quoted
// with its quotes doubled, as spreadsheets write it.
QString cellsToTsv(const CellBlock &block);
CellBlock cellsFromTsv(QStringView text);

QString cellsToHtml(const CellBlock &block);

// A spreadsheet that took cells from our HTML knows only the HTML scale's sizes, and gives them
// back so: a cell of a block from another program whose size is the one the target cell's own
// size becomes on that scale keeps the target cell's own size when pasted at (col, row). A
// round trip through such a program brings back the sizes it did not change.
void keepSizesRoundedOnTheWay(CellBlock &block, const Layout &layout, int col, int row);

} // namespace padwright
