#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace padwright {

class ClipboardWatch;

// Text boxes paste, and open their context menus, without a question to the clipboard's holder
// on the GUI thread (Qt's text boxes ask it for every menu, 5 s at most each time, and a holder
// that never answers stops the window): Ctrl+V, Shift+Insert and the menu's paste read through
// readClipboard, whose wait is bounded, and the menu is built here with Qt's own entries and
// texts, its paste enabled as the watch knows. A one-line box takes one copied cell as its
// text exactly (textForTextBox). Installed on the application, for every editable box.
class TextBoxClipboard : public QObject {
    Q_OBJECT

public:
    TextBoxClipboard(ClipboardWatch &watch, std::function<void(const QString &)> say,
                     QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paste(QWidget *box);
    ClipboardWatch &watch_;
    std::function<void(const QString &)> say_;
};

} // namespace padwright
