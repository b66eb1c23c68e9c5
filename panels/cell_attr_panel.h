#pragma once

#include "cell_attr.h"
#include "layouts.h"

#include <QColor>
#include <QObject>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QWidget;

namespace padwright {

class GridWidget;
class UpDown;

// The "セル設定" page's attribute groups: a sample of font colour, background colour, size and
// emphasis, written into the selected cells of the main layout, copied back from its current
// cell, and one level of undo.
class CellAttrPanel : public QObject {
    Q_OBJECT

public:
    CellAttrPanel(LayoutModels &models, GridWidget *layoutGrid, QWidget *page,
                  QStringList &customColors, QObject *parent = nullptr);

    // The sample's state, as its look shows it.
    Color sampleFontColor() const { return sampleFontColor_; }
    Color sampleBackColor() const { return sampleBackColor_; }
    int sampleFontSize() const { return sampleFontSize_; }
    bool sampleBold() const { return sampleBold_; }

    void setSampleFontColor(Color color);
    void setSampleBackColor(Color color);
    void ApplySampleFontColor();
    void ApplySampleBackColor();
    void ApplySampleSize();
    void ApplySampleBold();

    void BitBtn2Click();                     // set all four
    void BitBtn5Click();                     // set the font colour
    void BitBtn7Click();                     // set the background
    void BitBtn3Click();                     // set the size
    void BitBtn12Click();                    // set the emphasis
    void BitBtn8Click();                     // copy background, font colour and size
    void BitBtnCopy1Click();                 // copy the font colour
    void BitBtn6Click();                     // copy the background
    void BitBtn9Click();                     // copy the size
    void BitBtn10Click();                    // the table's size into the size box
    void BitBtn11Click();                    // undo
    void BitBtn1Click();                     // font colour from the colour dialog
    void BitBtn4Click();                     // background from the colour dialog
    void StringGrid3Click();                 // font colour from the palette
    void StringGrid4Click();                 // background from the palette
    void Edit2Change();                      // the sample's size follows the size box
    void BitBtn13Click(QPushButton *sender); // emphasis toggle (also BitBtn25's)

    // The colour dialog's colour, what it opens on.
    QColor colorDialogColor() const { return dialogColor_; }

    QLineEdit *Edit1;         // sample "見本"
    QLineEdit *Edit4;         // font colour swatch
    QLineEdit *Edit5;         // background swatch
    QLineEdit *Edit2;         // sample size
    UpDown *UpDown1;          // steps the sample size
    QPushButton *BitBtn13;    // emphasis toggle
    GridWidget *StringGrid3;  // font colour palette
    GridWidget *StringGrid4;  // background palette
    QPushButton *BitBtn2;     // "設定" of the セル group
    QPushButton *BitBtn8;     // "複写" of the セル group
    QPushButton *BitBtn11;    // "取消"
    QPushButton *BitBtn5;     // "設定" font colour
    QPushButton *BitBtnCopy1; // "複写" font colour
    QPushButton *BitBtn1;     // "選択" font colour
    QPushButton *BitBtn7;     // "設定" background
    QPushButton *BitBtn6;     // "複写" background
    QPushButton *BitBtn4;     // "選択" background
    QPushButton *BitBtn3;     // "設定" size
    QPushButton *BitBtn9;     // "複写" size
    QPushButton *BitBtn10;    // "既定" size
    QPushButton *BitBtn12;    // "設定" emphasis

private:
    template <typename Apply> void setSelection(Apply apply);
    const CellAttr &currentCellAttr() const;
    void showSample();
    bool runColorDialog(Color &chosen);

    LayoutModels &models_;
    GridWidget *grid_;
    QStringList &customColors_;
    Color sampleFontColor_ = kWindowTextColor;
    Color sampleBackColor_ = kWindowColor;
    int sampleFontSize_ = 10; // the window's font, Tahoma 13 pixels
    bool sampleBold_ = false;
    QColor dialogColor_;
    QString lastSizeText_;
};

} // namespace padwright
