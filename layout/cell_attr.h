#pragma once

#include <array>
#include <cstdint>

namespace padwright {

// Colours are 0x00BBGGRR; a negative value is a system colour code (0xFF000000 | index).
using Color = std::int32_t;

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kMoneyGreen = 0xC0DCC0;
constexpr Color kButtonFace = static_cast<Color>(0xFF00000Fu);
constexpr Color kWindowColor = static_cast<Color>(0xFF000005u);
constexpr Color kWindowTextColor = static_cast<Color>(0xFF000008u);
constexpr Color kHighlightColor = static_cast<Color>(0xFF00000Du);

constexpr bool isSystemColor(Color color) {
    return color < 0;
}

// A colour a layout can hold: 0x00BBGGRR, or one of the system colours the program paints with
// (window 5, window text 8, highlight 13, highlight text 14, button face 15, button shadow 16).
constexpr bool isValidColor(Color color) {
    switch (static_cast<std::uint32_t>(color)) {
    case 0xFF000005u:
    case 0xFF000008u:
    case 0xFF00000Du:
    case 0xFF00000Eu:
    case 0xFF00000Fu:
    case 0xFF000010u:
        return true;
    default:
        return color >= 0 && color <= 0xFFFFFF;
    }
}

struct CellAttr {
    Color fontColor = 0;
    Color backColor = 0;
    std::int32_t fontSize = 0;
    bool bold = false;

    friend bool operator==(const CellAttr &, const CellAttr &) = default;
};

// 101 columns of 101 rows, indexed [column][row]. The editor's tables use at most 100 x 100;
// column 100 and row 100 exist but are never reset.
constexpr int kAttrTableSize = 101;
constexpr int kResetAreaSize = 100;
using CellAttrTable = std::array<std::array<CellAttr, kAttrTableSize>, kAttrTableSize>;

constexpr bool isInAttrTable(int col, int row) {
    return col >= 0 && col < kAttrTableSize && row >= 0 && row < kAttrTableSize;
}

struct TableProps {
    std::int32_t rowCount = 0;
    std::int32_t colCount = 0;
    std::int32_t rowHeightUnits = 0;
    std::int32_t colWidthUnits = 0;
    std::int32_t fontSize = 0;
    bool bold = false;

    friend bool operator==(const TableProps &, const TableProps &) = default;
};

// Layout units: 13 to a pixel; units to pixels truncates toward zero, nothing rounds.
constexpr int kUnitsPerPixel = 13;
constexpr std::int32_t unitsToPixels(std::int32_t units) {
    return units / kUnitsPerPixel;
}
// Wraps like the 32-bit arithmetic the file format was made with, instead of overflowing.
constexpr std::int32_t pixelsToUnits(std::int32_t pixels) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(pixels) * kUnitsPerPixel);
}

// Fills columns 0..99 x rows 0..99 with black on white, 18 points, not bold.
void resetCellAttrs(CellAttrTable &attrs);

// Fills columns 0..99 x rows 0..99 with the given attribute (the reset step of reading).
void fillResetArea(CellAttrTable &attrs, const CellAttr &value);

} // namespace padwright
