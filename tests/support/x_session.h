#pragma once

// Driving a real executable on the X server of xvfb-run, as a user would, with xdotool. Nothing
// here waits a fixed time for an effect: a test waits for the condition it checks (QTRY_*, or
// waitUntil), and an input is sent as soon as the one before it was.
#include "layout_tables.h"
#include "text_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Asks condition again and again, the event loop running in between, until it holds or
// timeoutMs have passed; whether it held.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Runs a command to its end; its standard output, trimmed.
inline QString runCommand(const QString &program, const QStringList &arguments,
                          int *exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A window manager for the test's lifetime, managing from the moment the constructor returns.
struct WindowManager {
    QProcess process;
    WindowManager() {
        process.start(QStringLiteral("openbox"), {});
        process.waitForStarted();
        // A manager that runs names itself on the root window (EWMH).
        waitUntil([] {
            return runCommand("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        });
    }
    ~WindowManager() {
        process.terminate();
        process.waitForFinished(5000);
    }
};

// The editor's environment on the X server, with its own home (and configuration) folder.
inline QProcessEnvironment editorEnvironment(const QString &home,
                                             const QString &configHome = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", configHome.isEmpty() ? home + "/.config" : configHome);
    env.remove("QT_QPA_PLATFORM");
    env.remove("XDG_STATE_HOME"); // recovery files under the test's home too
    return env;
}

// Starts the editor with its own home (and configuration) folder on the X server.
inline void startEditor(QProcess &editor, const QString &program, const QStringList &arguments,
                        const QString &home, const QString &configHome = QString()) {
    editor.setProcessEnvironment(editorEnvironment(home, configHome));
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(program, arguments);
}

// The id of the first visible window whose name matches pattern (xdotool's, a regular
// expression), within timeoutMs; empty if none. Asked again and again rather than with --sync,
// which once gave up at once after a killed editor (under a loaded machine): whatever a search
// says besides "none", such as an X error, is shown in the test's log. more: other options of
// the search (a window must meet them all only with "--all" among them).
inline QString waitForWindowNamed(const QString &pattern, int timeoutMs = 10000,
                                  const QStringList &more = {}) {
    QString found;
    waitUntil(
        [&] {
            QProcess search;
            search.start("xdotool", QStringList{"search", "--onlyvisible"} + more +
                                        QStringList{"--name", pattern});
            search.waitForFinished(30000);
            found = QString::fromUtf8(search.readAllStandardOutput()).trimmed();
            const QByteArray said = search.readAllStandardError().trimmed();
            if (!said.isEmpty())
                qWarning("xdotool search: %s", said.constData());
            return !found.isEmpty();
        },
        timeoutMs);
    return found.split(u'\n').first();
}

// The main window's id once it is shown (within 2 minutes); empty if none.
inline QString waitForMainWindow() {
    return waitForWindowNamed(QStringLiteral("Pad_wright"), 120000);
}

// The id of a question (caption 確認) once it shows (within 10 s); empty if none came.
inline QString waitForQuestion() {
    return waitForWindowNamed(QStringLiteral("^確認$"));
}

// Whether no visible window's name matches pattern, once the last has gone (within 10 s).
inline bool waitForWindowGone(const QString &pattern) {
    return waitUntil([&pattern] {
        return runCommand("xdotool", {"search", "--onlyvisible", "--name", pattern}).isEmpty();
    });
}
// Whether no question (caption 確認) shows, once the last one has gone (within 10 s).
inline bool questionGone() {
    return waitForWindowGone(QStringLiteral("^確認$"));
}

// A click at a point of the window's client area. A click never becomes the second half of a
// double click by accident: one at the same place as the last, within the desktop's
// double-click time, waits out the rest of that time first.
inline void clickAt(const QString &window, QPoint at) {
    static QElapsedTimer sinceLast;
    static QString lastWindow;
    static QPoint lastAt;
    constexpr int kDoubleClickMs = 500;
    if (sinceLast.isValid() && window == lastWindow && (at - lastAt).manhattanLength() < 10 &&
        sinceLast.elapsed() < kDoubleClickMs)
        QTest::qWait(int(kDoubleClickMs - sinceLast.elapsed()));
    runCommand("xdotool",
               {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y())});
    runCommand("xdotool", {"click", "1"});
    sinceLast.start();
    lastWindow = window;
    lastAt = at;
}

// The close button "閉じる(&C)" at 175,134 (90 x 36) of the 273-pixel tool panel on the right of
// the 875-pixel-wide client area.
inline const QPoint kCloseButton(822, 152);
// Client coordinates of the main window: the key panel's cells, the tool panel's buttons, the
// middle of a cell of the start-up keypad (61-pixel cells) in the layout grid.
inline QPoint keyCell(int index) {
    return QPoint(602 + 17 + 1 + 49 * (index % 3) + 24, 13 + 1 + 38 * (index / 3) + 18);
}
inline const QPoint kWrite(822, 31);
inline const QPoint kRead(822, 71);
inline const QPoint kEditMode(822, 111);
inline QPoint layoutCell(int col, int row) {
    return QPoint(2 + 3 + 1 + 62 * col + 30, 2 + 3 + 1 + 62 * row + 30);
}

// The real editor copied into a folder of its own, with a home folder of its own that starts
// empty: every test of the running program starts from here. start() may be called again
// after the editor ended (the next run in the same folders).
struct EditorProcess {
    QTemporaryDir dir;
    const QString appFolder = dir.filePath("app");
    const QString home = dir.filePath("home");
    // The data folder a first start chooses.
    const QString dataFolder = home + "/.wine/drive_c/Program Files/Orbisant/";
    const QString executable = appFolder + "/padwright";
    const QString settingsFile = appFolder + "/Pad_wrightPC.dat";
    // Variables set for the editor besides its home's.
    QProcessEnvironment environment;
    // A program the editor is started under, with its arguments ("unshare", …): its window is
    // then found by its title, its process id being the namespace's own.
    QStringList wrapper;
    // What the editor writes to its standard error is kept for errors() rather than shown in
    // the test's log.
    bool keepErrors = false;
    QProcess process;
    QString window;

    EditorProcess() {
        QDir().mkpath(appFolder);
        QDir().mkpath(dataFolder);
        QFile::copy(PW_EDITOR, executable);
    }
    ~EditorProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    EditorProcess(const EditorProcess &) = delete;
    EditorProcess &operator=(const EditorProcess &) = delete;

    // The settings file of a last run that ended with folder chosen and the start-up keypad.
    void writeSettings(const QString &folder) {
        padwright::saveTextFile(settingsFile, QStringList{"Ver1", folder, "0", "1", "memo", "41"} +
                                                  padwright::defaultLayoutLines());
    }
    // A key file (code page 932, CR LF) in the data folder.
    void writeKeyFile(const QString &name, const QStringList &lines) {
        padwright::saveTextFile(dataFolder + name, lines);
    }

    // Starts the editor, not waiting for any window (a box may come first); false if it did
    // not start.
    bool launch(const QStringList &arguments = {}) {
        window.clear();
        const QStringList command = wrapper + QStringList{executable} + arguments;
        QProcessEnvironment env = editorEnvironment(home);
        for (const QString &name : environment.keys())
            env.insert(name, environment.value(name));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(keepErrors ? QProcess::SeparateChannels
                                                 : QProcess::ForwardedErrorChannel);
        process.start(command.first(), command.mid(1));
        return process.waitForStarted();
    }
    // Waits for the main window (within 2 minutes) and brings it to the front; false if none.
    bool findWindow() {
        // This editor's window, whatever others show the same title.
        window = wrapper.isEmpty()
                     ? waitForWindowNamed(QStringLiteral("Pad_wright"), 120000,
                                          {"--all", "--pid", QString::number(process.processId())})
                     : waitForMainWindow();
        if (window.isEmpty())
            return false;
        runCommand("xdotool", {"windowactivate", "--sync", window});
        return true;
    }
    bool start(const QStringList &arguments = {}) { return launch(arguments) && findWindow(); }
    // Until the editor has ended (it may have already); false if it still runs after timeoutMs.
    bool ended(int timeoutMs = 20000) {
        return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    }
    // Ended by itself with exit code 0.
    bool endedWell(int timeoutMs = 20000) {
        return ended(timeoutMs) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
    // Closes the window with its close button; whether the editor then ended well.
    bool close() {
        clickAt(window, kCloseButton);
        return endedWell();
    }
    void kill() {
        process.kill(); // SIGKILL: nothing of the editor runs after it (nor in a namespace)
        process.waitForFinished(10000);
    }
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }
    QString title() const { return runCommand("xdotool", {"getwindowname", window}); }
    // Keys typed into the main window, xdotool's names ("ctrl+shift+equal").
    void key(const QString &keys, int repeat = 1) {
        runCommand("xdotool", {"windowactivate", "--sync", window});
        runCommand("xdotool", {"key", "--repeat", QString::number(repeat), "--delay", "30", keys});
    }
    void type(const QString &text) { runCommand("xdotool", {"type", "--delay", "30", text}); }
    // A click at a point of the window, brought to the front first.
    void clickOn(QPoint at) {
        runCommand("xdotool", {"windowactivate", "--sync", window});
        clickAt(window, at);
    }
    // The window as the X server shows it now; null if it cannot be taken.
    QImage screenshot() {
        const QString path = dir.filePath("window.png");
        QFile::remove(path);
        runCommand("import", {"-window", window, path});
        return QImage(path);
    }
};

// Starts the editor with its own home (and configuration) folder, waits for its window and
// closes it with its close button; its exit code, or -1 when it never showed or did not end.
inline int startAndClose(const QString &executable, const QString &home,
                         const QString &configHome = QString()) {
    QProcess editor;
    startEditor(editor, executable, {}, home, configHome);
    if (!editor.waitForStarted())
        return -1;
    const QString id = waitForMainWindow();
    if (id.isEmpty())
        return -1;
    clickAt(id, kCloseButton);
    if (editor.state() != QProcess::NotRunning && !editor.waitForFinished(20000))
        return -1;
    return editor.exitStatus() == QProcess::NormalExit ? editor.exitCode() : -1;
}
