#include "cell_attr_panel.h"

#include "cell_painter.h"
#include "error.h"
#include "error_box.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "integer_syntax.h"
#include "panel_controls.h"
#include "system_colors.h"
#include "up_down.h"

#include <QColorDialog>
#include <QPushButton>

namespace padwright {

namespace {

const QString kBoldOn = QStringLiteral("強調する");
const QString kBoldOff = QStringLiteral("強調しない");

GridWidget *makePalette(QWidget *page, const char *name, const QPoint &at, const QString &hint) {
    auto *palette = new GridWidget(page);
    palette->setObjectName(QString::fromLatin1(name));
    palette->setDefaultDrawing(true);
    GridModel &m = palette->model();
    m.setColCount(5);
    m.setRowCount(2);
    m.setDefaultColWidth(17);
    m.setDefaultRowHeight(18);
    fitGridToCells(m);
    palette->move(at);
    static const KeyFileMarks noMarks{};
    palette->setDrawCellHandler(
        [palette](QPainter &canvas, int col, int row, QRect rect, CellState state) {
            drawKeyOrPaletteCell(canvas, *palette, col, row, rect, state, noMarks);
        });
    setHint(palette, hint);
    return palette;
}

void setSwatch(QLineEdit *swatch, Color color) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Base, toQColor(color));
    swatch->setPalette(palette);
}

// "ColorA=BBGGRR" .. "ColorP=BBGGRR" to and from the dialog's sixteen custom colours.
void loadCustomColors(const QStringList &lines) {
    for (const QString &line : lines) {
        if (line.size() < 8 || !line.startsWith(u"Color") || line[6] != u'=')
            continue;
        const int index = line[5].unicode() - u'A';
        bool ok = false;
        const uint value = line.mid(7).toUInt(&ok, 16);
        if (ok && index >= 0 && index < 16 && value <= 0xFFFFFF)
            QColorDialog::setCustomColor(index, toQColor(static_cast<Color>(value)));
    }
}

QStringList savedCustomColors() {
    QStringList lines;
    for (int i = 0; i < 16; ++i) {
        const QString digits = QStringLiteral("%1").arg(fromQColor(QColorDialog::customColor(i)), 6,
                                                        16, QLatin1Char('0'));
        lines << QStringLiteral("Color%1=%2").arg(QChar(u'A' + i), digits.toUpper());
    }
    return lines;
}

} // namespace

