#pragma once

#include <QPointer>
#include <QWidget>

namespace padwright {

// The client area of the scroll box: as large as the viewport, or as large as the grid inside it
// reaches, so that scroll bars appear only when the table is larger than the area. Its first
// child fills it (the background scale).
class ScrollClient : public QWidget {
    Q_OBJECT

public:
    explicit ScrollClient(QWidget *parent = nullptr) : QWidget(parent) {}
    void setContent(QWidget *filler, QWidget *grid);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateRange();

    QPointer<QWidget> filler_;
    QPointer<QWidget> grid_;
};

} // namespace padwright
