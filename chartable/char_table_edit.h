#pragma once

#include "cell_attr.h"
#include "layout_documents.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace padwright {

class GridWidget;
class CharPickerWindow;

// Character-table edit mode: the main window's tools lent to the character table. "編集開始"
// shows a working copy of the character table in the layout grid, as a document with an undo
// history of its own; "編集終了" takes the copy into the character table and shows the main
// layout again, its history as it was. The mode is read from the two buttons: exactly one is
// enabled.
class CharTableEditMode : public QObject {
    Q_OBJECT

public:
    // The layout grid follows the document the layouts show.
    CharTableEditMode(LayoutDocuments &layouts, QWidget *settingsPage, QObject *parent = nullptr);

    void startCharTableEdit(); // start
    void endCharTableEdit();   // end

    QLabel *charTableHeading;              // the group's heading
    QPushButton *startCharTableEditButton; // "編集開始"
    QPushButton *endCharTableEditButton;   // "編集終了"

signals:
    // After the mode started or ended: the grid shows the other document.
    void modeChanged(bool editing);

private:
    LayoutDocuments &layouts_;
};

} // namespace padwright
