#pragma once

#include <QObject>

class QTabWidget;
class QWidget;

namespace padwright {

// The keys that work anywhere in the main window: Ctrl+S writes the key file, Ctrl+Z and Ctrl+Y
// (or Ctrl+Shift+Z) undo and redo, Ctrl+PageUp and Ctrl+PageDown switch the tool panel's pages
// as a tab widget switches its own.
class WindowKeys : public QObject {
    Q_OBJECT

public:
    WindowKeys(QWidget *window, QTabWidget *toolPages);

signals:
    void saveRequested();
    void undoRequested();
    void redoRequested();
};

} // namespace padwright
