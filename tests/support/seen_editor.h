#pragma once

// The real editor on the X server, seen and driven as a person would: its windows through the
// report of what it shows (PADWRIGHT_WIDGET_REPORT), keys and clicks through xdotool.
#include "layout_tables.h"
#include "support/widget_report.h"
#include "support/x_session.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The editor of every running-program test (EditorProcess), reporting what it shows.
struct SeenEditor : EditorProcess {
    const QString reportPath = dir.filePath("shown.txt");

    // Starts the editor; with a folder, the settings file names it as the data folder.
    bool start(const QString &folder = QString()) {
        if (!folder.isEmpty())
            writeSettings(folder);
        environment.insert("PADWRIGHT_WIDGET_REPORT", reportPath);
        return EditorProcess::start() &&
               report([](const QList<ShownWidget> &) { return true; }).has_value();
    }
    std::optional<QList<ShownWidget>>
    report(const std::function<bool(const QList<ShownWidget> &)> &condition) {
        return waitForWidgetReport(reportPath, condition);
    }
    // The report once the named page of the tool pages is at the front.
    std::optional<QList<ShownWidget>> reportWithPage(const QString &page) {
        return report([page](const QList<ShownWidget> &widgets) {
            const ShownWidget *shown = findShown(widgets, page);
            return shown && shown->front && shown->visible;
        });
    }
    // A click in the middle of a control the report shows.
    bool click(const QString &name) {
        const auto widgets = report([&name](const QList<ShownWidget> &shown) {
            const ShownWidget *w = findShown(shown, name);
            return w && w->visible;
        });
        if (!widgets)
            return false;
        clickAt(window, findShown(*widgets, name)->rect.center());
        return true;
    }
    // Replaces a text box's text, as typed.
    bool fill(const QString &name, const QString &text) {
        if (!click(name))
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
            const QList<ShownWidget> shown = readWidgetReport(reportPath);
            const ShownWidget *discard = findShown(shown, "button:破棄");
            if (discard && discard->window == "DiscardQuestion" && discard->visible) {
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
