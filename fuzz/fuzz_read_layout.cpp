// readLayout on arbitrary layout text. A text it accepts, written with writeLayout and read
// again into a fresh layout, writes the same lines; nothing ever reaches outside the tables.
// Reading the whole text line by line gives the same layout or the same error as the list.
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
    const QString text =
        decodeText(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QStringList lines = splitTextLines(text);
    auto first = std::make_unique<Layout>();
    auto fromText = std::make_unique<Layout>();
    QString textError;
    int textErrorLine = 0;
    try {
        readLayout(fromText->grid, fromText->props, fromText->attrs, QStringView(text));
    } catch (const Error &error) {
        textError = error.message();
        textErrorLine = error.line();
    }
    try {
        readLayout(first->grid, first->props, first->attrs, lines);
    } catch (const Error &error) {
        FUZZ_CHECK(!error.message().isEmpty());
        FUZZ_CHECK(error.line() >= 1);
        FUZZ_CHECK(error.message() == textError && error.line() == textErrorLine);
        return 0;
    }
    FUZZ_CHECK(textError.isEmpty());
    FUZZ_CHECK(written(*fromText) == written(*first));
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
