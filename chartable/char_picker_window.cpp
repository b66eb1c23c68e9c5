#include "char_picker_window.h"

#include "anchors.h"
#include "cell_painter.h"
#include "error_box.h"
#include "fonts.h"
#include "grid_geometry.h"

#include <QPushButton>
#include <QStyle>

namespace padwright {

TForm2::TForm2(LayoutModels &models, QWidget *parent) : QDialog(parent), models_(models) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("文字選択"));
    setSizeGripEnabled(true);
    setFont(fontOfHeight(QStringLiteral("Tahoma"), 13));
    resize(587, 417);

    Layout &table = models_.charTable;
    StringGrid1 = new GridWidget(&table.grid, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->move(8, 8);
    table.grid.setWidth(457);
    table.grid.setHeight(369);
    StringGrid1->setRangeSelect(true);
    StringGrid1->setDefaultDrawing(true);
    StringGrid1->setDrawCellHandler(
        [&table](QPainter &canvas, int col, int row, QRect rect, CellState state) {
            drawAttributedCell(canvas, table.grid, col, row, rect, state, table.props, table.attrs);
        });

    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("キャンセル"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(498, 24, 81, 33);
    BitBtn2->setAutoDefault(false);
    anchorToParent(BitBtn2, Qt::TopEdge | Qt::RightEdge);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(StringGrid1, &GridWidget::clicked, this,
            [this] { guarded([this] { StringGrid1Click(); }); });
}

void TForm2::FormShow() {
    fitGridToCells(models_.charTable.grid);
    // Outer sizes include the frame and caption, as far as the window system has told them.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize outer(StringGrid1->width() + BitBtn2->width() + 35, StringGrid1->height() + 50);
    resize(outer - frame);
    if (refit_)
        QMetaObject::invokeMethod(this, "accept", Qt::QueuedConnection);
}

void TForm2::showEvent(QShowEvent *event) {
    guarded([this] { FormShow(); });
    // Centred over the main window the first time, then where it was last.
    if (!placed_) {
        placed_ = true;
        if (QWidget *main = parentWidget()) {
            QRect frame = frameGeometry();
            frame.moveCenter(main->frameGeometry().center());
            move(frame.topLeft());
        }
    } else {
        move(lastPosition_);
    }
    QDialog::showEvent(event);
}

void TForm2::hideEvent(QHideEvent *event) {
    lastPosition_ = pos();
    QDialog::hideEvent(event);
}

int TForm2::refitShowing() {
    refit_ = true;
    const int result = exec();
    refit_ = false;
    return result;
}

void TForm2::StringGrid1Click() {
    const GridModel &picker = models_.charTable.grid;
    const QString text = picker.cell(picker.col(), picker.row());
    GridModel &target = models_.mainLayout.grid;
    target.setCell(target.col(), target.row(), text);
    accept();
}

TForm2::~TForm2() {
    if (destroyHandler_)
        guarded(destroyHandler_);
}

} // namespace padwright
