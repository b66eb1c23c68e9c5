// The undo history under any sequence of changes, commits, undos and redos: every undo and redo
// lands exactly on a state the layout had at a commit, and nothing reaches outside the tables.
#include "fuzz_support.h"
#include "layout_content.h"
#include "layout_history.h"
#include "layouts.h"
#include "table_edit.h"

#include <memory>
#include <vector>

namespace {

using namespace padwright;

constexpr int kMaxCommits = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    auto layout = std::make_unique<Layout>();
    LayoutHistory history(*layout);
    std::vector<LayoutContent> states; // the layout at each step, the first before any
    states.emplace_back(*layout);
    std::size_t current = 0;
    int commits = 0;

    // A commit of the history, checked against what it must have done.
    const auto commit = [&] {
        if (history.commit()) {
            states.erase(states.begin() + static_cast<std::ptrdiff_t>(current) + 1, states.end());
            states.emplace_back(*layout);
            ++current;
            ++commits;
        } else {
            FUZZ_CHECK(states[current].matches(*layout));
        }
        FUZZ_CHECK(history.undoCount() == static_cast<int>(current));
        FUZZ_CHECK(history.redoCount() == static_cast<int>(states.size() - current - 1));
    };

    ByteReader in(data, size);
    while (!in.done() && commits < kMaxCommits) {
        GridModel &grid = layout->grid;
        switch (in.next() % 14) {
        case 0: { // a text, inside the counts or beyond them
            const int col = in.next() % 12;
            const int row = in.next() % 12;
            QString text;
            for (int n = in.next() % 4; n > 0; --n)
                text += QChar(u'a' + in.next() % 4);
            grid.setCell(col, row, text);
            break;
        }
        case 1: { // one field of one cell, anywhere in the attribute table
            CellAttr &attr = layout->attrs[static_cast<size_t>(in.next() % kAttrTableSize)]
                                          [static_cast<size_t>(in.next() % kAttrTableSize)];
            const int value = in.next() - 128;
            switch (in.next() % 4) {
            case 0:
                attr.fontColor = value;
                break;
            case 1:
                attr.backColor = value;
                break;
            case 2:
                attr.fontSize = value;
                break;
            default:
                attr.bold = value & 1;
                break;
            }
            break;
        }
        case 2: { // a field of every cell
            const int value = in.next();
            for (auto &column : layout->attrs)
                for (CellAttr &attr : column)
                    attr.backColor = value;
            break;
        }
        case 11: { // a few texts as one change, equal ones among them
            std::vector<GridModel::CellText> cells;
            for (int n = in.next() % 4; n > 0; --n) {
                QString text;
                for (int k = in.next() % 3; k > 0; --k)
                    text += QChar(u'a' + in.next() % 3);
                cells.push_back({GridModel::cellKey(in.next() % 12, in.next() % 12), text});
            }
            grid.setCellTexts(cells);
            break;
        }
        case 12: { // a row from its comma text
            const int row = in.next() % 12;
            const QString fields[] = {QString(), QStringLiteral("a"), QStringLiteral("a,,b"),
                                      QStringLiteral(",c")};
            grid.setRowText(row, fields[in.next() % 4]);
            break;
        }
        case 13: { // every text moved at once
            const Axis axis = in.next() % 2 ? Axis::Rows : Axis::Columns;
            const int lines = axis == Axis::Rows ? grid.rowCount() : grid.colCount();
            if (lines < 20)
                insertLines(*layout, axis, in.next() % (lines + 1), 1);
            break;
        }
        case 3:
            grid.setColCount(in.next() % 10);
            break;
        case 4:
            grid.setRowCount(in.next() % 10);
            break;
        case 5:
            grid.setColWidth(in.next() % grid.colCount(), in.next());
            break;
        case 6:
            layout->props.fontSize = in.next();
            break;
        case 7:
            grid.setSelection(in.next() % 10, in.next() % 10, in.next() % 10, in.next() % 10);
            break;
        case 8:
            commit();
            break;
        case 9: // undo commits what is pending, then goes back a step
            commit();
            if (history.undo().moved) {
                FUZZ_CHECK(current > 0);
                --current;
            }
            FUZZ_CHECK(states[current].matches(*layout));
            break;
        default:
            commit();
            if (history.redo().moved) {
                FUZZ_CHECK(current + 1 < states.size());
                ++current;
            }
            FUZZ_CHECK(states[current].matches(*layout));
            break;
        }
    }
    // Back to the start and forward to the end.
    commit();
    while (history.undo().moved)
        --current;
    FUZZ_CHECK(current == 0 && states[0].matches(*layout));
    while (history.redo().moved)
        ++current;
    FUZZ_CHECK(current + 1 == states.size() && states.back().matches(*layout));
    return 0;
}
