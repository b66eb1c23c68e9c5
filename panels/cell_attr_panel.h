#pragma once

#include "cell_attr.h"
#include "layout_documents.h"

#include <QColor>
#include <QObject>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace padwright {

class GridWidget;
class Stepper;

// The "セル設定" page's attribute groups: a sample of font colour, background colour, size and
// emphasis, written into the selected cells of the main layout, copied back from its current
// cell, and one level of undo.
class CellAttrPanel : public QObject {
    Q_OBJECT

public:
    CellAttrPanel(LayoutDocuments &layouts, GridWidget *layoutGrid, QWidget *page,
                  QStringList &customColors, QObject *parent = nullptr);

    // The sample's state, as its look shows it.
    Color sampleFontColor() const { return sampleFontColor_; }
    Color sampleBackColor() const { return sampleBackColor_; }
    int sampleFontSize() const { return sampleFontSize_; }
    bool sampleBold() const { return sampleBold_; }

    void setSampleFontColor(Color color);
    void setSampleBackColor(Color color);

    // While held, the sample's look waits (the window's start-up changes it more than once
    // before its first picture); on release it shows the state then. Held from the start, until
    // the window that shows it releases it.
    void holdSample(bool hold);

    void setAllAttrs();                   // set all four
    void setFontColor();                  // set the font colour
    void setBackColor();                  // set the background
    void setSize();                       // set the size
    void setBold();                       // set the emphasis
    void copyAllAttrs();                  // copy background, font colour and size
    void copyFontColor();                 // copy the font colour
    void copyBackColor();                 // copy the background
    void copySize();                      // copy the size
    void useTableSize();                  // the table's size into the size box
    void undoAttrs();                     // undo
    void chooseFontColor();               // font colour from the colour dialog
    void chooseBackColor();               // background from the colour dialog
    void pickFontColor();                 // font colour from the palette
    void pickBackColor();                 // background from the palette
    void followSizeBox();                 // the sample's size follows the size box as typed
    void commitSizeBox();                 // the size box checked: Enter, leaving it, a 設定
    void toggleBold(QPushButton *sender); // emphasis toggle (also tableBoldButton's)

    // The colour dialog's colour, what it opens on.
    QColor colorDialogColor() const { return dialogColor_; }

    QLineEdit *sampleEdit;              // sample "見本"
    QLabel *sampleScaleLabel;           // the true size, when the sample is shown smaller
    QLineEdit *fontColorSwatch;         // font colour swatch
    QLineEdit *backColorSwatch;         // background swatch
    QLineEdit *sampleSizeEdit;          // sample size
    Stepper *sampleSizeStepper;         // steps the sample size
    QPushButton *sampleBoldButton;      // emphasis toggle
    GridWidget *fontColorPalette;       // font colour palette
    GridWidget *backColorPalette;       // background palette
    QPushButton *setAllButton;          // "設定" of the セル group
    QPushButton *copyAllButton;         // "複写" of the セル group
    QPushButton *undoAttrsButton;       // "取消"
    QPushButton *setFontColorButton;    // "設定" font colour
    QPushButton *copyFontColorButton;   // "複写" font colour
    QPushButton *chooseFontColorButton; // "選択" font colour
    QPushButton *setBackColorButton;    // "設定" background
    QPushButton *copyBackColorButton;   // "複写" background
    QPushButton *chooseBackColorButton; // "選択" background
    QPushButton *setSizeButton;         // "設定" size
    QPushButton *copySizeButton;        // "複写" size
    QPushButton *defaultSizeButton;     // "既定" size
    QPushButton *setBoldButton;         // "設定" emphasis

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What of the sample a 設定 gives the selected cells, as one step.
    enum SampleField {
        FontColorField = 0x1,
        BackColorField = 0x2,
        SizeField = 0x4,
        BoldField = 0x8
    };
    void applySample(int fields);
    const CellAttr &currentCellAttr() const;
    void showSample();
    bool runColorDialog(Color &chosen);

    LayoutDocuments &layouts_;
    GridWidget *grid_;
    QStringList &customColors_;
    Color sampleFontColor_ = kWindowTextColor;
    Color sampleBackColor_ = kWindowColor;
    int sampleFontSize_ = 10; // the window's font, Tahoma 13 pixels
    bool sampleBold_ = false;
    bool sampleHeld_ = true;
    bool sampleDue_ = false;
    QColor dialogColor_;
};

} // namespace padwright
