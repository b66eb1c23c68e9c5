#pragma once

#include "drag_resize.h"
#include "layout_documents.h"
#include "shell_paths.h"

#include <QMainWindow>
#include <QStringList>

#include <optional>
#include <vector>

class QTabWidget;

namespace padwright {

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
    MainWindow(LayoutDocuments &layouts, ShellPaths paths, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The character picker, created after this window (it reads and writes the character table).
    void setCharPicker(CharPickerWindow *picker);

    // The settings file as the character picker's destroy handler writes it.
    void writeSettingsFile();
    // At the program's end: writes the settings file unless closing the window settled it.
    void writeSettingsAtExit();
    // The program ends without a question (a signal, a logout, the display gone): the unwritten
    // work is kept for the next start to offer, and the settings file is written as a close
    // writes it; nothing is shown.
    void keepAllForNextStart();

    // Ctrl+Z and Ctrl+Y (and Ctrl+Shift+Z) in the document the layout grid shows; a text box
    // being edited keeps them for its own undo.
    void undo();
    void redo();

    QString dataFolder() const;

    // A key file read as 読み込み reads one (unwritten changes asked about first): one dropped
    // on the window, one given on the command line (opened once the window is out and any work
    // a crashed editor left has been offered).
    void openFile(const QString &path);
    void openAtStart(const QString &path) { fileAtStart_ = path; }

    // The table properties shown in the setup boxes, then the layout grid fitted to its cells and
    // repainted.
    void refreshLayoutView();
    // Builds a page's controls if they are not there yet.
    void buildPages(); // the pages behind the first but 一覧

    // The colour dialog's custom colours, as stored.
    QStringList &customColors();

signals:
    // The window was closed, its questions answered: the program's end.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void wireDocuments();
    void startRecovery();
    void makeCharTableEdit();
    void updateTitle();
    // Before the window closes: the table's unwritten changes written, thrown away, or kept
    // (false: the window stays).
    bool settleChangesBeforeClosing();

    // The window's parts; tests and other windows find what they need by object name.
    ToolPanel *toolPanel_;   // the tool panel on the right
    LayoutArea *layoutArea_; // the layout grid over its scale, on the left
    GridWidget *layoutGrid_; // the layout grid
    StatusBar *statusBar_;   // three panels along the bottom
    QTabWidget *toolPages_;  // the tool panel's pages
    QWidget *keypadsPage_;   // "一覧"

    KeypadsPage *keypads_; // "一覧", its overview made when the page first comes to the front
    // The other pages behind the first: none until the page first comes to the front.
    SettingsPage *settingsContent_ = nullptr;
    HelpPage *helpContent_ = nullptr;

    CellAttrPanel *cellAttrPanel_;
    RowTextPanel *rowTextPanel_;
    TableSetupPanel *tableSetupPanel_;
    KeyFilePanel *keyFilePanel_;
    TableCommands *tableCommands_; // the layout grid's clipboard, rows and columns, its menu
    CharTableEditMode *charTableEdit_ = nullptr; // "編集開始" / "編集終了"
    RecoveryKeeper *recovery_ = nullptr; // unwritten work kept for a crash (once the window shows)

    LayoutDocuments &layouts_;
    ShellPaths paths_;
    SettingsSession *settings_ = nullptr;
    CharPickerWindow *picker_ = nullptr;
    LayoutGridPointer *pointer_ = nullptr;
    HoverHelp *hoverHelp_ = nullptr;
    bool shown_ = false;
    QString fileAtStart_;
};

} // namespace padwright
