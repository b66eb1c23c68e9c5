#pragma once

#include "layout_text.h"
#include "layouts.h"

#include <QObject>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace padwright {

class GridWidget;
class TplBrowseFolder;

// The key panel's commands: read the selected key's file into the main layout, write the main
// layout into it (asking before an existing file is replaced), and choose the data folder.
class KeyFilePanel : public QObject {
    Q_OBJECT

public:
    struct Controls {
        GridWidget *layoutGrid;   // StringGrid1 of the main window
        GridWidget *keyPanel;     // StringGrid2
        QPushButton *readButton;  // BitBtn17
        QPushButton *writeButton; // BitBtn19
        QLineEdit *folderBox;     // Edit14: the data folder
        QWidget *settingsPage;    // the "設定" page, for the folder buttons
    };

    KeyFilePanel(LayoutModels &models, const Controls &controls, QString defaultDataFolder,
                 std::function<void()> showTableProps, QObject *parent = nullptr);

    QString dataFolder() const;
    // The file of the key panel's current cell.
    QString selectedKeyFile() const;

    void BitBtn17Click(); // read
    void BitBtn19Click(); // write
    void BitBtn23Click(); // choose the data folder
    void BitBtn24Click(); // the default data folder

    // Whether a key file is there. Replaceable so tests can make a file vanish between the two
    // looks of a read.
    std::function<bool(const QString &path)> fileExists;

    QPushButton *BitBtn23;            // "選択"
    QPushButton *BitBtn24;            // "既定"
    TplBrowseFolder *plBrowseFolder1; // the folder dialog

private:
    void refreshMarks();
    bool confirmOverwrite();
    bool confirmUtf8(const QList<CharacterOutsideCodePage932> &found);

    LayoutModels &models_;
    Controls controls_;
    QString defaultDataFolder_;
    std::function<void()> showTableProps_;
};

} // namespace padwright
