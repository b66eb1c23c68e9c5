#pragma once

#include "grid_widget.h"
#include "layouts.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace padwright {

// Form2: the character picker, a modal window over the character table. Created hidden at
// start-up, after the main window, and destroyed before it.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    TForm2(LayoutModels &models, QWidget *parent = nullptr);
    ~TForm2() override;

    // Runs when the window is destroyed (at program end); the shell writes its settings here.
    void setDestroyHandler(std::function<void()> handler) { destroyHandler_ = std::move(handler); }

    GridWidget *StringGrid1; // the character table's grid
    QPushButton *BitBtn2;    // cancel

private:
    LayoutModels &models_;
    std::function<void()> destroyHandler_;
};

} // namespace padwright
