#pragma once

#include "layout_documents.h"
#include "table_edit.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace padwright {

class ClipboardWatch;
class GridWidget;
class LayoutGridPointer;

// The status bar's word when a key is typed on the table outside the edit mode.
extern const QString kTypingOutsideEditModeHint;

// The layout grid's table commands, each one step of the shown document's history: the
// clipboard (cut, copy, paste), clearing texts or formats, and inserting, deleting and moving
// whole rows and columns. Their keys work while the grid has the keyboard; the grid's context
// menu (right button, Menu key) lists them with undo and redo. A command that cannot apply is
// disabled, its hover help saying why.
class TableCommands : public QObject {
    Q_OBJECT

public:
    // The pointer says whether a drag of the table is under way: a right-button drag is no
    // request for the menu.
    TableCommands(LayoutDocuments &layouts, GridWidget *grid, const LayoutGridPointer &pointer,
                  QObject *parent = nullptr);

    QAction *cutAction;
    QAction *copyAction;
    QAction *pasteAction;
    QAction *pasteTextsAction; // texts only, the cells' formats stay
    QAction *clearTextsAction;
    QAction *selectAllAction;
    QAction *resetFormatAction;
    QAction *insertRowsAboveAction;
    QAction *insertRowsBelowAction;
    QAction *insertColsLeftAction;
    QAction *insertColsRightAction;
    QAction *deleteRowsAction;
    QAction *deleteColsAction;
    QAction *moveRowsUpAction;
    QAction *moveRowsDownAction;
    QAction *moveColsLeftAction;
    QAction *moveColsRightAction;
    QAction *undoAction;
    QAction *redoAction;
    QMenu *menu;

    void cut();
    void copy();
    void paste(bool textsOnly = false);
    void clearTexts();
    void resetFormat();
    void insertLines(Axis axis, bool after);
    void deleteLines(Axis axis);
    void moveLines(Axis axis, int delta);
    // Ctrl++ and Ctrl+-: columns when whole columns are selected, else rows.
    void insertBySelection();
    void deleteBySelection();
    void selectAll();
    void selectWholeRows();
    void selectWholeColumns();

    // Each command enabled or not for the selection and the counts as they are now; the two
    // pastes are left as the clipboard last told.
    void updateEnabled();
    // The two pastes enabled or not for what the clipboard holds, asked in the background (on
    // X11 a round trip to the program that holds it, which may never answer). Asked when the
    // clipboard changes and when the menu opens, and by the window once its first picture is
    // out; until the answer the pastes stay as they were (at first enabled: a paste tries).
    void updatePasteEnabled();
    // What the clipboard holds as the pastes know it; text boxes ask it too.
    ClipboardWatch &clipboardWatch() { return *clipboard_; }
    void openMenu(QPoint globalPosition);

signals:
    void undoRequested();
    void redoRequested();
    // The hover help of the menu entry under the pointer (empty when none).
    void hintChanged(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setReason(QAction *action, const QString &reason);
    GridRect selection() const;
    bool wholeColumnsSelected() const;
    const Layout &layout() const;
    void editTable(const QString &name, const std::function<void(Layout &)> &change);

    LayoutDocuments &layouts_;
    GridWidget *grid_;
    const LayoutGridPointer &pointer_;
    ClipboardWatch *clipboard_;
};

} // namespace padwright
