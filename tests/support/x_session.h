#pragma once

// Driving a real executable on the X server of xvfb-run, as a user would, with xdotool.
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// A window manager for the test's lifetime.
struct WindowManager {
    QProcess process;
    WindowManager() {
        process.start(QStringLiteral("openbox"), {});
        process.waitForStarted();
        QTest::qWait(1000);
    }
    ~WindowManager() {
        process.terminate();
        process.waitForFinished(5000);
    }
};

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

// Starts the editor with its own home (and configuration) folder on the X server.
inline void startEditor(QProcess &editor, const QString &program, const QStringList &arguments,
                        const QString &home, const QString &configHome = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", configHome.isEmpty() ? home + "/.config" : configHome);
    env.remove("QT_QPA_PLATFORM");
    env.remove("XDG_STATE_HOME"); // recovery files under the test's home too
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(program, arguments);
}
inline void startEditor(QProcess &editor, const QString &executable, const QString &home,
                        const QString &configHome = QString()) {
    startEditor(editor, executable, {}, home, configHome);
}

// The main window's id once it is shown (within 2 minutes), given a moment for its first paint;
// empty if none. Asked again and again rather than with --sync, which once gave up at once
// after a killed editor (under a loaded machine): whatever a search says besides "none", such
// as an X error, is shown in the test's log.
inline QString waitForMainWindow() {
    QElapsedTimer waited;
    waited.start();
    QString found;
    while (found.isEmpty() && waited.elapsed() < 120000) {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--name", "Pad_wright"});
        search.waitForFinished(30000);
        found = QString::fromUtf8(search.readAllStandardOutput()).trimmed();
        const QByteArray said = search.readAllStandardError().trimmed();
        if (!said.isEmpty())
            qWarning("xdotool search: %s", said.constData());
        if (found.isEmpty())
            QTest::qWait(100);
    }
    QTest::qWait(500);
    return found.split(u'\n').first();
}

// The id of a question (caption 確認) once it shows (within 10 s); empty if none came.
inline QString waitForQuestion() {
    const QString found = runCommand(
        "timeout", {"10", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^確認$"});
    QTest::qWait(300);
    return found.split(u'\n').first();
}

// A click at a point of the window's client area.
inline void clickAt(const QString &window, QPoint at) {
    runCommand("xdotool",
               {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y())});
    runCommand("xdotool", {"click", "1"});
    QTest::qWait(300);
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

// Starts the editor with its own home (and configuration) folder, waits for its window and
// closes it with its close button; its exit code, or -1 when it never showed or did not end.
inline int startAndClose(const QString &executable, const QString &home,
                         const QString &configHome = QString()) {
    QProcess editor;
    startEditor(editor, executable, home, configHome);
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
