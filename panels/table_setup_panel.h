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
class Stepper;

// The "表設定" page (a new table from counts, sizes and emphasis) and the top group of the
// "設定" page (widths of the selected columns, heights of the selected rows), with the routines
// that show the table's values in these boxes.
class TableSetupPanel : public QObject {
    Q_OBJECT

public:
    TableSetupPanel(LayoutModels &models, GridWidget *layoutGrid, QTabWidget *pages,
                    QWidget *tablePage, QWidget *settingsPage, CellAttrPanel &attrPanel,
                    QObject *parent = nullptr);

    void makeTable();             // make the table
    void setSelectedColWidths();  // width of the selected columns
    void setSelectedRowHeights(); // height of the selected rows

    // The table's values into the boxes, the first page to the front, a new undo snapshot.
    void showTableProps();
    // The table's values into the boxes alone.
    void showPropsInBoxes();
    // showTableProps, then the grid fitted to its cells and repainted.
    void refreshLayoutView();

    QLineEdit *colCountEdit;          // column count
    QLineEdit *rowCountEdit;          // row count
    QLineEdit *colWidthEdit;          // column width, layout units
    QLineEdit *rowHeightEdit;         // row height, layout units
    QLineEdit *tableFontSizeEdit;     // font size
    QLineEdit *selectedColWidthEdit;  // width of the selected columns, layout units
    QLineEdit *selectedRowHeightEdit; // height of the selected rows, layout units
    Stepper *colCountStepper, *rowCountStepper, *colWidthStepper, *rowHeightStepper,
        *tableFontSizeStepper, *selectedColWidthStepper, *selectedRowHeightStepper;
    QPushButton *makeTableButton;            // "設定": make the table
    QPushButton *tableBoldButton;            // emphasis toggle of the new table
    QPushButton *setSelectedColWidthButton;  // "設定": column widths
    QPushButton *setSelectedRowHeightButton; // "設定": row heights

private:
    void fitAndRepaint();

    LayoutModels &models_;
    GridWidget *grid_;
    QTabWidget *pages_;
    CellAttrPanel &attrPanel_;
};

} // namespace padwright
