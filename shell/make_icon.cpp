// Writes the program's icon as PNG files for the desktop entry, or as one Windows icon file of
// several sizes for the executable (a build step; no display).
#include "program_icon.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

void putLe(QByteArray &out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// An .ico file: its directory, then each size as PNG data (which every Windows since Vista
// reads).
bool writeIco(const QString &path, const QList<int> &sizes) {
    QList<QByteArray> pngs;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) ||
            !padwright::programIconImage(size).save(&buffer, "PNG"))
            return false;
        pngs.append(png);
    }
    QByteArray out;
    putLe(out, 0, 2);
    putLe(out, 1, 2); // an icon
    putLe(out, quint32(sizes.size()), 2);
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        putLe(out, sizes[i] >= 256 ? 0 : quint32(sizes[i]), 1); // 0 stands for 256
        putLe(out, sizes[i] >= 256 ? 0 : quint32(sizes[i]), 1);
        putLe(out, 0, 1); // no palette
        putLe(out, 0, 1);
        putLe(out, 1, 2);  // planes
        putLe(out, 32, 2); // bits a pixel
        putLe(out, quint32(pngs[i].size()), 4);
        putLe(out, offset, 4);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        out += png;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: padwright-icon SIZE OUT.png [SIZE OUT.png ...]\n"
                             "       padwright-icon --ico OUT.ico SIZE [SIZE ...]\n");
        return 2;
    }
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "minimal");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    if (qstrcmp(argv[1], "--ico") == 0) {
        QList<int> sizes;
        for (int i = 3; i < argc; ++i)
            sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
        return writeIco(QString::fromLocal8Bit(argv[2]), sizes) ? 0 : 1;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!padwright::programIconImage(QString::fromLocal8Bit(argv[i]).toInt())
                 .save(QString::fromLocal8Bit(argv[i + 1]), "PNG"))
            return 1;
    }
    return 0;
}
