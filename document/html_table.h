#pragma once

#include "table_edit.h"

#include <QStringView>

namespace padwright {

// The first table of clipboard HTML as cells, read by a scanner of our own: nothing the HTML
// names (a style sheet, an image, a file) is ever opened, nesting costs nothing, and reading
// stops at the rows a table can hold (kMaxLines of each). Texts are what a browser shows: white
// space collapsed, U+00A0 a space, <br> a line break, object characters dropped, spaces and line
// breaks at a cell's ends trimmed. A cell's look is what the HTML gives it (bgcolor and
// background of its row and itself; colour, emphasis and size of its first character, from
// <font color size>, <b>, <strong>, <th> and style); what the HTML does not give is not known.
// An empty block when there is no table.
CellBlock cellsFromHtml(QStringView html);

// The HTML scale's size (1..7, <font size>) nearest to a size in points.
int htmlSizeOfPoints(int points);
// The size in points a program that reads only the HTML scale gives a cell of this size.
int pointsOnHtmlScale(int points);

} // namespace padwright
