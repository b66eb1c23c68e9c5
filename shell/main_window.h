#pragma once

#include "char_table_edit.h"
#include "drag_resize.h"
#include "hints.h"
#include "layout_checks.h"
#include "layout_models.h"
#include "shell_paths.h"

#include <QMainWindow>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTextEdit;

namespace padwright {

class BackgroundScale;
class CellAttrPanel;
class CharTableEditMode;
class KeyFilePanel;
class KeypadOverview;
class GridWidget;
class RowTextPanel;
class TableSetupPanel;
class StatusBar;
class CharPickerWindow;

// The main window. The layout grid on the left over its background scale, the tool panel
// on the right, the status bar along the bottom.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs its creation handler.
    MainWindow(LayoutModels &models, ShellPaths paths, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The character picker, created after this window (it reads and writes the character table).
    void setCharPicker(CharPickerWindow *picker);

    // The colour of the scroll area around the layout grid (and so of the scale's background).
    void setScrollBoxColor(Color color);
    // Opens the character picker over the layout grid.
    void openCharPicker();

    // The settings file as the character picker's destroy handler writes it.
    void writeSettingsFile();
    // At the program's end: writes the settings file unless closing the window settled it.
    void writeSettingsAtExit();

    // Unsaved changes in the document the layout grid shows (the character table's while it is
    // edited): its undo stack is not where the last read, write, start or edit mode left it.
    bool isModified() const;
    // The present layout becomes the clean one.
    void markClean();
    // Asks before unsaved changes are thrown away; true when there are none or the user agrees.
    bool confirmDiscard();

    // One step back or forward in the history of what the layout grid shows (Ctrl+Z; Ctrl+Y
    // and Ctrl+Shift+Z), then the grid refitted and repainted as the change itself did.
    void undo();
    void redo();

    // Problem markers: each cell of the layout grid with a finding of the layout checks gets a
    // red triangle while they are on; the hover help over it says what was found.
    void setProblemMarkers(bool on);
    bool problemMarkers() const { return markersOn_; }
    const std::vector<CellFinding> &findings() const { return findings_; }

    // The data folder: the text of dataFolderEdit.
    QString dataFolder() const;

    // Shows the table properties in the setup boxes, brings the first page to the front and
    // takes the attribute undo snapshot.
    void showTableProps();
    // showTableProps, then the layout grid fitted to its cells and repainted.
    void refreshLayoutView();

    QStringList customColors;         // the colour dialog's custom colours, as stored

    QWidget *toolPanel;               // tool panel on the right, fixed width
    QWidget *layoutArea;              // holds the scroll area
    QScrollArea *layoutScroll;        // scroll area around the layout grid
    BackgroundScale *backgroundScale; // the scale behind the grid
    GridWidget *layoutGrid;           // the layout grid of the main layout
    GridWidget *keyPanel;             // key panel
    QPushButton *writeKeyButton;      // writes the selected key file
    QPushButton *readKeyButton;       // reads the selected key file
    QPushButton *editModeButton;      // edit-mode toggle
    QPushButton *closeButton;         // closes the program
    QTabWidget *toolPages;            // the four pages of tools
    QWidget *cellPage;                // "セル設定"
    QWidget *tablePage;               // "表設定"
    QWidget *settingsPage;            // "設定"
    QWidget *helpPage;                // "Help"
    QWidget *keypadsPage;             // "一覧"
    StatusBar *statusBar;             // three panels along the bottom

    // The controls of the pages behind the first: none until the page first comes to the front
    // (the Help page's also when the settings file is written, for the memo's lines).
    KeypadOverview *keypadOverview = nullptr; // the twelve keys of the data folder, the markers
    QLabel *dataFolderLabel = nullptr;        // "データフォルダー名"
    QLineEdit *dataFolderEdit = nullptr;      // the data folder, read-only
    QTabWidget *helpPages = nullptr;          // overview, memo, history
    QTextEdit *overviewText = nullptr;        // overview text
    QPlainTextEdit *memo = nullptr;           // the user's memo, kept in the settings file
    QTextEdit *historyText = nullptr;         // version history
    QLabel *programIconLabel = nullptr;       // the program's icon on the Help page
    // Builds a page's controls if they are not there yet.
    void buildPage(QWidget *page);

    CellAttrPanel *cellAttrPanel;               // the attribute groups of "セル設定"
    RowTextPanel *rowTextPanel;                 // the row text group and the edit-mode toggle
    TableSetupPanel *tableSetupPanel;           // "表設定" and the size group of "設定"
    KeyFilePanel *keyFilePanel;                 // read, write, the data folder
    CharTableEditMode *charTableEdit = nullptr; // "編集開始" / "編集終了"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFrame();
    void buildToolPanel();
    QWidget *pageContent(QWidget *page);
    void buildSettingsPage();
    void buildHelpPage();
    void buildKeypadsPage();
    void makeCharTableEdit();
    void setMemoText(const QString &text);
    void initialise();
    void restoreState();
    void showHintInStatusBar(const QString &hint);
    void trackPointer();
    void pressLayoutGrid(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
    void movePointerOverLayoutGrid(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                                   QPoint at);
    void releaseLayoutGrid(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
    void applySettingsFile(QStringView settings, QString &charTableText);
    QString settingsBackupFile() const;
    bool writeSettingsAtClose(); // false: the window stays open

    LayoutModels &models_;
    ShellPaths paths_;
    CharPickerWindow *form2_ = nullptr;
    HoverHelp *hoverHelp_ = nullptr;
    bool shown_ = false;
    QSet<QWidget *> builtPages_;
    QWidget *settingsContent_ = nullptr;
    std::optional<CharTableEditMode::Hooks> charTableEditHooks_; // until the "設定" page is built
    QString memoText_ = QStringLiteral("メモに使えます、好きに使\nって下さい。"); // until shown
    bool keepSettingsBackup_ = false; // the settings file could not be read at start-up
    bool settingsSettled_ = false;    // written at close, or the user chose to close without

    void updateTitle();
    void refreshFindings();
    bool isMarked(int col, int row) const;
    QString findingsAt(int col, int row) const;
    void selectKey(int index);
    void charTableEditChanged(bool editing);
    void showDocumentChange(LayoutDocument::ChangeKinds kinds);
    void showHistoryMove(LayoutDocument::ChangeKinds kinds);
    bool passToTextBox(bool redo);

    bool markersOn_ = false;
    std::vector<CellFinding> findings_; // of the layout as the grid shows it
    std::vector<bool> marked_;          // column-major flags of the cells with findings
    int markedRows_ = 0;
    bool showingFinding_ = false;  // the status bar tells a finding instead of the grid's hint

public:
    DragState drag; // the drag in progress on the layout grid and the sizes saved at its press
};

} // namespace padwright
