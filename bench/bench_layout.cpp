// Reading and writing a full 100 x 100 key file, next to the floor of the same run: decoding the
// bytes and cutting them into lines (for reading), encoding the same text (for writing).
#include "code_page_932.h"
#include "layout_text.h"
#include "layouts.h"
#include "text_file.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace padwright;

namespace {

// Every cell has a text and all four attributes differ from the table's, and every row and
// column has its own size: about 40,000 entry lines.
std::unique_ptr<Layout> fullLayout() {
    auto layout = std::make_unique<Layout>();
    QStringList lines{"縦,100,260,12", "横,100,520,12"};
    for (int r = 0; r < 100; ++r) {
        QStringList cells;
        for (int c = 0; c < 100; ++c)
            cells << QStringLiteral("鍵%1").arg(c * 100 + r);
        lines << cells.join(u',');
    }
    readLayout(layout->grid, layout->props, layout->attrs, lines);
    for (int c = 0; c < 100; ++c) {
        layout->grid.setColWidth(c, 30 + c % 7);
        for (int r = 0; r < 100; ++r) {
            layout->attrs[c][r] =
                CellAttr{0x010203 * (c + 1), 0x00FF80 + r, 14 + (c + r) % 9, true};
        }
    }
    for (int r = 0; r < 100; ++r)
        layout->grid.setRowHeight(r, 18 + r % 5);
    return layout;
}

QStringList fullLayoutLines() {
    const auto layout = fullLayout();
    QStringList lines;
    writeLayout(layout->grid, layout->props, layout->attrs, lines);
    return lines;
}

const QStringList &sampleLines() {
    static const QStringList lines = fullLayoutLines();
    return lines;
}

const QByteArray &sampleBytes() {
    static const QByteArray bytes = encodeTextLines(sampleLines());
    return bytes;
}

void BM_ReadFloor_DecodeAndSplit(benchmark::State &state) {
    const QByteArray &bytes = sampleBytes();
    for (auto _ : state) {
        QStringList lines = splitTextLines(decodeText(bytes));
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ReadLayout_DecodeSplitRead(benchmark::State &state) {
    const QByteArray &bytes = sampleBytes();
    auto layout = std::make_unique<Layout>();
    for (auto _ : state) {
        readLayout(layout->grid, layout->props, layout->attrs, splitTextLines(decodeText(bytes)));
        benchmark::DoNotOptimize(layout->attrs[99][99]);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// As the editor reads a file: the decoded text's lines walked in place (never listed) into a
// copy of the layout being edited (here a new one's: every text is new to it), which is then
// dropped.
void BM_ReadLayout_DecodeReadCopy(benchmark::State &state) {
    const QByteArray &bytes = sampleBytes();
    const auto current = std::make_unique<Layout>();
    for (auto _ : state) {
        const auto read = readLayoutCopy(*current, QStringView(decodeText(bytes)));
        benchmark::DoNotOptimize(read->attrs[99][99]);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_WriteFloor_Encode(benchmark::State &state) {
    // Only the conversion: the lines joined with CR LF and encoded in code page 932.
    const QStringList &lines = sampleLines();
    for (auto _ : state) {
        QString text;
        for (const QString &line : lines)
            text += line + QLatin1String("\r\n");
        QByteArray bytes;
        encodeCodePage932(text, bytes);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes().size());
}

// Our code page 932 converter next to the system's (ICU through Qt), on the whole file.
const QString &sampleText() {
    static const QString text = decodeCodePage932(sampleBytes());
    return text;
}

void BM_Decode_Ours(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeCodePage932(sampleBytes()));
    state.SetBytesProcessed(state.iterations() * sampleBytes().size());
}

void BM_Decode_SystemConverter(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QString(QStringDecoder("Windows-31J")(sampleBytes())));
    state.SetBytesProcessed(state.iterations() * sampleBytes().size());
}

void BM_Encode_Ours(benchmark::State &state) {
    for (auto _ : state) {
        QByteArray bytes;
        encodeCodePage932(sampleText(), bytes);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes().size());
}

void BM_Encode_SystemConverter(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QByteArray(QStringEncoder("Windows-31J")(sampleText())));
    state.SetBytesProcessed(state.iterations() * sampleBytes().size());
}

void BM_WriteLayout_WriteEncode(benchmark::State &state) {
    const auto layout = fullLayout();
    for (auto _ : state) {
        QStringList lines;
        writeLayout(layout->grid, layout->props, layout->attrs, lines);
        QByteArray bytes = encodeTextLines(lines);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes().size());
}

// The whole user-visible path through a real file: save (with its flush to disk) and load.
void BM_KeyFile_SaveAndLoad(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keyStr.txt");
    const auto source = fullLayout();
    auto target = std::make_unique<Layout>();
    for (auto _ : state) {
        QStringList lines;
        writeLayout(source->grid, source->props, source->attrs, lines);
        saveTextFile(path, lines);
        readLayout(target->grid, target->props, target->attrs, loadTextFile(path));
    }
    state.counters["lines"] = double(sampleLines().size());
    state.counters["file_bytes"] = double(sampleBytes().size());
}

} // namespace

BENCHMARK(BM_ReadFloor_DecodeAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayout_DecodeSplitRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayout_DecodeReadCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFloor_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLayout_WriteEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyFile_SaveAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_SystemConverter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_SystemConverter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
