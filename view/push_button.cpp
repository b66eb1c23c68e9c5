#include "push_button.h"

#include "hints.h"

#include <QImage>
#include <QPixmap>

#include <cstring>

namespace padwright {

#ifndef Q_OS_WIN
namespace {

// Qt's images of the close and cancel buttons at 16 and 32 pixels (the sizes a button shows;
// the style's icon also holds one of 128, which the buttons never ask for), as the build read
// them.
#define DIALOG_ICON(name, side, ...) constexpr quint32 name##side[] = {__VA_ARGS__};
#include "dialog_icon_pixels.inc"
#undef DIALOG_ICON

struct DialogIconImage {
    const char *name;
    int side;
    const quint32 *pixels;
};
#define DIALOG_ICON(name, side, ...) {#name, side, name##side},
constexpr DialogIconImage kDialogIcons[] = {
#include "dialog_icon_pixels.inc"
};
#undef DIALOG_ICON

} // namespace
#endif

QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption,
                         const QRect &geometry, const QString &hint) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // In a dialog, Qt makes push buttons auto-default, so Enter could press one.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        setHint(button, hint);
    return button;
}

QIcon dialogButtonIcon(QStyle::StandardPixmap which, const QWidget *widget) {
#ifndef Q_OS_WIN
    const char *name = which == QStyle::SP_DialogCloseButton    ? "close"
                       : which == QStyle::SP_DialogCancelButton ? "cancel"
                                                                : nullptr;
    if (name) {
        QIcon icon;
        for (const DialogIconImage &image : kDialogIcons) {
            if (std::strcmp(image.name, name) == 0) {
                const QImage pixels(reinterpret_cast<const uchar *>(image.pixels), image.side,
                                    image.side, QImage::Format_ARGB32_Premultiplied);
                icon.addPixmap(QPixmap::fromImage(pixels));
            }
        }
        return icon;
    }
#endif
    return widget->style()->standardIcon(which, nullptr, widget);
}

} // namespace padwright
