#pragma once

#include <QWidget>

#include <array>

class QAccessibleInterface;
class QLabel;

namespace padwright {

// The main window's status bar: three sunken panels of 50 and 65 pixels and the rest.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    enum Panel {
        Spare,    // empty, as the window has always had it
        Position, // the cell the pointer or the keyboard is at ("2列3行")
        Hint,     // what the pointer is over, or what just happened
        kPanelCount
    };

    explicit StatusBar(QWidget *parent = nullptr);

    QString text(Panel panel) const;
    void setText(Panel panel, const QString &text);
    QLabel *label(Panel panel) const { return panels_[static_cast<size_t>(panel)]; }

private:
    std::array<QLabel *, kPanelCount> panels_{};
};

// Screen readers are told it is the status bar (QAccessible::installFactory).
QAccessibleInterface *statusBarAccessibleFactory(const QString &className, QObject *object);

} // namespace padwright
