#pragma once

#include "grid_geometry.h"
#include "grid_model.h"
#include "grid_paint.h"

#include <QAbstractScrollArea>

#include <functional>
#include <optional>

class QLineEdit;

namespace padwright {

// The string grid control: paints a GridModel with 1-pixel grid lines and a draw-cell handler,
// selects cells with the mouse and the keyboard, and reports clicks and pointer events after
// its own handling. It is sized through its model (width() / height() of the model are the
// control's outer size); scroll bars are off unless asked for.
class GridWidget : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Where a selection made in the grid goes: the owner of a model the grid only reads keeps
    // it (a document keeps its layout's).
    using SelectionSetter = std::function<void(const GridModel::Selection &)>;

    // A grid over a plain model of its own, which it follows by itself (the key panel, the
    // palettes).
    explicit GridWidget(QWidget *parent = nullptr);
    // A grid that follows a model owned elsewhere (a document's layout, the character table):
    // it only reads it, its selections go through `select`, and the owner tells it when to
    // repaint (refresh, or an update of cells).
    GridWidget(const GridModel *model, SelectionSetter select, QWidget *parent = nullptr);
    // The setter that selects in a plain model owned elsewhere (the character table's).
    static SelectionSetter selectionIn(GridModel &model);

    // The model shown.
    const GridModel &model() const { return *model_; }
    // The grid's own model: the one shown, unless the grid follows another.
    GridModel &writableModel() { return *own_; }
    // Shows another model (which lives elsewhere and which it only reads); an open editor is
    // closed first, its text kept. The control keeps its size until it is fitted.
    void setModel(const GridModel *model, SelectionSetter select);
    // The selection goes where the model's owner keeps it (the model clamps it to the cells).
    void select(int anchorCol, int anchorRow, int col, int row);
    // A grid hears a model it may change; one it only reads is its owner's to follow, who tells
    // the grid: the model changed (its sizes too, maybe), everything repaints.
    void refresh();
    // The same after only sizes changed, from `before`: when the lines that changed are of one
    // axis, the cells past them only moved, so their pixels are moved on the screen and only the
    // changed lines are painted again.
    void refreshSizes(const GridModel::Geometry &before);
    // The control takes the outer size of its cells, the whole table showing.
    void fitToCells();

    void setDrawCellHandler(DrawCellHandler handler);
    // Background and text before the handler, the dotted focus rectangle after it.
    void setDefaultDrawing(bool on);
    bool defaultDrawing() const { return defaultDrawing_; }
    // Dragging and Shift-click select ranges; otherwise one cell at a time.
    void setRangeSelect(bool on) { rangeSelect_ = on; }
    bool rangeSelect() const { return rangeSelect_; }
    // A grid can show no cell selected (the key panel when the table is of no key of it); a
    // click or a key that moves the current cell shows the selection again.
    void setSelectionShown(bool shown);
    bool selectionShown() const { return selectionShown_; }
    void setScrollBarsShown(bool shown);
    // Edit mode: a click on the current cell, F2, Enter or typing (through the input method)
    // opens an editor over it; Enter keeps the text and moves down, Tab and Shift+Tab keep it
    // and move right and left (on to the next or previous row, never out of the table), Esc
    // drops it. Ranges are not selected in this mode.
    void setEditing(bool on);
    bool editing() const { return editing_; }
    bool isEditorOpen() const;
    QLineEdit *inplaceEditor() const { return editor_; }

    // Client pixels of the viewport (scroll position included) to a cell; -1 on either axis
    // outside the cells.
    GridCoord mouseCoord(QPoint viewportPoint) const;
    // The viewport's point as unscrolled client pixels.
    QPoint toClient(QPoint viewportPoint) const;

    // The pointer shape over the cells.
    void setPointerShape(Qt::CursorShape shape);
    Qt::CursorShape pointerShape() const;

    // Cell rectangle in viewport pixels (scrolled).
    QRect visualCellRect(int col, int row) const;
    void scrollToCell(int col, int row);

    // What a screen reader says of a cell besides its text (its look in words); none unless
    // the owner says.
    using CellDescriber = std::function<QString(int col, int row)>;
    void setCellDescriber(CellDescriber describer) { describer_ = std::move(describer); }
    QString cellDescription(int col, int row) const {
        return describer_ ? describer_(col, row) : QString();
    }
    // Tells a screen reader that the current cell or the selection is another one (the owner
    // of a model the grid only reads calls it as it follows the selection).
    void tellSelectionChanged();

    // While a composition goes on in the grid, the editor's answers (where it shows its text).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void clicked();       // a press on a cell released, or the current cell moved by key
    void doubleClicked(); // before the press of the second click is handled
    // The in-place editor was closed keeping its text (made one line): whoever owns the model
    // stores it in the cell. The grid shows its model; it does not change it.
    void cellTextEntered(int col, int row, const QString &text);
    // scrollToCell asked for this cell rectangle (viewport pixels) to be shown, for whatever
    // scrolls the grid from outside.
    void cellToShow(QRect viewportRect);
    // After the grid's own handling; positions in unscrolled client pixels.
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // A press of the primary button on a cell, after the focus is taken.
    void pressCell(GridCoord cell, Qt::KeyboardModifiers modifiers);
    // Leaves a cell out of painting (the one an in-place editor covers).
    void setSkippedCell(int col, int row);

private:
    void init();
    void observeModel();
    // typed replaces the cell's text; without it the caret goes to the text's end. The editor
    // takes the keyboard unless an input method's composition is under way in the grid.
    void openEditor(const QString &typed = QString(), bool takeFocus = true);
    void closeEditor(bool keep);
    void updateScrollRanges();
    bool stretches(Qt::KeyboardModifiers modifiers) const;   // a key that stretches the selection
    QPoint keyOrigin(Qt::KeyboardModifiers modifiers) const; // where a key's move starts
    void moveCurrentBy(int dCol, int dRow, Qt::KeyboardModifiers modifiers);
    void moveCurrentTo(int col, int row, Qt::KeyboardModifiers modifiers);
    void moveByTab(bool forward); // right or left, on to the next or previous row
    int pageRows() const;
    // Without the primary button, the grid does not hold the pointer: moves and releases
    // outside it belong to whatever lies under the pointer.
    bool capturedOrInside(const QMouseEvent *event) const;
    // A press whose release will not come here (focus or window lost) ends as a release.
    void abandonPress();

    GridModel *own_;         // its own model, a child of the grid
    const GridModel *model_; // the model shown: its own, or one it follows
    SelectionSetter select_;
    DrawCellHandler drawCell_;
    bool defaultDrawing_ = false;
    bool rangeSelect_ = false;
    bool selectionShown_ = true;
    std::optional<GridRect> toldSelection_; // the selection a screen reader was last told of
    CellDescriber describer_;
    bool selecting_ = false;                       // primary button down after a press on a cell
    bool pressedOnCell_ = false;                   // a release then clicks
    Qt::MouseButton pressedButton_ = Qt::NoButton; // the button of the press under way
    int skipCol_ = -1;
    int skipRow_ = -1;
    bool editing_ = false;
    QLineEdit *editor_ = nullptr;
    int editCol_ = -1;
    int editRow_ = -1;
    // A composition began on the grid: the grid keeps the keyboard (moving it would end the
    // composition) and hands the input method's events to the editor until it commits.
    bool composing_ = false;
};

} // namespace padwright
