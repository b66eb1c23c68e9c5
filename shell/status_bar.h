#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace padwright {

// The main window's status bar: three sunken panels of 50 and 65 pixels and the rest.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPanelCount = 3;

    explicit StatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    QLabel *panel(int index) const { return panels_[static_cast<size_t>(index)]; }

private:
    std::array<QLabel *, kPanelCount> panels_{};
};

} // namespace padwright
