#pragma once

#include "layout_documents.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QWidget;

namespace padwright {

class GridWidget;
class Stepper;

// The "文字" group of the "セル設定" page: one row of the layout grid as comma text, replaced
// at once and undone one level; and the grid's edit-mode toggle on the tool panel.
class RowTextPanel : public QObject {
    Q_OBJECT

public:
    RowTextPanel(LayoutDocuments &layouts, GridWidget *layoutGrid, QWidget *page,
                 QPushButton *editModeButton, QObject *parent = nullptr);

    // Fills the boxes with a row (the pointer left it to the right); from then on the text box
    // follows that row's texts until the user types into it.
    void showRow(int row);

    void setRowText();  // replace the row
    void undoRowText(); // undo the replacement
    // Nothing left for 取消 to take back (the document changed otherwise since).
    void forgetRowUndo();
    void toggleEditMode(); // selection mode <-> edit mode

    QString rowUndoText;  // the row before the last replacement; empty: nothing to undo
    int rowUndoIndex = 0; // the row it belongs to

    QLineEdit *rowTextEdit;         // the row's comma text
    QLineEdit *rowNumberEdit;       // the row's number, from 1
    Stepper *rowNumberStepper;      // steps the row number
    QPushButton *setRowTextButton;  // "設定"
    QPushButton *undoRowTextButton; // "取消"
    QPushButton *editModeButton;    // edit-mode toggle

private:
    void refreshShownRow();

    LayoutDocuments &layouts_;
    GridWidget *grid_;
    int shownRow_ = -1;    // the row the text box follows; none before it is first filled
    bool typed_ = false;   // the user typed into the box since it was filled
    bool ownEdit_ = false; // the change under way is this panel's
};

} // namespace padwright
