#include "char_picker_window.h"

#include "anchors.h"
#include "cell_painter.h"
#include "error_box.h"
#include "fonts.h"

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
            DrawAttributedCell(canvas, table.grid, col, row, rect, state, table.props, table.attrs);
        });

    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("キャンセル"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(498, 24, 81, 33);
    BitBtn2->setAutoDefault(false);
    anchorToParent(BitBtn2, Qt::TopEdge | Qt::RightEdge);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TForm2::~TForm2() {
    if (destroyHandler_)
        guarded(destroyHandler_);
}

} // namespace padwright
