#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace padwright {

class KeyFilePanel;
class TableSetupPanel;

// The "設定" page's contents: the table's size group, the data folder with its buttons; the
// character-table edit group is added by whoever has the picker.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(TableSetupPanel &tableSetup, KeyFilePanel &keyFiles, QWidget *parent);

    QLabel *dataFolderLabel;   // "データフォルダー名"
    QLineEdit *dataFolderEdit; // the data folder, read-only
};

} // namespace padwright
