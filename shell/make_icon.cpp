// Writes the program's icon as PNG files for the desktop entry (a build step; no display).
#include "program_icon.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: padwright-icon SIZE OUT.png [SIZE OUT.png ...]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!padwright::programIconImage(QString::fromLocal8Bit(argv[i]).toInt())
                 .save(QString::fromLocal8Bit(argv[i + 1]), "PNG"))
            return 1;
    }
    return 0;
}
