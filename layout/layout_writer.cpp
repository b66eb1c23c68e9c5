/*
 * Turns a layout into the lines readLayout takes back, and finds the cell texts that would not
 * survive the trip. The lines run from two headers through one line per row of cells to six
 * attribute sections, in which fixed comment lines alternate with entries. An entry is written
 * only where a value differs from what the reader fills in by itself: black, white, and the size
 * and emphasis of the headers. Cell lines follow the row count of the properties, while attribute
 * entries follow the extent of the grid.
 */
#include "layout_text.h"

#include "code_page_932.h"
#include "color_text.h"
#include "comma_text.h"
#include "error.h"
#include "integer_syntax.h"
#include "layout_tables.h"

#include <algorithm>

namespace padwright {

namespace {

// Both words must stay equal to the reader's. In an entry it takes this one alone as bold and any
// other text as not bold.
constexpr QStringView kBoldWord = u"ボールド";
constexpr QStringView kRegularWord = u"レギュラー";

// Builds one entry line in place: the writer makes tens of thousands of them, and formatting
// through temporary strings would cost several times the encoding of the whole text.
class EntryLine {
public:
    // Digits come out lowest first and are put in reverse: 205 is collected as 5, 0, 2. Ten digits
    // are the most a 32-bit value needs.
    EntryLine &number(std::int32_t value) {
        char16_t digits[11];
        int n = 0;
        auto magnitude = static_cast<std::uint32_t>(value);
        if (value < 0) {
            put(u'-');
            // Negating in unsigned arithmetic also holds for the lowest value, -2147483648, whose
            // magnitude does not fit a signed 32-bit integer.
            magnitude = 0u - magnitude;
        }
        // The body runs once even for zero, which gives "0" instead of an empty field.
        do {
            digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (n > 0)
            put(digits[--n]);
        return *this;
    }
    EntryLine &comma() { return put(u','); }
    EntryLine &color(Color value) {
        // Same text as colorToHexText, without its temporaries.
        static constexpr char16_t kHex[] = u"0123456789ABCDEF";
        // Only the low 24 bits are written, as six digits with leading zeros kept: 0x0000FF gives
        // &H0000FF.
        const auto bits = static_cast<std::uint32_t>(resolveSystemColor(value));
        put(u'&').put(u'H');
        for (int shift = 20; shift >= 0; shift -= 4)
            put(kHex[(bits >> shift) & 0xF]);
        return *this;
    }
    EntryLine &text(QStringView value) {
        for (const QChar ch : value)
            put(ch.unicode());
        return *this;
    }
    QString str() const { return QString(reinterpret_cast<const QChar *>(buffer_), size_); }

private:
    EntryLine &put(char16_t ch) {
        buffer_[size_++] = ch;
        return *this;
    }
    // put does not check the bounds, so each line built here must fit. The longest is three
    // numbers of 11 characters with two commas, 35 in all; a longer word or a fourth field needs
    // this counted again.
    char16_t buffer_[48];
    int size_ = 0;
};

QString colorEntry(int col, int row, Color color) {
    return EntryLine().number(col).comma().number(row).comma().color(color).str();
}

QString numberEntry(int col, int row, std::int32_t value) {
    return EntryLine().number(col).comma().number(row).comma().number(value).str();
}

QString wordEntry(int col, int row, QStringView word) {
    return EntryLine().number(col).comma().number(row).comma().text(word).str();
}

QString sizeLine(int number, std::int32_t units) {
    return EntryLine().number(number).comma().number(units).str();
}

// Calls f(col, row, attr) for every cell of the grid's extent, column by column, with 1-based
// numbers. Cells beyond the attribute table have no attributes and are left out.
template <typename F> void forEachCell(const GridModel &grid, const CellAttrTable &attrs, F f) {
    for (int c = 1; c <= grid.colCount() && c <= kAttrTableSize; ++c)
        for (int r = 1; r <= grid.rowCount() && r <= kAttrTableSize; ++r)
            f(c, r, attrs[static_cast<size_t>(c - 1)][static_cast<size_t>(r - 1)]);
}

} // namespace

namespace {

// The first character of a text that a line of layout text cannot carry: a line break or NUL
// cuts the line, half a surrogate pair is no character of any file. False when there is none.
bool findUnwritable(const QString &text, char16_t &found) {
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = p + text.size();
    for (; p != end; ++p) {
        const char16_t ch = *p;
        // Nearly every character leaves here. Control characters up to 0x0D, such as a tab, go
        // through the tests below and pass unless they are one of the three named.
        if (ch > 0x0D && !QChar::isSurrogate(ch))
            continue;
        if (ch == u'\0' || ch == u'\r' || ch == u'\n') {
            found = ch;
            return true;
        }
        if (QChar::isHighSurrogate(ch) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            // Steps over the low half as well; otherwise the next round would take it for a lone
            // surrogate.
            ++p;
            continue;
        }
        // Reached by a high half with no low half after it, or a low half with no high half before
        // it.
        if (QChar::isSurrogate(ch)) {
            found = ch;
            return true;
        }
    }
    return false;
}

void checkRowWritable(const QStringList &cells, int row) {
    for (qsizetype c = 0; c < cells.size(); ++c)
        if (char16_t ch = 0; findUnwritable(cells[c], ch))
            throw unwritableCellTextError(static_cast<int>(c), row, ch);
}

} // namespace

void checkCellTextsWritable(const GridModel &grid, const TableProps &props) {
    for (int r = 0; r < props.rowCount; ++r)
        checkRowWritable(grid.rowCells(r), r);
}

void writeLayout(const GridModel &grid, const TableProps &props, const CellAttrTable &attrs,
                 QStringList &lines) {
    // The caller's list may already hold lines, so a failure has to cut back to this length and
    // not to zero.
    const qsizetype firstLine = lines.size();
    // Room for every line up front: a full table has tens of thousands of entries.
    qsizetype entries = 0;
    forEachCell(grid, attrs, [&](int, int, const CellAttr &a) {
        entries += (a.fontColor != kBlack) + (a.backColor != kWhite) +
                   (a.fontSize != props.fontSize) + (a.bold != props.bold);
    });
    lines.reserve(lines.size() + 2 + std::max(props.rowCount, 0) + 34 + entries + grid.rowCount() +
                  grid.colCount());

    QString rowHeader = QStringLiteral("縦,") + integerText(props.rowCount) + u',' +
                        integerText(props.rowHeightUnits) + u',' + integerText(props.fontSize);
    if (props.bold)
        rowHeader += QStringLiteral(",ボールド");
    lines.append(rowHeader);
    // The font size stands in both headers, and the reader keeps the one from this line.
    lines.append(QStringLiteral("横,") + integerText(props.colCount) + u',' +
                 integerText(props.colWidthUnits) + u',' + integerText(props.fontSize));

    for (std::int32_t k = 0; k < props.rowCount; ++k) {
        const QStringList cells = grid.rowCells(k);
        try {
            checkRowWritable(cells, k);
        } catch (const Error &) {
            // If the third row fails, two headers and two cell lines are already in the list and
            // are taken off again.
            lines.resize(firstLine); // nothing of a layout that cannot be written
            throw;
        }
        lines.append(joinCommaText(cells));
    }

    // The section keyword is among these lines, and the reader stays in that section until the
    // next keyword, so the entries must follow directly.
    lines.append(defaultLayoutLines(8, 23));
    forEachCell(grid, attrs, [&](int c, int r, const CellAttr &a) {
        if (a.fontColor != kBlack)
            lines.append(colorEntry(c, r, a.fontColor));
    });

    lines.append(defaultLayoutLines(24, 26));
    forEachCell(grid, attrs, [&](int c, int r, const CellAttr &a) {
        if (a.backColor != kWhite)
            lines.append(colorEntry(c, r, a.backColor));
    });

    lines.append(defaultLayoutLines(29, 31));
    forEachCell(grid, attrs, [&](int c, int r, const CellAttr &a) {
        if (a.fontSize != props.fontSize)
            lines.append(numberEntry(c, r, a.fontSize));
    });

    lines.append(defaultLayoutLines(33, 35));
    for (int r = 1; r <= grid.rowCount(); ++r) {
        // Heights are compared in the units of the text, not in pixels, because the header gives
        // the default in units.
        const std::int32_t units = pixelsToUnits(grid.rowHeight(r - 1));
        if (units != props.rowHeightUnits)
            lines.append(sizeLine(r, units));
    }

    lines.append(defaultLayoutLines(36, 38));
    for (int c = 1; c <= grid.colCount(); ++c) {
        const std::int32_t units = pixelsToUnits(grid.colWidth(c - 1));
        if (units != props.colWidthUnits)
            lines.append(sizeLine(c, units));
    }

    lines.append(defaultLayoutLines(39, 41));
    forEachCell(grid, attrs, [&](int c, int r, const CellAttr &a) {
        // In a bold layout it is the cells that are not bold that need an entry, hence the second
        // word.
        if (a.bold != props.bold)
            lines.append(wordEntry(c, r, a.bold ? kBoldWord : kRegularWord));
    });
}

QList<CharacterOutsideCodePage932> charactersOutsideCodePage932(const GridModel &grid,
                                                                const TableProps &props) {
    QList<CharacterOutsideCodePage932> found;
    for (int r = 0; r < props.rowCount; ++r) {
        for (int c = 0; c < grid.colCount(); ++c) {
            for (const char32_t ch : charactersOutsideCodePage932(grid.cell(c, r))) {
                // New characters go to the end, which keeps the order of first cells. One found at
                // column 2 of row 0 and column 0 of row 1 gives a single item with both points.
                auto known = std::find_if(found.begin(), found.end(),
                                          [ch](const auto &f) { return f.character == ch; });
                if (known == found.end())
                    found.append({ch, {QPoint(c, r)}});
                else
                    known->cells.append(QPoint(c, r));
            }
        }
    }
    return found;
}

} // namespace padwright
