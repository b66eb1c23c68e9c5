#pragma once

#include "layouts.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace padwright {

class CellAttrPanel;
class GridWidget;
class UpDown;

// The "表設定" page (a new table from counts, sizes and emphasis) and the top group of the
// "設定" page (widths of the selected columns, heights of the selected rows), with the routines
// that show the table's values in these boxes.
class TableSetupPanel : public QObject {
    Q_OBJECT

public:
    TableSetupPanel(LayoutModels &models, GridWidget *layoutGrid, QTabWidget *pages,
                    QWidget *tablePage, QWidget *settingsPage, CellAttrPanel &attrPanel,
                    QObject *parent = nullptr);

    void BitBtn16Click(); // make the table
    void BitBtn18Click(); // width of the selected columns
    void BitBtn21Click(); // height of the selected rows

    // The table's values into the boxes, the first page to the front, a new undo snapshot.
    void showTableProps();
    // showTableProps, then the grid fitted to its cells and repainted.
    void refreshLayoutView();

    QLineEdit *Edit6;  // column count
    QLineEdit *Edit7;  // row count
    QLineEdit *Edit8;  // column width, layout units
    QLineEdit *Edit9;  // row height, layout units
    QLineEdit *Edit10; // font size
    QLineEdit *Edit11; // width of the selected columns, layout units
    QLineEdit *Edit12; // height of the selected rows, layout units
    UpDown *UpDown2, *UpDown3, *UpDown4, *UpDown5, *UpDown6, *UpDown7, *UpDown8;
    QPushButton *BitBtn16; // "設定": make the table
    QPushButton *BitBtn25; // emphasis toggle of the new table
    QPushButton *BitBtn18; // "設定": column widths
    QPushButton *BitBtn21; // "設定": row heights

private:
    void fitAndRepaint();

    LayoutModels &models_;
    GridWidget *grid_;
    QTabWidget *pages_;
    CellAttrPanel &attrPanel_;
};

} // namespace padwright
