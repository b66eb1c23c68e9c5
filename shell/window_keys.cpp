/*
 * Turns key presses in a window into signals for save, undo and redo, and into page switches on a
 * tab widget. The shortcuts are children of the window; whoever creates the object connects the
 * signals to the actions.
 */
#include "window_keys.h"

#include <QShortcut>
#include <QTabWidget>

#include <utility>

namespace padwright {

WindowKeys::WindowKeys(QWidget *window, QTabWidget *toolPages) : QObject(window) {
    connect(new QShortcut(QKeySequence::Save, window), &QShortcut::activated, this,
            &WindowKeys::saveRequested);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), window), &QShortcut::activated,
            this, &WindowKeys::undoRequested);
    auto *redoKeys = new QShortcut(window);
    redoKeys->setKeys(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redoKeys, &QShortcut::activated, this, &WindowKeys::redoRequested);
    for (const auto &[key, step] : {std::pair{Qt::Key_PageUp, -1}, {Qt::Key_PageDown, 1}}) {
        connect(new QShortcut(QKeySequence(Qt::CTRL | key), window), &QShortcut::activated, this,
                [toolPages, step] {
                    const int count = toolPages->count();
                    // Adding count keeps the left side of % from going negative. With five pages,
                    // back from page 0 gives (0 - 1 + 5) % 5 = 4.
                    toolPages->setCurrentIndex((toolPages->currentIndex() + step + count) % count);
                });
    }
}

} // namespace padwright
