#pragma once

// The running editor as assistive technology reads it: over the desktop's accessibility bus
// (AT-SPI on D-Bus), the objects of its windows with their roles, names, states and places.
#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// One object of a program's accessible tree.
struct AccessibleNode {
    QString role; // AT-SPI's name of it: "push button", "text", "page tab", "table", …
    QString name;
    QString description;
    QString text; // of an object with a text ("text"), else empty
    QRect rect;   // in its window's client area
    bool showing = false;
    bool focused = false;
    bool focusable = false;
    bool enabled = false;
    bool selected = false;
    int rows = 0; // of a table
    int columns = 0;
    QString service; // where it answers on the bus
    QString path;
    int parent = -1; // index in its tree; -1 for a window
    QList<int> children;
};

// The shown objects of a program's windows, read at one moment: each window and what shows
// in it (objects not showing are kept, their children not read; a table's cells are not read
// either, Table::cell reads them).
struct AccessibleTree {
    QList<AccessibleNode> nodes;

    // The first showing object of that role and name; nullptr if none.
    const AccessibleNode *find(const QString &role, const QString &name) const;
    // Every showing object of that role (and name, if given), in the tree's order.
    QList<const AccessibleNode *> all(const QString &role, const QString &name = {}) const;
    // The object that has the keyboard: the last focused one that takes focus, in the tree's
    // order (a tab bar rather than the tab widget it stands for, a text box rather than its
    // view; a page tab says it is the current one, not that it has the keyboard); nullptr if
    // none has.
    const AccessibleNode *focus() const;
    // Every showing object below node, depth first.
    QList<const AccessibleNode *> below(const AccessibleNode &node) const;
    const AccessibleNode *parentOf(const AccessibleNode &node) const;
    // The window (frame or dialog) node is in.
    const AccessibleNode &windowOf(const AccessibleNode &node) const;
    // The page at the front of the page tabs named by the tab it shows: the showing page of
    // the pane beside that tab list; nullptr if no such tab list shows.
    const AccessibleNode *frontPage(const QString &tabList) const;
    // Indented lines, a line each showing object: role, name, text, table size.
    QString dump() const;
};

// A D-Bus session and the desktop's accessibility bus on it, for as long as this lives
// (dbus-daemon and at-spi-bus-launcher, stopped in the destructor).
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // Why the bus could not be started; empty once it runs.
    QString failure() const { return failure_; }
    // For the programs to start on it: DBUS_SESSION_BUS_ADDRESS.
    QString sessionAddress() const { return sessionAddress_; }
    QDBusConnection connection() const { return QDBusConnection(connectionName_); }

private:
    QProcess session_;
    QProcess launcher_;
    QString sessionAddress_;
    QString connectionName_;
    QString failure_;
};

class FocusListener;

// One running program on the accessibility bus, found by its process id.
class AccessibleProgram {
public:
    AccessibleProgram(const AccessibilityBus &bus, qint64 processId);
    ~AccessibleProgram();
    AccessibleProgram(const AccessibleProgram &) = delete;
    AccessibleProgram &operator=(const AccessibleProgram &) = delete;

    // Whether the program came onto the bus within timeoutMs.
    bool find(int timeoutMs = 20000);
    // Its windows as they are now; nullopt if it is not on the bus (or stopped answering).
    std::optional<AccessibleTree> read();
    // Its windows once condition holds of them (10 s at most); nullopt if it never did.
    std::optional<AccessibleTree>
    readUntil(const std::function<bool(const AccessibleTree &)> &condition, int timeoutMs = 10000);
    // A table's cell as the table gives it; nullopt outside the table.
    std::optional<AccessibleNode> cell(const AccessibleNode &table, int row, int column);
    // Does the object's action (a page tab's is to bring its page to the front).
    bool act(const AccessibleNode &node, int action = 0);
    // From now on, hears what the program tells readers of the keyboard's focus (as a reader
    // does: asking the registry for the events, then listening); false if it cannot.
    bool listenForFocus();
    // The last object the program said took the focus, as it is now (a popup menu's entry,
    // which no window holds, included; its place on the screen); nullopt if none was told
    // since listening began.
    std::optional<AccessibleNode> lastFocusTold();

private:
    std::optional<AccessibleNode> readNode(const QString &service, const QString &path,
                                           QPoint windowOrigin);

    QDBusConnection bus_;
    qint64 processId_;
    QString service_; // its name on the bus, once found
    std::unique_ptr<FocusListener> focus_;
};
