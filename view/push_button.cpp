#include "push_button.h"

#include "hints.h"

#include <QImageReader>
#include <QPixmap>

namespace padwright {

QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption,
                         const QRect &geometry, const QString &hint) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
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
        // The sizes a button shows (16, and 32 for the rare larger icon); the style's icon also
        // holds one of 128 pixels, which the buttons never ask for.
        for (const int size : {16, 32}) {
            QImageReader reader(
                QStringLiteral(
                    ":/qt-project.org/styles/commonstyle/images/standardbutton-%1-%2.png")
                    .arg(QLatin1String(name))
                    .arg(size),
                "png");
            reader.setAutoDetectImageFormat(false); // the format is told: no plugin is asked
            const QImage image = reader.read();
            if (image.isNull())
                return widget->style()->standardIcon(which, nullptr, widget);
            icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }
#endif
    return widget->style()->standardIcon(which, nullptr, widget);
}

} // namespace padwright
