#pragma once

#include "layouts.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QWidget;

namespace padwright {

class GridWidget;
class UpDown;

// The "文字" group of the "セル設定" page: one row of the layout grid as comma text, replaced
// at once and undone one level; and the grid's edit-mode toggle on the tool panel.
class RowTextPanel : public QObject {
    Q_OBJECT

public:
    RowTextPanel(LayoutModels &models, GridWidget *layoutGrid, QWidget *page,
                 QPushButton *editModeButton, QObject *parent = nullptr);

    void BitBtn14Click(); // replace the row
    void BitBtn22Click(); // undo the replacement
    void BitBtn15Click(); // selection mode <-> edit mode

    QString RowUndoText;  // the row before the last replacement; empty: nothing to undo
    int RowUndoIndex = 0; // the row it belongs to

    QLineEdit *Edit3;      // the row's comma text
    QLineEdit *Edit13;     // the row's number, from 1
    UpDown *UpDown9;       // steps the row number
    QPushButton *BitBtn14; // "設定"
    QPushButton *BitBtn22; // "取消"
    QPushButton *BitBtn15; // edit-mode toggle

private:
    LayoutModels &models_;
    GridWidget *grid_;
};

} // namespace padwright
