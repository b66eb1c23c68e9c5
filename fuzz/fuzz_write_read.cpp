// Whatever layout the editor can hold is either refused by the writer, for a text no line can
// carry, or written so that reading the file gives back the same texts, attributes, sizes and
// table properties (the file's bytes included: code page 932 when it holds every character, else
// UTF-8, as the editor asks to write them).
#include "code_page_932.h"
#include "error.h"
#include "fuzz_support.h"
#include "layout_text.h"
#include "layouts.h"
#include "text_file.h"

#include <algorithm>
#include <memory>

namespace {

using namespace padwright;

class Reader {
public:
    Reader(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    int next() { return at_ < size_ ? data_[at_++] : 0; }
    std::int32_t next32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint32_t>(next());
        return static_cast<std::int32_t>(value);
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Characters that matter to the format, picked half of the time.
constexpr char16_t kInteresting[] = {u'"',   u',',   u' ',    u'\t',  u'\n', u'\r', u'\0',
                                     0xD83D, 0xDE00, u'a',    u'縦',  u'¥',  u'〜', 0x3000,
                                     0xFEFF, u';',   u'\x1f', 0x2028, u'ｱ',  u'€'};

QString someText(Reader &in) {
    QString text;
    const int length = in.next() % 6;
    for (int i = 0; i < length; ++i) {
        const int pick = in.next();
        if (pick < 128)
            text += QChar(kInteresting[pick % std::size(kInteresting)]);
        else
            text += QChar(static_cast<char16_t>(in.next() << 8 | in.next()));
    }
    return text;
}

// Pixels whose units (× 13) fit in 32 bits: what reading a length gives.
int somePixels(Reader &in) {
    constexpr std::int32_t kLimit = 2147483647 / kUnitsPerPixel;
    return static_cast<int>(in.next32() % (kLimit + 1));
}

bool cannotBeWritten(const QString &text) {
    if (text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0')))
        return true;
    return !isWellFormed(text);
}

// A text as reading it back from a file in the encoding gives it.
QString asRead(const QString &text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8)
        return text;
    QByteArray bytes;
    FUZZ_CHECK(encodeCodePage932(text, bytes));
    return decodeCodePage932(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Reader in(data, size);
    auto layout = std::make_unique<Layout>();
    TableProps &props = layout->props;
    GridModel &grid = layout->grid;
    props.rowCount = in.next() % (kMaxLayoutCount + 1);
    props.colCount = in.next() % (kMaxLayoutCount + 3) - 2;
    props.rowHeightUnits = in.next32();
    props.colWidthUnits = in.next32();
    props.fontSize = in.next32();
    props.bold = in.next() & 1;
    grid.setRowCount(props.rowCount);
    grid.setColCount(props.colCount);
    grid.setDefaultRowHeight(unitsToPixels(props.rowHeightUnits));
    grid.setDefaultColWidth(unitsToPixels(props.colWidthUnits));
    fillResetArea(layout->attrs, CellAttr{kBlack, kWhite, props.fontSize, props.bold});

    while (!in.done()) {
        // The cells of the table and one line past each edge, as far as the attributes reach.
        const int col = in.next() % std::min(grid.colCount() + 2, kAttrTableSize);
        const int row = in.next() % std::min(grid.rowCount() + 2, kAttrTableSize);
        CellAttr &attr = layout->attrs[static_cast<size_t>(col)][static_cast<size_t>(row)];
        switch (in.next() % 7) {
        case 0:
            grid.setCell(col, row, someText(in));
            break;
        case 1:
            attr.fontColor = in.next32() & 0xFFFFFF;
            break;
        case 2:
            attr.backColor = in.next32() & 0xFFFFFF;
            break;
        case 3:
            attr.fontSize = in.next32();
            break;
        case 4:
            attr.bold = !attr.bold;
            break;
        case 5:
            if (row < grid.rowCount())
                grid.setRowHeight(row, somePixels(in));
            break;
        default:
            if (col < grid.colCount())
                grid.setColWidth(col, somePixels(in));
            break;
        }
    }

    // The cells the text carries: the header's rows, the grid's columns.
    bool unwritable = false;
    for (int r = 0; r < props.rowCount; ++r)
        for (int c = 0; c < grid.colCount(); ++c)
            unwritable = unwritable || cannotBeWritten(grid.cell(c, r));

    QStringList lines;
    try {
        writeLayout(grid, props, layout->attrs, lines);
    } catch (const Error &) {
        FUZZ_CHECK(unwritable);
        FUZZ_CHECK(lines.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!unwritable);

    const TextEncoding encoding = encodingFor(lines);
    const QByteArray bytes = encodeTextLines(lines, encoding);
    auto back = std::make_unique<Layout>();
    readLayout(back->grid, back->props, back->attrs, splitTextLines(decodeText(bytes)));

    FUZZ_CHECK(back->props == props);
    FUZZ_CHECK(back->grid.rowCount() == grid.rowCount());
    FUZZ_CHECK(back->grid.colCount() == grid.colCount());
    for (int r = 0; r < grid.rowCount(); ++r)
        FUZZ_CHECK(back->grid.rowHeight(r) == grid.rowHeight(r));
    for (int c = 0; c < grid.colCount(); ++c)
        FUZZ_CHECK(back->grid.colWidth(c) == grid.colWidth(c));
    for (int r = 0; r < props.rowCount; ++r) {
        for (int c = 0; c < std::max(props.colCount, 0); ++c) {
            FUZZ_CHECK(back->grid.cell(c, r) == asRead(grid.cell(c, r), encoding));
            FUZZ_CHECK(back->attrs[static_cast<size_t>(c)][static_cast<size_t>(r)] ==
                       layout->attrs[static_cast<size_t>(c)][static_cast<size_t>(r)]);
        }
    }
    return 0;
}
