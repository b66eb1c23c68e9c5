#pragma once

#include "cell_text_cache.h"
#include "grid_widget.h"
#include "layout_documents.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace padwright {

// The character picker, a modal window over the character table. Created hidden at
// start-up, after the main window, and destroyed before it.
class CharPickerWindow : public QDialog {
    Q_OBJECT

public:
    CharPickerWindow(LayoutDocuments &layouts, QWidget *parent = nullptr);
    ~CharPickerWindow() override;

    // Runs when the window is destroyed (at program end); the shell writes its settings here.
    void setDestroyHandler(std::function<void()> handler) { destroyHandler_ = std::move(handler); }

    // Shows the window modally once, only to fit it to the character table: the showing ends
    // at once with OK, before any input.
    int refitShowing();

    // Fits the grid to its cells and the window to the grid (every showing).
    void fitToTable();
    // Puts the picker's current cell's text into the layout grid's current cell and closes.
    void pickCharacter();

    GridWidget *charGrid;      // the character table's grid
    QPushButton *cancelButton; // cancel

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The frame the window has, or will have once shown.
    QSize frameSize() const;

    LayoutDocuments &layouts_;
    CellTextCache textCache_;
    std::function<void()> destroyHandler_;
    bool refit_ = false;
    bool placed_ = false;
    QPoint lastPosition_;
};

} // namespace padwright
