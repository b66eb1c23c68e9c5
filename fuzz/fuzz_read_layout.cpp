// readLayout on arbitrary layout text. A text it accepts, written with writeLayout and read
// again into a fresh layout, writes the same lines; nothing ever reaches outside the tables.
#include "error.h"
#include "fuzz_support.h"
#include "layout_text.h"
#include "layouts.h"
#include "text_file.h"

#include <memory>

namespace {

QStringList written(const padwright::Layout &layout) {
    QStringList lines;
    padwright::writeLayout(layout.grid, layout.props, layout.attrs, lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace padwright;
    const QStringList lines = splitTextLines(
        decodeText(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))));
    auto first = std::make_unique<Layout>();
    try {
        readLayout(first->grid, first->props, first->attrs, lines);
    } catch (const Error &error) {
        FUZZ_CHECK(!error.message().isEmpty());
        FUZZ_CHECK(error.line() >= 1);
        return 0;
    }
    FUZZ_CHECK(first->props.rowCount >= 0 && first->props.rowCount <= kMaxLayoutCount);
    FUZZ_CHECK(first->props.colCount <= kMaxLayoutCount);
    FUZZ_CHECK(first->grid.rowCount() >= 1 && first->grid.colCount() >= 1);

    const QStringList once = written(*first);
    auto second = std::make_unique<Layout>();
    try {
        readLayout(second->grid, second->props, second->attrs, once);
    } catch (const Error &) {
        FUZZ_CHECK(!"a written layout must read back");
    }
    FUZZ_CHECK(written(*second) == once);
    FUZZ_CHECK(second->props == first->props);
    return 0;
}
