#pragma once

#include <QWidget>

class QPushButton;
class QTabWidget;

namespace padwright {

class GridWidget;

// The tool panel on the right, at its fixed width: the key panel, the four buttons beside it and
// the pages of tools under them (empty sheets; whoever owns the tools fills them).
class ToolPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 273;

    explicit ToolPanel(QWidget *parent);

    GridWidget *keyPanel;        // the twelve keys
    QPushButton *writeKeyButton; // writes the selected key file
    QPushButton *readKeyButton;  // reads the selected key file
    QPushButton *editModeButton; // edit-mode toggle
    QPushButton *closeButton;    // closes the program
    QTabWidget *toolPages;       // the pages of tools
    QWidget *cellPage;           // "セル設定"
    QWidget *tablePage;          // "表設定"
    QWidget *settingsPage;       // "設定"
    QWidget *helpPage;           // "Help"
    QWidget *keypadsPage;        // "一覧"
};

} // namespace padwright
