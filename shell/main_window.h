#pragma once

#include "drag_resize.h"
#include "hints.h"
#include "layouts.h"
#include "shell_paths.h"

#include <QMainWindow>
#include <QStringList>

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
class GridWidget;
class RowTextPanel;
class TableSetupPanel;
class StatusBar;
class TForm2;

// Form1: the main window. The layout grid on the left over its background scale, the tool panel
// on the right, the status bar along the bottom.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs its creation handler.
    TForm1(LayoutModels &models, ShellPaths paths, QWidget *parent = nullptr);
    ~TForm1() override;

    // The character picker, created after this window (it reads and writes the character table).
    void setCharPicker(TForm2 *picker);

    // The colour of the scroll area around the layout grid (and so of the scale's background).
    void setScrollBoxColor(Color color);
    // Opens the character picker over the layout grid.
    void StringGrid1DblClick();

    // The settings file as the character picker's destroy handler writes it.
    void writeSettingsFile();

    // The data folder: the text of Edit14.
    QString dataFolder() const;

    // Shows the table properties in the setup boxes, brings the first page to the front and
    // takes the attribute undo snapshot.
    void showTableProps();
    // showTableProps, then the layout grid fitted to its cells and repainted.
    void refreshLayoutView();

    QStringList ColorDialog1CustomColors; // the colour dialog's custom colours, as stored
    QStringList SavedMainLayoutLines;     // the main layout while the character table is edited

    QWidget *Panel2;            // tool panel on the right, fixed width
    QWidget *Panel3;            // holds the scroll area
    QScrollArea *ScrollBox1;    // scroll area around the layout grid
    BackgroundScale *PaintBox1; // the scale behind the grid
    GridWidget *StringGrid1;    // the layout grid of the main layout
    GridWidget *StringGrid2;    // key panel
    QPushButton *BitBtn19;      // writes the selected key file
    QPushButton *BitBtn17;      // reads the selected key file
    QPushButton *BitBtn15;      // edit-mode toggle
    QPushButton *BitBtn20;      // closes the program
    QTabWidget *PageControl1;   // the four pages of tools
    QWidget *TabSheet1;         // "セル設定"
    QWidget *TabSheet2;         // "表設定"
    QWidget *SettingsSheet;     // "設定"
    QWidget *HelpSheet;         // "Help"
    QLabel *Label20;            // "データフォルダー名"
    QLineEdit *Edit14;          // the data folder, read-only
    QTabWidget *HelpPages;      // overview, memo, history
    QTextEdit *RichEdit1;       // overview text
    QPlainTextEdit *Memo1;      // the user's memo, kept in the settings file
    QTextEdit *RichEdit2;       // version history
    QLabel *Image1;             // the program's icon on the Help page
    StatusBar *StatusBar1;      // three panels along the bottom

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
    void buildHelpPage();
    void FormCreate();
    void FormShow();
    void FormClose();
    void showHintInStatusBar(const QString &hint);
    void trackPointer();
    void StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
    void StringGrid1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint at);
    void StringGrid1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
    void applySettingsFile(const QStringList &settings, QStringList &charTableText);
    QString settingsBackupFile() const;

    LayoutModels &models_;
    ShellPaths paths_;
    TForm2 *form2_ = nullptr;
    HoverHelp *hoverHelp_ = nullptr;
    bool shown_ = false;
    bool keepSettingsBackup_ = false; // the settings file could not be read at start-up

public:
    DragState Drag; // the drag in progress on the layout grid and the sizes saved at its press
};

} // namespace padwright
