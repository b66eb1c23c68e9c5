// Paths whose input can be as large as the 64 MiB a file may hold, each timed once: what a
// hostile or broken file costs the editor. The check of such files is timed, with its peak
// memory, by bench/large-inputs.
#include "fonts.h"
#include "memo_lines.h"
#include "system_colors.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

using namespace padwright;

namespace {

// The memo as the editor makes it, holding one paragraph of 64 Mi characters without a space:
// the lines it shows are what closing writes to the settings file.
void BM_MemoDisplayedLines_64MiBParagraph(benchmark::State &state) {
    QPlainTextEdit memo;
    memo.setFont(fontOfHeight(QStringLiteral("Tahoma"), 20));
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.resize(300, 200);
    QString text;
    const qsizetype size = state.range(0);
    text.reserve(size);
    while (text.size() < size)
        text += QStringLiteral("0123456789abcdefghijABCDEFGHIJ");
    text.truncate(size);
    memo.setPlainText(text);
    qsizetype count = 0;
    for (auto _ : state)
        count = memoDisplayedLines(&memo).size();
    state.counters["lines"] = static_cast<double>(count);
}

} // namespace

BENCHMARK(BM_MemoDisplayedLines_64MiBParagraph)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installPaletteSystemColors();
    useJapaneseFace();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
