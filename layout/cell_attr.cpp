/*
 * Writes one attribute over the first 100 rows of the first 100 columns, leaving the table's last
 * row and column untouched.
 */
#include "cell_attr.h"

namespace padwright {

void fillResetArea(CellAttrTable &attrs, const CellAttr &value) {
    for (int c = 0; c < kResetAreaSize; ++c)
        for (int r = 0; r < kResetAreaSize; ++r)
            attrs[c][r] = value;
}

void resetCellAttrs(CellAttrTable &attrs) {
    fillResetArea(attrs, CellAttr{kBlack, kWhite, 18, false});
}

} // namespace padwright