CellAttrPanel::CellAttrPanel(LayoutModels &models, GridWidget *layoutGrid, QWidget *page,
                             QStringList &customColors, QObject *parent)
    : QObject(parent), models_(models), grid_(layoutGrid), customColors_(customColors),
      dialogColor_(toQColor(0xCA5F53)) {
    // セル
    placeLabel(page, QStringLiteral("セル"), QPoint(4, 8));
    BitBtn2 = placeButton(page, "BitBtn2", QStringLiteral("設定"), QRect(44, 4, 40, 22),
                          QStringLiteral("セルの設定の全て設定を使って選択セルを設定します。"));
    BitBtn8 = placeButton(page, "BitBtn8", QStringLiteral("複写"), QRect(86, 4, 40, 22),
                          QStringLiteral("現在選択されているセルの設定を読み込む"));
    BitBtn11 = placeButton(page, "BitBtn11", QStringLiteral("取消"), QRect(128, 4, 40, 22),
                           QStringLiteral("直前のセルの属性の設定変更を取り消します。"));
    Edit1 = placeEdit(page, "Edit1", QStringLiteral("見本"), QRect(44, 28, 190, 32));
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignCenter);

    // 文字色
    placeLabel(page, QStringLiteral("文字色"), QPoint(4, 70));
    BitBtn5 = placeButton(page, "BitBtn5", QStringLiteral("設定"), QRect(44, 66, 40, 22),
                          QStringLiteral("選択しているセルに文字色のみを設定します"));
    BitBtnCopy1 = placeButton(page, "BitBtnCopy1", QStringLiteral("複写"), QRect(86, 66, 40, 22),
                              QStringLiteral("現在選択されているセルの文字色の設定を読み込む"));
    BitBtn1 = placeButton(page, "BitBtn1", QStringLiteral("選択"), QRect(44, 90, 40, 20),
                          QStringLiteral("文字色をダイアログを使って選択する。"));
    Edit4 = placeEdit(page, "Edit4", QString(), QRect(86, 90, 40, 20));
    Edit4->setReadOnly(true);
    StringGrid3 = makePalette(page, "StringGrid3", QPoint(138, 66),
                              QStringLiteral("クリックで表示の色を選択します。"));

    // 背景色
    placeLabel(page, QStringLiteral("背景色"), QPoint(4, 118));
    BitBtn7 = placeButton(page, "BitBtn7", QStringLiteral("設定"), QRect(44, 114, 40, 22),
                          QStringLiteral("選択しているセルに背景色のみを設定します"));
    BitBtn6 = placeButton(page, "BitBtn6", QStringLiteral("複写"), QRect(86, 114, 40, 22),
                          QStringLiteral("現在選択されているセルの背景色の設定を読み込む"));
    BitBtn4 = placeButton(page, "BitBtn4", QStringLiteral("選択"), QRect(44, 138, 40, 20),
                          QStringLiteral("背景色をダイアログを使って選択する。"));
    Edit5 = placeEdit(page, "Edit5", QString(), QRect(86, 138, 40, 20));
    Edit5->setReadOnly(true);
    StringGrid4 = makePalette(page, "StringGrid4", QPoint(138, 114),
                              QStringLiteral("クリックで表示の色を選択します。"));

    // 文字 サイズ
    placeLabel(page, QStringLiteral("文字\nサイズ"), QPoint(4, 164));
    BitBtn3 = placeButton(page, "BitBtn3", QStringLiteral("設定"), QRect(44, 168, 40, 22),
                          QStringLiteral("選択しているセルに文字サイズのみを設定します"));
    BitBtn9 = placeButton(page, "BitBtn9", QStringLiteral("複写"), QRect(86, 168, 40, 22),
                          QStringLiteral("現在選択されているセルの文字サイズの設定を読み込む"));
    BitBtn10 = placeButton(page, "BitBtn10", QStringLiteral("既定"), QRect(128, 168, 40, 22),
                           QStringLiteral("既定の文字サイズを選択する。"));
    Edit2 = placeEdit(page, "Edit2", QStringLiteral("8"), QRect(172, 168, 44, 22));
    UpDown1 = placeUpDown(Edit2, "UpDown1", 8, 72, 1, 8);
    lastSizeText_ = Edit2->text();

    // 文字 強調
    placeLabel(page, QStringLiteral("文字\n強調"), QPoint(4, 202));
    BitBtn12 = placeButton(page, "BitBtn12", QStringLiteral("設定"), QRect(44, 206, 40, 22),
                           QStringLiteral("選択しているセルに文字の強調のみを設定します"));
    BitBtn13 = placeButton(page, "BitBtn13", kBoldOff, QRect(86, 206, 82, 22),
                           QStringLiteral("強調するしないを変更します。"));

    setSwatch(Edit4, kBlack);
    setSwatch(Edit5, kWindowColor);
    showSample();

    const auto on = [this](QPushButton *button, void (CellAttrPanel::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    on(BitBtn2, &CellAttrPanel::BitBtn2Click);
    on(BitBtn5, &CellAttrPanel::BitBtn5Click);
    on(BitBtn7, &CellAttrPanel::BitBtn7Click);
    on(BitBtn3, &CellAttrPanel::BitBtn3Click);
    on(BitBtn12, &CellAttrPanel::BitBtn12Click);
    on(BitBtn8, &CellAttrPanel::BitBtn8Click);
    on(BitBtnCopy1, &CellAttrPanel::BitBtnCopy1Click);
    on(BitBtn6, &CellAttrPanel::BitBtn6Click);
    on(BitBtn9, &CellAttrPanel::BitBtn9Click);
    on(BitBtn10, &CellAttrPanel::BitBtn10Click);
    on(BitBtn11, &CellAttrPanel::BitBtn11Click);
    on(BitBtn1, &CellAttrPanel::BitBtn1Click);
    on(BitBtn4, &CellAttrPanel::BitBtn4Click);
    connect(BitBtn13, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn13Click(BitBtn13); }); });
    connect(StringGrid3, &GridWidget::clicked, this,
            [this] { guarded([this] { StringGrid3Click(); }); });
    connect(StringGrid4, &GridWidget::clicked, this,
            [this] { guarded([this] { StringGrid4Click(); }); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit2Change(); }); });
}

void CellAttrPanel::showSample() {
    QPalette palette = Edit1->palette();
    palette.setColor(QPalette::Text, toQColor(sampleFontColor_));
    palette.setColor(QPalette::Base, toQColor(sampleBackColor_));
    Edit1->setPalette(palette);
    QFont font = Edit1->font();
    const int pixels = pointsToPixels(sampleFontSize_);
    if (pixels > 0)
        font.setPixelSize(pixels);
    font.setBold(sampleBold_);
    Edit1->setFont(font);
}

void CellAttrPanel::setSampleFontColor(Color color) {
    sampleFontColor_ = color;
    showSample();
    setSwatch(Edit4, color);
}

void CellAttrPanel::setSampleBackColor(Color color) {
    sampleBackColor_ = color;
    showSample();
    setSwatch(Edit5, color);
}

template <typename Apply> void CellAttrPanel::setSelection(Apply apply) {
    // The selection always lies inside the grid, whose counts never pass 100.
    const GridRect sel = grid_->model().selection();
    for (int c = sel.left; c <= sel.right; ++c)
        for (int r = sel.top; r <= sel.bottom; ++r)
            if (isInAttrTable(c, r))
                apply(models_.mainLayout.attrs[static_cast<size_t>(c)][static_cast<size_t>(r)]);
}

