// The real executable killed with SIGKILL under a real X server: the work it had not written is
// offered at the next start (復元 brings it back and Ctrl+S writes it; 破棄 throws it away), and
// kills at random moments while typing and writing never leave a recovery copy or a key file
// half written.
#include "layout_text.h"
#include "layouts.h"
#include "recovery_file.h"
#include "support/x_session.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>

using namespace padwright;

namespace {

struct Run : EditorProcess {
    const QString state = home + "/.local/state/padwright/";

    // Each start in a PID namespace of its own, where the editor is process 1 every time (as
    // in a container or a sandbox): an id tells nothing about which editor is alive.
    void startInPidNamespaces() {
        wrapper = QStringList{"unshare", "--pid", "--fork", "--mount-proc", "--kill-child=SIGKILL"};
    }
    QStringList recoveryFiles() const {
        return QDir(state).entryList({QStringLiteral("session-*.recovery")}, QDir::Files);
    }
    // Starts, and answers the question about the work left with that key (Return: 復元,
    // Escape: 破棄); false when the start or the question did not come.
    bool startAndAnswer(const QString &key) {
        if (!launch())
            return false;
        const QString question = waitForQuestion();
        if (question.isEmpty())
            return false;
        runCommand("xdotool", {"windowactivate", "--sync", question});
        runCommand("xdotool", {"key", key});
        return findWindow();
    }
    // Types into cell (col, row) in the edit mode; whether the edit was taken (the title's *).
    bool typeInto(int col, int row, const QString &text) {
        clickAt(window, layoutCell(col, row));
        runCommand("xdotool", {"key", "F2", "ctrl+a"});
        runCommand("xdotool", {"type", "--delay", "20", text});
        runCommand("xdotool", {"key", "Return"});
        return waitUntil([this] { return title().contains(u'*'); });
    }
};

// A layout text that reads whole, or an empty text.
bool readsWhole(const QString &text) {
    if (text.isEmpty())
        return false;
    auto layout = std::make_unique<Layout>();
    try {
        readLayout(layout->grid, layout->props, layout->attrs, QStringView(text));
    } catch (...) {
        return false;
    }
    return layout->grid.rowCount() == 5 && layout->grid.colCount() == 4;
}

QString recoveredLayout(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<RecoveredWork> work = readRecoveryFile(file.readAll());
    return work ? work->layoutText : QString();
}

} // namespace

class EndToEndRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void killedThenRestored_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("復元 (Enter, the default)") << true;
        QTest::newRow("破棄 (Esc)") << false;
    }
    void killedThenRestored() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QFETCH(bool, restore);
        Run run;
        QVERIFY(run.start());
        clickAt(run.window, keyCell(0));
        clickAt(run.window, kWrite); // the title names keyStr1.txt from now on
        const QString key = run.dataFolder + "keyStr1.txt";
        QTRY_VERIFY(QFile::exists(key));
        const QByteArray written = [&] {
            QFile file(key);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        clickAt(run.window, kEditMode);
        QVERIFY(run.typeInto(1, 1, "lost"));
        QTRY_COMPARE_WITH_TIMEOUT(run.recoveryFiles().size(), 1, 5000); // the edit kept
        run.kill();

        QVERIFY2(run.startAndAnswer(restore ? "Return" : "Escape"),
                 "no question about the work left");
        if (restore) {
            QTRY_VERIFY(run.title().startsWith(QStringLiteral("keyStr1.txt* — ")));
            clickAt(run.window, layoutCell(3, 4)); // the keyboard to the window, as a user's click
            runCommand("xdotool", {"key", "ctrl+s"});
            QTRY_VERIFY_WITH_TIMEOUT(run.recoveryFiles().isEmpty(), 10000);
            const QStringList lines = loadTextFile(key);
            QCOMPARE(lines.at(3), QStringLiteral("4,lost,6,BS"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(run.recoveryFiles().isEmpty(), 10000);
            QVERIFY(!run.title().contains(u'*'));
            QFile file(key);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), written);
        }
        clickAt(run.window, kCloseButton);
        QVERIFY(run.process.state() == QProcess::NotRunning || run.process.waitForFinished(20000));
        QCOMPARE(run.process.exitCode(), 0);
        QCOMPARE(QDir(run.state).entryList({"session-*"}, QDir::Files), QStringList());
    }

    // Key 5 edited, the editor killed; at the next start 復元 then 書込保存: the key panel shows
    // key 5 again, so the work goes into keyStr5.txt, and no other key file is made.
    void restoredWorkIsWrittenToItsOwnKey() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        Run run;
        const QString five = run.dataFolder + "keyStr5.txt";
        QVERIFY(run.start());
        clickAt(run.window, keyCell(4));
        clickAt(run.window, kWrite);
        QTRY_VERIFY(QFile::exists(five));
        clickAt(run.window, kEditMode);
        QVERIFY(run.typeInto(0, 0, "five"));
        QTRY_COMPARE_WITH_TIMEOUT(run.recoveryFiles().size(), 1, 5000);
        run.kill();

        QVERIFY2(run.startAndAnswer("Return"), "no question about the work left"); // 復元
        QTRY_VERIFY(run.title().startsWith(QStringLiteral("keyStr5.txt* — ")));
        clickAt(run.window, kWrite);
        // Its own file: the overwrite question, answered with 上書き (OK).
        const QString overwrite = waitForQuestion();
        QVERIFY(!overwrite.isEmpty());
        runCommand("xdotool", {"windowactivate", "--sync", overwrite});
        runCommand("xdotool", {"key", "Tab", "space"}); // from キャンセル, the default, to OK
        QTRY_VERIFY_WITH_TIMEOUT(loadTextFile(five).value(2).startsWith(QStringLiteral("five,")),
                                 10000);
        QCOMPARE(QDir(run.dataFolder).entryList(QDir::Files), QStringList{"keyStr5.txt"});
        run.kill();
    }

    // Ended by a signal as soon as an edit is taken, before the recovery copy's delay: the edit is
    // kept for the next start, which offers it, and the settings are written as a close writes
    // them.
    void endedBySignalKeepsTheLastEdit_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void endedBySignalKeepsTheLastEdit() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QFETCH(int, signal);
        Run run;
        QVERIFY(run.start());
        clickAt(run.window, kEditMode);
        QVERIFY(run.typeInto(1, 2, "signalled"));
        QVERIFY(run.recoveryFiles().isEmpty()); // not kept yet
        ::kill(pid_t(run.process.processId()), signal);
        QVERIFY(run.process.waitForFinished(10000));
        QCOMPARE(run.process.exitStatus(), QProcess::CrashExit); // ended by the signal it got
        QCOMPARE(run.recoveryFiles().size(), 1);
        QVERIFY(recoveredLayout(run.state + run.recoveryFiles().first())
                    .contains(QStringLiteral("signalled")));
        QVERIFY(QFile::exists(run.appFolder + "/Pad_wrightPC.dat"));

        QVERIFY(run.launch());
        QVERIFY2(!waitForQuestion().isEmpty(), "the edit was not offered");
        run.kill();
    }

    // The X server goes away: Qt ends the program, and the last edit and the settings are kept.
    void displayGoneKeepsTheLastEdit() {
        const QByteArray display = qgetenv("DISPLAY");
        QProcess server;
        const QString own =
            QStringLiteral(":%1").arg(200 + QRandomGenerator::global()->bounded(400));
        server.start("Xvfb", {own, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted());
        const auto answers = [&] {
            int code = -1;
            runCommand("xdpyinfo", {"-display", own}, &code);
            return code == 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 10000);
        qputenv("DISPLAY", own.toLatin1()); // for the editor and xdotool alike
        Run run;
        bool started = run.start();
        if (started) {
            clickAt(run.window, kEditMode);
            started = run.typeInto(2, 1, "lastword");
        }
        server.kill();
        server.waitForFinished(5000);
        qputenv("DISPLAY", display);
        QVERIFY(started);
        QVERIFY(run.process.waitForFinished(10000));
        QCOMPARE(run.recoveryFiles().size(), 1);
        QVERIFY(recoveredLayout(run.state + run.recoveryFiles().first())
                    .contains(QStringLiteral("lastword")));
        QVERIFY(QFile::exists(run.appFolder + "/Pad_wrightPC.dat"));
    }

    // The next editor has the dead one's process id: its work is offered all the same, and no
    // lock or recovery file is left over.
    void killedInAPidNamespaceThenOffered() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        if (QProcess::execute("unshare", {"--pid", "--fork", "--mount-proc", "true"}) != 0)
            QSKIP("no PID namespaces here (needs root or user namespaces)");
        Run run;
        run.startInPidNamespaces();
        QVERIFY(run.start());
        clickAt(run.window, kEditMode);
        QVERIFY(run.typeInto(2, 2, "pid1"));
        QTRY_COMPARE_WITH_TIMEOUT(run.recoveryFiles().size(), 1, 5000);
        run.kill();

        QVERIFY2(run.startAndAnswer("Escape"), "the dead editor's work was not offered"); // 破棄
        QTRY_COMPARE_WITH_TIMEOUT(QDir(run.state).entryList({"session-*"}, QDir::Files).size(), 1,
                                  10000); // this editor's lock alone
        clickAt(run.window, kCloseButton);
        QVERIFY(run.process.state() == QProcess::NotRunning || run.process.waitForFinished(20000));
        QCOMPARE(QDir(run.state).entryList({"session-*"}, QDir::Files), QStringList());
    }

    // Kills at random moments while cells are typed and the key file is written with Ctrl+S:
    // the recovery copy, when there is one, and the key file each read whole every time.
    void killsAtRandomMoments() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        Run run;
        const QString key = run.dataFolder + "keyStr1.txt";
        QRandomGenerator random(20261216);
        for (int round = 0; round < 20; ++round) {
            QVERIFY(run.start());
            clickAt(run.window, keyCell(0));
            if (round == 0) {
                clickAt(run.window, kWrite);
                QTRY_VERIFY(QFile::exists(key));
            }
            clickAt(run.window, kRead); // nothing changed yet: no question, and Ctrl+S writes it
            clickAt(run.window, kEditMode);
            clickAt(run.window, layoutCell(1, 1));
            // Typing and writing in the background, killed somewhere in it.
            QProcess typing;
            typing.start("sh", {"-c", QStringLiteral("for i in 1 2 3 4 5 6; do "
                                                     "xdotool key F2 ctrl+a; "
                                                     "xdotool type --delay 15 r%1x$i; "
                                                     "xdotool key Return ctrl+s; done")
                                          .arg(round)});
            QTest::qWait(int(random.bounded(300, 2500)));
            run.kill();
            typing.kill();
            typing.waitForFinished(5000);

            QVERIFY2(readsWhole(loadTextFile(key).join(u'\n')),
                     qPrintable(QStringLiteral("round %1: the key file").arg(round)));
            for (const QString &file : run.recoveryFiles())
                QVERIFY2(readsWhole(recoveredLayout(run.state + file)),
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(file)));
            // What was checked is not asked about at the next start.
            for (const QString &file : QDir(run.state).entryList({"session-*"}, QDir::Files))
                QFile::remove(run.state + file);
        }
    }
};

QTEST_MAIN(EndToEndRecoveryTest)
#include "tst_e2e_recovery.moc"
