/*
 * Takes over the paste keys and the context menu of editable text boxes, so that pasting goes
 * through the reader with a bounded wait. Events of other widgets, read-only boxes and other keys
 * pass through untouched. Both ways in lead to the same paste method, which either inserts the
 * text, reports a silent holder or does nothing. The menu is built anew each time, and its paste
 * entry follows the clipboard watch while the menu is open.
 */
#include "text_box_clipboard.h"

#include "cell_clipboard.h"
#include "clipboard_reader.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

#include <utility>

namespace padwright {

namespace {

// Qt's own entry texts, in the user's language as Qt's translations give them.
QString entry(const char *text, QKeySequence::StandardKey keys) {
    // Looked up in the QLineEdit context for both kinds of box, so the source text must match Qt's
    // own, "&" included. The tab puts the shortcut in the menu's right-hand column.
    const QString shown = QCoreApplication::translate("QLineEdit", text);
    const QKeySequence sequence(keys);
    return sequence.isEmpty() ? shown
                              : shown + u'\t' + sequence.toString(QKeySequence::NativeText);
}

bool isEditableBox(QObject *object) {
    if (auto *line = qobject_cast<QLineEdit *>(object))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QPlainTextEdit *>(object))
        return !text->isReadOnly();
    return false;
}

// The box a QPlainTextEdit's events reach through its viewport.
QWidget *boxOf(QObject *watched) {
    // A QPlainTextEdit receives its context menu event at its viewport, a child widget, so that
    // child is traced back to the box. The comparison with viewport() leaves out its other
    // children, such as scroll bars.
    if (isEditableBox(watched))
        return static_cast<QWidget *>(watched);
    if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->parentWidget() &&
        qobject_cast<QPlainTextEdit *>(widget->parentWidget()) &&
        static_cast<QPlainTextEdit *>(widget->parentWidget())->viewport() == widget &&
        isEditableBox(widget->parentWidget()))
        return widget->parentWidget();
    return nullptr;
}

} // namespace

TextBoxClipboard::TextBoxClipboard(ClipboardWatch &watch, std::function<void(const QString &)> say,
                                   QObject *parent)
    : QObject(parent), watch_(watch), say_(std::move(say)) {}

void TextBoxClipboard::paste(QWidget *box) {
    // Blocks until the holder answers or the default wait has passed.
    const ClipboardRead read = readClipboard();
    if (!read.answered) {
        say_(kClipboardNoAnswer);
        return;
    }
    // Answered, but with nothing a paste takes: no message is shown.
    if (!read.data)
        return;
    // Both insertions replace the selection, if there is one, and can be undone.
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->insert(textForTextBox(*read.data));
    else if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        text->insertPlainText(read.data->text());
}

bool TextBoxClipboard::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ContextMenu)
        return false;
    QWidget *box = boxOf(watched);
    if (!box)
        return false;
    if (type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift+Insert is accepted even where the platform does not list it among its paste keys.
        if (!key->matches(QKeySequence::Paste) &&
            !(key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier))
            return false;
        paste(box);
        // Stops the box from running its own paste for the same key.
        return true;
    }
    // Exactly one of the two is non-null, as boxOf returns no other kind; the choices on line
    // below rely on this.
    auto *line = qobject_cast<QLineEdit *>(box);
    auto *text = qobject_cast<QPlainTextEdit *>(box);
    const bool selected = line ? line->hasSelectedText() : text->textCursor().hasSelection();
    // A box that hides its text must not give it to the clipboard, so cut and copy are off;
    // deleting stays possible.
    const bool secret = line && line->echoMode() != QLineEdit::Normal;
    QMenu menu(box);
    QAction *undo = menu.addAction(entry("&Undo", QKeySequence::Undo));
    undo->setEnabled(line ? line->isUndoAvailable() : text->document()->isUndoAvailable());
    QAction *redo = menu.addAction(entry("&Redo", QKeySequence::Redo));
    redo->setEnabled(line ? line->isRedoAvailable() : text->document()->isRedoAvailable());
    menu.addSeparator();
    QAction *cut = menu.addAction(entry("Cu&t", QKeySequence::Cut));
    cut->setEnabled(selected && !secret);
    QAction *copy = menu.addAction(entry("&Copy", QKeySequence::Copy));
    copy->setEnabled(selected && !secret);
    // This local hides the method of the same name, which is why the call further down is written
    // this->paste.
    QAction *paste = menu.addAction(entry("&Paste", QKeySequence::Paste));
    // Starts from the last known answer; Unknown leaves the entry enabled, and choosing it then
    // tries the clipboard.
    paste->setEnabled(watch_.holds() != ClipboardWatch::Holds::Nothing);
    QAction *remove = menu.addAction(QCoreApplication::translate("QLineEdit", "Delete"));
    remove->setEnabled(selected);
    menu.addSeparator();
    QAction *all = menu.addAction(entry("Select All", QKeySequence::SelectAll));
    all->setEnabled(line ? !line->text().isEmpty() : !text->document()->isEmpty());
    // What the clipboard holds now, learnt while the menu is open.
    const QMetaObject::Connection learnt = connect(
        &watch_, &ClipboardWatch::learnt, paste,
        [paste](ClipboardWatch::Holds holds) {
            paste->setEnabled(holds != ClipboardWatch::Holds::Nothing);
        });
    // Asked after connecting, because the answer may come within this call. A later one is
    // delivered by the event loop that menu.exec runs.
    watch_.ask();
    QAction *chosen = menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
    disconnect(learnt);
    // The menu was closed without a choice; the event is still handled, so the box does not open
    // its own menu.
    if (!chosen)
        return true;
    if (chosen == undo)
        line ? line->undo() : text->undo();
    else if (chosen == redo)
        line ? line->redo() : text->redo();
    else if (chosen == cut)
        line ? line->cut() : text->cut();
    else if (chosen == copy)
        line ? line->copy() : text->copy();
    else if (chosen == paste)
        this->paste(box);
    else if (chosen == remove)
        line ? line->del() : text->textCursor().removeSelectedText();
    else if (chosen == all)
        line ? line->selectAll() : text->selectAll();
    return true;
}

} // namespace padwright
