#pragma once

// main() of a benchmark that needs widgets: the offscreen platform unless another is asked for,
// the editor's system colours and Japanese face, then every benchmark of the program.
#include "fonts.h"
#include "system_colors.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    padwright::installPaletteSystemColors();
    padwright::useJapaneseFace();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
