#pragma once

// The real editor on the X server, seen as assistive technology sees it: its windows read
// through the accessibility bus (AT-SPI), keys and clicks sent through the X server (xdotool).
#include "support/accessible_tree.h"
#include "support/x_session.h"

#include <QProcess>

#include <memory>

// The editor of a running-program test (EditorProcess), on the test's accessibility bus.
struct SeenEditor : EditorProcess {
    explicit SeenEditor(const AccessibilityBus &bus) : bus(bus) {}

    const AccessibilityBus &bus;
    std::unique_ptr<AccessibleProgram> program;

    // Starts the editor and waits until it shows on the bus; with a folder, the settings file
    // names it as the data folder.
    bool start(const QString &folder = QString()) {
        if (!folder.isEmpty())
            writeSettings(folder);
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.sessionAddress());
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        if (!EditorProcess::start())
            return false;
        program = std::make_unique<AccessibleProgram>(bus, process.processId());
        return program->find() && seen().has_value();
    }
    // Its windows once they satisfy the condition (10 s at most); nullopt if they never did.
    std::optional<AccessibleTree>
    seen(const std::function<bool(const AccessibleTree &)> &condition = [](const AccessibleTree &) {
        return true;
    }) {
        return program ? program->readUntil(condition) : std::nullopt;
    }
    // Its windows once the page tabs of the tool pages show the named one.
    std::optional<AccessibleTree> seenWithPage(const QString &tab) {
        return seen([&tab](const AccessibleTree &tree) { return tree.frontPage(tab) != nullptr; });
    }
    // A click in the middle of a shown object of the main window.
    bool click(const QString &role, const QString &name) {
        const auto tree = seen([&](const AccessibleTree &shown) {
            const AccessibleNode *node = shown.find(role, name);
            return node && shown.windowOf(*node).role == QLatin1String("frame");
        });
        if (!tree)
            return false;
        clickOn(tree->find(role, name)->rect.center());
        return true;
    }
    // Replaces the text of the text box so named, as typed.
    bool fill(const QString &name, const QString &text) {
        if (!click("text", name))
            return false;
        key("ctrl+a");
        type(text);
        return true;
    }
    // Closes the window with its close button, dropping unwritten changes when asked.
    bool close() {
        clickAt(window, kCloseButton);
        for (int i = 0; i < 40; ++i) {
            if (process.state() == QProcess::NotRunning || process.waitForFinished(500))
                return true;
            const auto tree = program->read();
            const AccessibleNode *discard = tree ? tree->find("push button", "破棄") : nullptr;
            if (discard) {
                const QPoint at = discard->rect.center();
                runCommand("xdotool",
                           {"search", "--sync", "--onlyvisible", "--name", "^確認$",
                            "windowactivate", "--sync", "mousemove", "--window", "%1",
                            QString::number(at.x()), QString::number(at.y()), "click", "1"});
            }
        }
        return false;
    }
};
