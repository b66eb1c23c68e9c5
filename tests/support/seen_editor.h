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

// The editor from a folder of its own with an empty home folder, reporting what it shows.
struct SeenEditor {
    QTemporaryDir dir;
    const QString appFolder = dir.filePath("app");
    const QString home = dir.filePath("home");
    const QString dataFolder = home + "/.wine/drive_c/Program Files/Orbisant/";
    const QString reportPath = dir.filePath("shown.txt");
    QProcess process;
    QString window;

    ~SeenEditor() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Starts the editor; with a folder, the settings file names it as the data folder.
    bool start(const QString &folder = QString()) {
        if (!QDir().mkpath(appFolder) || !QDir().mkpath(dataFolder) ||
            !QFile::copy(PW_EDITOR, appFolder + "/padwright"))
            return false;
        if (!folder.isEmpty())
            padwright::saveTextFile(appFolder + "/Pad_wrightPC.dat",
                                    QStringList{"Ver1", folder, "0", "1", "memo", "41"} +
                                        padwright::defaultLayoutLines());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("PADWRIGHT_WIDGET_REPORT", reportPath);
        env.remove("QT_QPA_PLATFORM");
        env.remove("XDG_STATE_HOME");
        process.setProcessEnvironment(env);
        process.start(appFolder + "/padwright", {});
        if (!process.waitForStarted())
            return false;
        // This editor's window, whatever others show the same title.
        window = runCommand("timeout",
                            {"20", "xdotool", "search", "--all", "--sync", "--onlyvisible", "--pid",
                             QString::number(process.processId()), "--name", "Pad_wright"})
                     .split(u'\n')
                     .first();
        QTest::qWait(500);
        runCommand("xdotool", {"windowactivate", "--sync", window});
        return !window.isEmpty() && report([](const QList<ShownWidget> &) { return true; });
    }
    // Keys typed into the main window, xdotool's names ("ctrl+shift+equal").
    void key(const QString &keys, int repeat = 1) {
        runCommand("xdotool", {"windowactivate", "--sync", window});
        runCommand("xdotool", {"key", "--repeat", QString::number(repeat), "--delay", "30", keys});
        QTest::qWait(300);
    }
    void type(const QString &text) {
        runCommand("xdotool", {"type", "--delay", "30", text});
        QTest::qWait(200);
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
    // A click at a point of the window, brought to the front first.
    void clickOn(QPoint at) {
        runCommand("xdotool", {"windowactivate", "--sync", window});
        clickAt(window, at);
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
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }
    // The window as the X server shows it.
    QImage screenshot() {
        const QString path = dir.filePath("window.png");
        runCommand("import", {"-window", window, path});
        return QImage(path);
    }
};
