#pragma once

#include "layouts.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What a step of the history may change, copied whole for a fuzz target's reference; the
// selection and the control's size are not compared.
struct LayoutContent {
    padwright::GridModel::TextMap texts;
    std::vector<int> colWidths;
    std::vector<int> rowHeights;
    padwright::TableProps props;
    std::shared_ptr<padwright::CellAttrTable> attrs;

    explicit LayoutContent(const padwright::Layout &layout)
        : texts(layout.grid.texts()), colWidths(layout.grid.colWidths()),
          rowHeights(layout.grid.rowHeights()), props(layout.props),
          attrs(std::make_shared<padwright::CellAttrTable>(layout.attrs)) {}

    bool matches(const padwright::Layout &layout) const {
        return texts == layout.grid.texts() && colWidths == layout.grid.colWidths() &&
               rowHeights == layout.grid.rowHeights() && props == layout.props &&
               *attrs == layout.attrs;
    }
    friend bool operator==(const LayoutContent &a, const LayoutContent &b) {
        return a.texts == b.texts && a.colWidths == b.colWidths && a.rowHeights == b.rowHeights &&
               a.props == b.props && *a.attrs == *b.attrs;
    }
};

// The fuzzer's bytes one at a time; zeros once they run out.
class ByteReader {
public:
    ByteReader(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    int next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
