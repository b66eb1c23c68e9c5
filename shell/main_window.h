#pragma once

#include "drag_resize.h"
#include "layout_models.h"
#include "shell_paths.h"

#include <QMainWindow>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

class QScrollArea;
class QTabWidget;

namespace padwright {

class BackgroundScale;
class CellAttrPanel;
class CharPickerWindow;
class CharTableEditMode;
class GridWidget;
class HelpPage;
class HoverHelp;
class KeyFilePanel;
class KeypadsPage;
class LayoutArea;
class LayoutGridPointer;
class RecoveryKeeper;
class RowTextPanel;
class SettingsPage;
class SettingsSession;
class StatusBar;
class TableCommands;
class TableSetupPanel;
class ToolPanel;

// The main window: the layout grid on the left over its background scale, the tool panel on the
// right, the status bar along the bottom. It builds the frame and wires the pages, the panels and
// the documents; what each does is theirs.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(LayoutModels &models, ShellPaths paths, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The character picker, created after this window (it reads and writes the character table).
    void setCharPicker(CharPickerWindow *picker);

    // The settings file as the character picker's destroy handler writes it.
    void writeSettingsFile();
    // At the program's end: writes the settings file unless closing the window settled it.
    void writeSettingsAtExit();

    // Ctrl+Z and Ctrl+Y (and Ctrl+Shift+Z) in the document the layout grid shows; a text box
    // being edited keeps them for its own undo.
    void undo();
    void redo();

    QString dataFolder() const;

    // The table properties shown in the setup boxes, then the layout grid fitted to its cells and
    // repainted.
    void refreshLayoutView();
    // Builds a page's controls if they are not there yet.
    void buildPage(QWidget *page);

    // The colour dialog's custom colours, as stored.
    QStringList &customColors();

    ToolPanel *toolPanel;             // the tool panel on the right
    LayoutArea *layoutArea;           // the layout grid over its scale, on the left
    QScrollArea *layoutScroll;        // scroll area around the layout grid
    BackgroundScale *backgroundScale; // the scale behind the grid
    GridWidget *layoutGrid;           // the layout grid
    StatusBar *statusBar;             // three panels along the bottom
    QTabWidget *toolPages;            // the tool panel's pages
    QWidget *keypadsPage;             // "一覧"

    KeypadsPage *keypads; // "一覧", its overview made when the page first comes to the front
    // The other pages behind the first: none until the page first comes to the front.
    SettingsPage *settingsContent = nullptr;
    HelpPage *helpContent = nullptr;

    CellAttrPanel *cellAttrPanel;
    RowTextPanel *rowTextPanel;
    TableSetupPanel *tableSetupPanel;
    KeyFilePanel *keyFilePanel;
    TableCommands *tableCommands; // the layout grid's clipboard, rows and columns, its menu
    CharTableEditMode *charTableEdit = nullptr; // "編集開始" / "編集終了"
    RecoveryKeeper *recovery = nullptr; // unwritten work kept for a crash (once the window shows)


protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void wireDocuments();
    void startRecovery();
    void makeCharTableEdit();
    void updateTitle();
    void followStep(LayoutDocument::ChangeKinds kinds);

    LayoutModels &models_;
    ShellPaths paths_;
    SettingsSession *settings_ = nullptr;
    CharPickerWindow *picker_ = nullptr;
    LayoutGridPointer *pointer_ = nullptr;
    HoverHelp *hoverHelp_ = nullptr;
    bool shown_ = false;
    QSet<QWidget *> builtPages_;
};

} // namespace padwright
