#pragma once

#include <QString>
#include <QStringView>

namespace padwright {

class GridModel;

// A cell's text where it stands.
struct CellTextAt {
    int col = 0;
    int row = 0;
    QString text;
};

// A key's text is one line: a line break would cut the key file's line in two. These turn the
// breaks (CR LF, CR, LF, VT, FF, NEL, U+2028, U+2029), tabs and NULs of a typed or pasted text
// into single spaces, so a spreadsheet's cells pasted into one key stay readable.
bool isSingleLineText(QStringView text);
QString toSingleLineText(QString text);

// Where toSingleLineText moves position (a cursor in the text): one place back for each CR LF
// before it, which becomes one space.
qsizetype singleLinePosition(QStringView text, qsizetype position);

// Every text of the grid, inside its counts or not, made one line as above (one change).
void makeCellTextsSingleLine(GridModel &grid);

// A text as a text file can hold it: one line, a lone surrogate (half a character, which no
// encoding writes) U+FFFD.
QString toWritableText(QString text);
// Every text of the grid made so (one change).
void makeCellTextsWritable(GridModel &grid);

} // namespace padwright
