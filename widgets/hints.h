#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace padwright {

// Hover help: every control may carry a hint, which is shown in the status bar while the
// pointer is over it (or over a control inside it without a hint of its own). No control shows
// a tooltip.
void setHint(QWidget *widget, const QString &hint);
QString hintOf(const QWidget *widget);

// The part of a hint after its first "|", or all of it.
QString longHint(const QString &hint);

// The hint of the control at a screen point: its own, or that of its nearest enclosing control
// that has one; empty outside the program's windows. Disabled controls count like any other.
QString hintAt(const QPoint &screenPoint);

// Follows the control under the pointer each time the application has handled its input and
// is about to wait for more; reports changes of the application's hint text.
class HoverHelp : public QObject {
    Q_OBJECT

public:
    explicit HoverHelp(QObject *parent = nullptr);

    QString hint() const { return hint_; }
    void update(); // looks again now

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void hintChanged(const QString &hint);

private:
    QString hint_;
    bool pending_ = false;
};

} // namespace padwright
