#pragma once

#include "layout_documents.h"

#include <QObject>

#include <optional>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace padwright {

class GridWidget;
class Stepper;

// The "表設定" page (a new table from counts, sizes and emphasis) and the top group of the
// "設定" page (widths of the selected columns, heights of the selected rows), with the routines
// that show the table's values in these boxes. Each part's controls are built when its page
// first comes to the front; until then the values they would show are kept.
class TableSetupPanel : public QObject {
    Q_OBJECT

public:
    TableSetupPanel(LayoutDocuments &layouts, GridWidget *layoutGrid, QTabWidget *pages,
                    QObject *parent = nullptr);

    // The controls of "表設定" on its page, and the selection group of "設定" on that page's.
    void buildTablePage(QWidget *page);
    void buildSettingsGroup(QWidget *page);

    void makeTable();             // make the table
    void setSelectedColWidths();  // width of the selected columns
    void setSelectedRowHeights(); // height of the selected rows

    // The table's values into the boxes, the first page to the front, a new undo snapshot.
    void showTableProps();
    // The table's values into the boxes alone.
    void showPropsInBoxes();

    // "表設定" (none until built).
    QLineEdit *colCountEdit = nullptr;      // column count
    QLineEdit *rowCountEdit = nullptr;      // row count
    QLineEdit *colWidthEdit = nullptr;      // column width, layout units
    QLineEdit *rowHeightEdit = nullptr;     // row height, layout units
    QLineEdit *tableFontSizeEdit = nullptr; // font size
    Stepper *colCountStepper = nullptr, *rowCountStepper = nullptr, *colWidthStepper = nullptr,
            *rowHeightStepper = nullptr, *tableFontSizeStepper = nullptr;
    QPushButton *makeTableButton = nullptr; // "設定": make the table
    QPushButton *tableBoldButton = nullptr; // emphasis toggle of the new table
    // The group of "設定" (none until built).
    QLineEdit *selectedColWidthEdit = nullptr;  // width of the selected columns, layout units
    QLineEdit *selectedRowHeightEdit = nullptr; // height of the selected rows, layout units
    Stepper *selectedColWidthStepper = nullptr, *selectedRowHeightStepper = nullptr;
    QPushButton *setSelectedColWidthButton = nullptr;  // "設定": column widths
    QPushButton *setSelectedRowHeightButton = nullptr; // "設定": row heights

signals:
    // The table's font size is shown: the cell page's sample takes it too.
    void tableFontSizeShown(int size);
    // The table page's emphasis button was pressed: it toggles the sample's emphasis, which
    // the button then shows.
    void boldToggled(QPushButton *button);

private:
    void showShownProps();

    // What the boxes show: the values of the last showPropsInBoxes, or none yet.
    std::optional<TableProps> shownProps_;
    bool ownEdit_ = false; // the change under way is this panel's

    LayoutDocuments &layouts_;
    GridWidget *grid_;
    QTabWidget *pages_;
};

} // namespace padwright
