#include "hints.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>

namespace padwright {

namespace {

constexpr const char *kHintProperty = "padwrightHint";

} // namespace

void setHint(QWidget *widget, const QString &hint) {
    widget->setProperty(kHintProperty, hint);
}

QString hintOf(const QWidget *widget) {
    return widget->property(kHintProperty).toString();
}

QString longHint(const QString &hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString hintAt(const QPoint &screenPoint) {
    for (const QWidget *widget = QApplication::widgetAt(screenPoint); widget;
         widget = widget->parentWidget()) {
        const QString hint = hintOf(widget);
        if (!hint.isEmpty())
            return longHint(hint);
        if (widget->isWindow())
            break;
    }
    return QString();
}

HoverHelp::HoverHelp(QObject *parent) : QObject(parent) {
    // "Idle": the event loop has handled what was pending and is about to wait.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &HoverHelp::update);
    // Pointer input also asks for a look once the events queued now have been handled, for
    // loops that never wait (modal loops polling, tests).
    qApp->installEventFilter(this);
}

bool HoverHelp::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                update();
            });
        }
        break;
    default:
        break;
    }
    return false;
}

void HoverHelp::update() {
    const QString hint = hintAt(QCursor::pos());
    if (hint == hint_)
        return;
    hint_ = hint;
    emit hintChanged(hint_);
}

} // namespace padwright
