/*
 * Keeps a line edit's text to one line in two ways. The validator rewrites text as it arrives in
 * the box, while an event filter catches pastes earlier and inserts the clipboard's text in the
 * form made for text boxes. What the filter inserts still passes through the validator.
 */
#include "single_line_validator.h"

#include "cell_clipboard.h"
#include "cell_text.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <memory>

namespace padwright {

QValidator::State SingleLineValidator::validate(QString &input, int &position) const {
    if (!isSingleLineText(input)) {
        // The cursor is worked out first, because it needs the text as it was before the
        // conversion.
        position = static_cast<int>(singleLinePosition(input, position));
        input = toSingleLineText(std::move(input));
    }
    // Input is corrected rather than refused, so no edit is blocked here.
    return Acceptable;
}

void SingleLineValidator::fixup(QString &input) const {
    input = toSingleLineText(std::move(input));
}

namespace {

// Pastes into a box by the keys and its context menu take a copied cell's text as it is.
class CellTextPaste : public QObject {
public:
    explicit CellTextPaste(QLineEdit *box) : QObject(box), box_(box) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A read-only box keeps its ordinary key handling and menu.
        if (watched != box_ || box_->isReadOnly())
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Paste) ||
                (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier)) {
                paste();
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            // The caller owns the menu Qt creates; exec() blocks until it closes, so it outlives
            // its use.
            const std::unique_ptr<QMenu> menu(box_->createStandardContextMenu());
            for (QAction *action : menu->actions())
                if (action->objectName() == u"edit-paste") {
                    // The action's own connection to the box goes first, or one click would paste
                    // twice.
                    disconnect(action, &QAction::triggered, nullptr, nullptr);
                    connect(action, &QAction::triggered, this, &CellTextPaste::paste);
                }
            menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    void paste() {
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
            box_->insert(textForTextBox(*data));
    }

    QLineEdit *box_;
};

} // namespace

void keepSingleLine(QLineEdit *box) {
    box->setValidator(new SingleLineValidator(box));
    // Not leaked: the box is its parent and deletes it.
    new CellTextPaste(box);
}

} // namespace padwright
