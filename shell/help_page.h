#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;

namespace padwright {

// The Help page's contents: the overview, the user's memo (kept in the settings file) and the
// version history, over the program's icon.
class HelpPage : public QWidget {
    Q_OBJECT

public:
    HelpPage(const QString &defaultDataFolder, const QString &memoText, QWidget *parent);

    QTabWidget *helpPages;     // overview, memo, history, operations
    QTextEdit *overviewText;   // overview text
    QPlainTextEdit *memo;      // the user's memo
    QTextEdit *historyText;    // version history
    QTextEdit *operationsText; // what the editor does beyond its first version, and its keys
    QLabel *programIconLabel;  // the program's icon
};

} // namespace padwright
