// Comma text: any line splits without reaching outside it; fields joined into a line split back
// into the same fields; a row assigned from a line holds its fields, empty ones as " ", each as
// one line (a quoted field's tab or line break a space).
#include "cell_text.h"
#include "comma_text.h"
#include "fuzz_support.h"
#include "grid_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace padwright;
    if (size < 1)
        return 0;
    const int columns = 1 + data[0] % 12;
    const QString text = utf16Text(data + 1, size - 1);

    // The text as a line.
    const QStringList fields = splitCommaText(text);
    FUZZ_CHECK(splitCommaText(joinCommaText(fields)) == fields);
    GridModel grid;
    grid.setColCount(columns);
    grid.setRowText(0, text);
    const QStringList cells = grid.rowCells(0);
    FUZZ_CHECK(cells.size() == columns);
    for (int c = 0; c < columns; ++c) {
        const QString expected =
            c < fields.size()
                ? (fields[c].isEmpty() ? QStringLiteral(" ") : toSingleLineText(fields[c]))
                : QString();
        FUZZ_CHECK(isSingleLineText(cells[c]));
        FUZZ_CHECK(cells[c] == expected);
    }

    // The text as fields, cut at U+0001 (a NUL ends a line, so it cannot be in a field).
    QString withoutNul = text;
    withoutNul.remove(QChar(u'\0'));
    const QStringList pieces = withoutNul.isEmpty() ? QStringList{} : withoutNul.split(QChar(1));
    FUZZ_CHECK(splitCommaText(joinCommaText(pieces)) == pieces);
    return 0;
}
