/*
 * Paints the icon in code at the pixel size asked for, and gathers five such paintings into one
 * QIcon. The shapes are laid out on a 32 by 32 grid and scaled, so a size is drawn afresh rather
 * than resampled from another.
 */
#include "program_icon.h"

#include <QPainter>
#include <QPixmap>


namespace padwright {

QImage programIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show around the rounded corners.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    p.scale(s, s);
    // A pale body with a 3 x 4 pad of keys; the bottom-middle pair grey like the default keypad.
    p.setPen(QPen(QColor(0x33, 0x66, 0x99), 1.2));
    p.setBrush(QColor(0xF4, 0xF8, 0xFC));
    p.drawRoundedRect(QRectF(2.5, 1.5, 27, 29), 3, 3);
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool grey = row == 3 && col > 0;
            const bool green = row == 0 && col == 0;
            p.setBrush(grey    ? QColor(0xDD, 0xDD, 0xDD)
                       : green ? QColor(0xCC, 0xFF, 0xCC)
                               : QColor(0x33, 0x99, 0xFF));
            // The last key ends at 5.5 + 15 + 6 = 26.5 across and 4.5 + 19.5 + 5 = 29 down, inside
            // the body's 29.5 and 30.5.
            p.drawRoundedRect(QRectF(5.5 + col * 7.5, 4.5 + row * 6.5, 6, 5), 1, 1);
        }
    }
    return image;
}

QIcon programIcon() {
    QIcon icon;
    for (const int side : {16, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(programIconImage(side)));
    return icon;
}

} // namespace padwright
