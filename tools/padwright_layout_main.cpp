#include "layout_tool.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));

    // Painting needs fonts, which need a GUI application, but never a display.
    std::unique_ptr<QGuiApplication> app;
    if (padwright::layoutToolNeedsGui(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }

    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = padwright::runLayoutTool(arguments, out, err);
    out.flush();
    err.flush();
    return status;
}
