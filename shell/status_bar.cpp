/*
 * Lays out a row of sunken labels and reads or sets their texts by panel. The Panel value is the
 * index into panels_, which the constructor fills in the same order as its widths.
 */
#include "status_bar.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>

namespace padwright {

StatusBar::StatusBar(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    const std::array<int, kPanelCount> widths = {50, 65, -1};
    for (int i = 0; i < kPanelCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(2);
        label->setTextFormat(Qt::PlainText);
        if (widths[static_cast<size_t>(i)] > 0)
            label->setFixedWidth(widths[static_cast<size_t>(i)]);
        // The panel marked -1 gets the only stretch and takes what is left: in a bar 400 pixels
        // wide, 400 - 50 - 65 - 2 * 2 = 281.
        layout->addWidget(label, widths[static_cast<size_t>(i)] > 0 ? 0 : 1);
        panels_[static_cast<size_t>(i)] = label;
    }
}

QString StatusBar::text(Panel panel) const {
    return panels_[static_cast<size_t>(panel)]->text();
}

void StatusBar::setText(Panel panel, const QString &text) {
    panels_[static_cast<size_t>(panel)]->setText(text);
}

QAccessibleInterface *statusBarAccessibleFactory(const QString &className, QObject *object) {
    // The name is compared with its namespace, as the meta-object gives it; null leaves other
    // objects to the remaining factories.
    if (className == QLatin1String("padwright::StatusBar") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StatusBar);
    return nullptr;
}

} // namespace padwright