void CellAttrPanel::ApplySampleFontColor() {
    setSelection([this](CellAttr &a) { a.fontColor = sampleFontColor_; });
}

void CellAttrPanel::ApplySampleBackColor() {
    setSelection([this](CellAttr &a) { a.backColor = sampleBackColor_; });
}

void CellAttrPanel::ApplySampleSize() {
    setSelection([this](CellAttr &a) { a.fontSize = sampleFontSize_; });
}

void CellAttrPanel::ApplySampleBold() {
    setSelection([this](CellAttr &a) { a.bold = sampleBold_; });
}

namespace {

template <typename F> void setAndRepaint(LayoutModels &models, GridWidget *grid, F apply) {
    takeAttrUndoSnapshot(models.mainLayout.attrs, models.attrUndoSnapshot);
    apply();
    grid->viewport()->update();
}

} // namespace

void CellAttrPanel::BitBtn2Click() {
    setAndRepaint(models_, grid_, [this] {
        ApplySampleFontColor();
        ApplySampleBackColor();
        ApplySampleSize();
        ApplySampleBold();
    });
}

void CellAttrPanel::BitBtn5Click() {
    setAndRepaint(models_, grid_, [this] { ApplySampleFontColor(); });
}
void CellAttrPanel::BitBtn7Click() {
    setAndRepaint(models_, grid_, [this] { ApplySampleBackColor(); });
}
void CellAttrPanel::BitBtn3Click() {
    setAndRepaint(models_, grid_, [this] { ApplySampleSize(); });
}
void CellAttrPanel::BitBtn12Click() {
    setAndRepaint(models_, grid_, [this] { ApplySampleBold(); });
}

const CellAttr &CellAttrPanel::currentCellAttr() const {
    const GridModel &grid = grid_->model();
    static const CellAttr outside{};
    if (!isInAttrTable(grid.col(), grid.row()))
        return outside;
    return models_.mainLayout
        .attrs[static_cast<size_t>(grid.col())][static_cast<size_t>(grid.row())];
}

void CellAttrPanel::BitBtnCopy1Click() {
    setSampleFontColor(currentCellAttr().fontColor);
}

void CellAttrPanel::BitBtn6Click() {
    setSampleBackColor(currentCellAttr().backColor);
}

void CellAttrPanel::BitBtn9Click() {
    const int size = currentCellAttr().fontSize;
    Edit2->setText(integerText(size != 0 ? size : models_.mainLayout.props.fontSize));
}

void CellAttrPanel::BitBtn8Click() {
    const CellAttr a = currentCellAttr();
    setSampleBackColor(a.backColor);
    setSampleFontColor(a.fontColor);
    BitBtn9Click();
}

void CellAttrPanel::BitBtn10Click() {
    Edit2->setText(integerText(models_.mainLayout.props.fontSize));
}

void CellAttrPanel::BitBtn11Click() {
    restoreAttrUndoSnapshot(models_.attrUndoSnapshot, models_.mainLayout.attrs);
    grid_->viewport()->update();
}

bool CellAttrPanel::runColorDialog(Color &chosen) {
    loadCustomColors(customColors_);
    QColorDialog dialog(dialogColor_, grid_->window());
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialogColor_ = dialog.selectedColor();
    customColors_ = savedCustomColors();
    chosen = fromQColor(dialogColor_);
    return true;
}

void CellAttrPanel::BitBtn1Click() {
    Color chosen = 0;
    if (runColorDialog(chosen))
        setSampleFontColor(chosen);
}

void CellAttrPanel::BitBtn4Click() {
    Color chosen = 0;
    if (runColorDialog(chosen))
        setSampleBackColor(chosen);
}

void CellAttrPanel::StringGrid3Click() {
    const GridModel &m = StringGrid3->model();
    setSampleFontColor(PaletteColors[static_cast<size_t>(m.col() + m.row() * 5)]);
}

void CellAttrPanel::StringGrid4Click() {
    const GridModel &m = StringGrid4->model();
    setSampleBackColor(PaletteColors[static_cast<size_t>(m.col() + m.row() * 5)]);
}

void CellAttrPanel::Edit2Change() {
    if (Edit2->text() == lastSizeText_)
        return;
    lastSizeText_ = Edit2->text();
    sampleFontSize_ = parseInteger(Edit2->text());
    showSample();
}

void CellAttrPanel::BitBtn13Click(QPushButton *sender) {
    if (sender->text() != kBoldOn) {
        sender->setText(kBoldOn);
        sampleBold_ = true;
    } else {
        sender->setText(kBoldOff);
        sampleBold_ = false;
    }
    showSample();
}

} // namespace padwright
