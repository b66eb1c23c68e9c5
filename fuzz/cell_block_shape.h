#pragma once

#include "fuzz_support.h"
#include "table_edit.h"

// A block read from clipboard bytes: within a table's counts, one text and one look a cell.
inline void checkCellBlockShape(const padwright::CellBlock &block) {
    using padwright::kMaxLines;
    FUZZ_CHECK(block.cols >= 1 && block.cols <= kMaxLines);
    FUZZ_CHECK(block.rows >= 1 && block.rows <= kMaxLines);
    const auto cells = static_cast<std::size_t>(block.cols * block.rows);
    FUZZ_CHECK(block.texts.size() == cells && block.attrs.size() == cells &&
               block.known.size() == cells);
}
