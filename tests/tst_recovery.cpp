// Unwritten work kept for a crash: the recovery file follows the main layout's unwritten
// changes (kept, removed when written or undone, removed at a normal end), and at start-up the
// work a dead editor left is offered back, never that of an editor still running.
#include "grid_widget.h"
#include "key_file_panel.h"
#include "key_files.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "process_lock.h"
#include "recovery.h"
#include "status_bar.h"
#include "support/editor.h"
#include "support/error_boxes.h"
#include "support/file_size_limit.h"
#include "support/layout_lines.h"
#include "support/modal.h"
#include "text_file.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace padwright;

namespace {

const QString kPlainTitle = QStringLiteral("「Pad_wright」for PC　Ver0.91");

struct Session {
    QTemporaryDir dir;
    Editor editor{dir.path()};
    QString state() const { return editor.paths().recoveryFolder; }
    void start() {
        QDir().mkpath(editor.paths().defaultDataFolder);
        editor.start();
        QTRY_VERIFY(editor.part<RecoveryKeeper>());
        editor.part<RecoveryKeeper>()->setDelay(20);
    }
    RecoveryKeeper &keeper() { return *editor.part<RecoveryKeeper>(); }
    // The session's recovery file once what was scheduled reached the disk.
    bool kept() {
        QTest::qWait(60);
        keeper().waitForDisk();
        return QFile::exists(keeper().recoveryFile());
    }
    QStringList sessionFiles() const {
        return QDir(state()).entryList({QStringLiteral("session-*")}, QDir::Files);
    }
};

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Work left by a dead editor on a key file, done in the key file's folder (or /data/ for a new
// table).
QByteArray leftWork(const QString &keyFile, const QString &firstCell) {
    QStringList lines = defaultLayoutLines();
    lines[2] = firstCell + QStringLiteral(",8,9,×");
    const QString folder =
        keyFile.isEmpty() ? QStringLiteral("/data/") : QFileInfo(keyFile).absolutePath() + u'/';
    return recoveryFileText({keyFile,
                             folder,
                             QDateTime(QDate(2026, 12, 17), QTime(20, 41)),
                             lines.join(QStringLiteral("\r\n")),
                             QString(),
                             {},
                             {}});
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void theFileFollowsUnwrittenWork() {
        Session s;
        s.start();
        QVERIFY(!s.kept());
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, QStringLiteral("未保存")); });
        QVERIFY(s.kept());
        QFile file(s.keeper().recoveryFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto work = readRecoveryFile(file.readAll());
        QVERIFY(work);
        QVERIFY(work->layoutText.contains(QStringLiteral("未保存,8,9,×")));
        QCOMPARE(work->dataFolder, s.editor.paths().defaultDataFolder);
        QVERIFY(work->time.secsTo(QDateTime::currentDateTime()) < 60);
        QVERIFY(!QFileInfo(s.state()).permissions().testFlag(QFileDevice::ReadOther));

        // Undone back to where it started: nothing to keep. Redone, then written: neither.
        s.editor.layouts->shownDocument().undo();
        QVERIFY(!s.kept());
        s.editor.layouts->shownDocument().redo();
        QVERIFY(s.kept());
        QTest::mouseClick(s.editor.find<QPushButton>("writeKeyButton"), Qt::LeftButton);
        QVERIFY(!s.kept());

        // A normal end leaves nothing behind, changes or not.
        s.editor.change([](Layout &l) { l.grid.setCell(1, 0, QStringLiteral("x")); });
        QVERIFY(s.kept());
        s.editor.stop();
        QCOMPARE(s.sessionFiles(), QStringList());
    }

    // The character table is written only at closing: its edits are kept too, the edit mode's
    // working copy included, until the table is as it was read again or the editor ends.
    void theCharacterTableIsKeptToo() {
        Session s;
        s.start();
        s.editor.find<QPushButton>("startCharTableEditButton")->click();
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, QStringLiteral("表の変更")); });
        QVERIFY(s.kept());
        const auto keptWork = [&s] {
            QFile file(s.keeper().recoveryFile());
            return file.open(QIODevice::ReadOnly) ? readRecoveryFile(file.readAll()) : std::nullopt;
        };
        auto work = keptWork();
        QVERIFY(work);
        QVERIFY(work->layoutText.isEmpty()); // the main layout has nothing unwritten
        QVERIFY(work->charTableText.startsWith(QStringLiteral("縦,")));
        QVERIFY(work->charTableText.contains(QStringLiteral("表の変更")));
        s.editor.find<QPushButton>("endCharTableEditButton")->click();

        // With the main layout's changes, both; the main layout written, the table still.
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, QStringLiteral("本体")); });
        QVERIFY(s.kept());
        work = keptWork();
        QVERIFY(work && work->layoutText.contains(QStringLiteral("本体")) &&
                work->charTableText.contains(QStringLiteral("表の変更")));
        QTest::mouseClick(s.editor.find<QPushButton>("writeKeyButton"), Qt::LeftButton);
        QVERIFY(s.kept());
        work = keptWork();
        QVERIFY(work && work->layoutText.isEmpty() &&
                work->charTableText.contains(QStringLiteral("表の変更")));

        // The table undone to what was read: nothing left to keep.
        s.editor.find<QPushButton>("startCharTableEditButton")->click();
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, QStringLiteral("7")); });
        QVERIFY(!s.kept());
        s.editor.find<QPushButton>("endCharTableEditButton")->click();
    }

    // A dead editor's character table comes back with its layout, in one question.
    void leftCharacterTableIsOfferedBack() {
        Session s;
        QDir().mkpath(s.state());
        const QString keyFile = s.editor.paths().defaultDataFolder + "keyStr3.txt";
        QStringList table = defaultLayoutLines();
        table[2] = QStringLiteral("戻った表") + table[2].mid(table[2].indexOf(u','));
        RecoveredWork left = *readRecoveryFile(leftWork(keyFile, "復元した"));
        left.charTableText = table.join(QStringLiteral("\r\n"));
        writeFile(s.state() + "session-dead.recovery", recoveryFileText(left));
        QString asked;
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            asked = box->text();
            box->defaultButton()->click();
        });
        s.start();
        QTRY_VERIFY(!asked.isEmpty());
        QVERIFY2(asked.contains(QStringLiteral("keyStr3.txtと文字表")), qPrintable(asked));
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0),
                 QStringLiteral("復元した"));
        QCOMPARE(s.editor.layouts->charTable().grid.cell(0, 0), QStringLiteral("戻った表"));
        QVERIFY(s.kept());
        s.editor.stop(); // closing writes the table to the settings file
        const QStringList settings = loadTextFile(s.editor.paths().settingsFile);
        QVERIFY2(settings.contains(QStringLiteral("戻った表,8,9,×")),
                 qPrintable(settings.join(u'\n')));
    }

    // Work a dead editor left, answered each way; the work of an editor still running (its lock
    // held) is neither offered nor touched.
    void leftWorkIsOfferedBack_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("復元") << "復元";
        QTest::newRow("Enter: 復元, the default") << "enter";
        QTest::newRow("破棄") << "破棄";
    }
    void leftWorkIsOfferedBack() {
        QFETCH(QString, answer);
        Session s;
        QDir().mkpath(s.state());
        const QString keyFile = s.editor.paths().defaultDataFolder + "keyStr3.txt";
        writeFile(s.state() + "session-dead.recovery", leftWork(keyFile, "復元した"));
        writeFile(s.state() + "session-alive.recovery", leftWork(QString(), "running"));
        const ProcessLock alive = ProcessLock::tryFile(s.state() + "session-alive.lock");
        QVERIFY(alive);

        QString asked;
        int questions = 0;
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            ++questions;
            asked = box->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("確認"));
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("復元"));
            if (answer == "enter") {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton *button : box->buttons())
                if (button->text() == answer)
                    button->click();
        });
        s.start();
        QTRY_COMPARE(questions, 1);
        QVERIFY2(asked.startsWith(QStringLiteral("前回、書き込まれていない変更が残っています。"
                                                 "復元しますか")),
                 qPrintable(asked));
        QVERIFY2(asked.contains(QDir::toNativeSeparators(keyFile)), qPrintable(asked));
        // The date as Japanese writes it, under any locale (the test's is C).
        QVERIFY2(asked.endsWith(QStringLiteral("、2026/12/17 20:41)")), qPrintable(asked));
        const Layout &main = s.editor.layouts->mainDocument().layout();
        QVERIFY(!QFile::exists(s.state() + "session-dead.recovery"));
        QVERIFY(QFile::exists(s.state() + "session-alive.recovery"));
        if (answer == "破棄") {
            QCOMPARE(main.grid.cell(0, 0), QStringLiteral("7"));
            QVERIFY(!s.kept());
            return;
        }
        QCOMPARE(main.grid.cell(0, 0), QStringLiteral("復元した"));
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr3.txt* — ") + kPlainTitle);
        // The key panel shows the table's key, as after 読み込み: 書込保存 writes keyStr3.txt.
        QCOMPARE(s.editor.part<KeyFilePanel>()->selectedKeyFile(),
                 QDir::toNativeSeparators(keyFile));
        QVERIFY(s.kept()); // now this session's, until written or thrown away
        // One step: undone, the start-up layout again.
        QCOMPARE(s.editor.layouts->mainDocument().undoCount(), 1);
        s.editor.layouts->mainDocument().undo();
        QCOMPARE(main.grid.cell(0, 0), QStringLiteral("7"));
    }

    // A text no key file can hold (a lone surrogate, a line break) is kept exactly all the same,
    // and keeping goes on: later work and the character table are kept too, and all of it
    // comes back at the next start as it was. Control characters cost two bytes each, as any.
    void aTextTheWriterRefusesIsKeptExactly() {
        const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
        const QString twoLines = QStringLiteral("上\n下");
        const QString controls(1 << 20, QChar(0x01));
        QByteArray bytes;
        {
            Session s;
            s.start();
            s.editor.change([&](Layout &l) {
                l.grid.setCell(0, 0, lone);
                l.grid.setCell(2, 0, twoLines);
            });
            QVERIFY(s.kept());
            s.editor.change([&](Layout &l) {
                l.grid.setCell(1, 0, QStringLiteral("later"));
                l.grid.setCell(0, 1, controls);
            });
            s.editor.layouts->charTable().grid.setCell(0, 0,
                                                       QStringLiteral("表も") + QChar(0xDC00));
            s.keeper().keepNow();
            s.keeper().waitForDisk();
            QFile file(s.keeper().recoveryFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
            // Half a character stops no settings file at closing: it is written as U+FFFD.
            ErrorBoxes boxes;
            s.editor.layouts->shownDocument().setClean();
            s.editor.stop();
            QCOMPARE(boxes.boxes.size(), 0);
            QVERIFY(loadTextFile(s.editor.paths().settingsFile)
                        .join(u'\n')
                        .contains(QStringLiteral("表も\uFFFD")));
        }
        QVERIFY2(bytes.size() < 2 * controls.size() + 64 * 1024,
                 qPrintable(QString::number(bytes.size())));
        const auto work = readRecoveryFile(bytes);
        QVERIFY(work);
        QCOMPARE(work->layoutCells.size(), std::size_t(2));

        Session next;
        QDir().mkpath(next.state());
        writeFile(next.state() + "session-dead.recovery", bytes);
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
        next.start();
        const GridModel &grid = next.editor.layouts->mainDocument().layout().grid;
        QTRY_COMPARE(grid.cell(1, 0), QStringLiteral("later"));
        QCOMPARE(grid.cell(0, 0), lone);
        QCOMPARE(grid.cell(2, 0), twoLines);
        QCOMPARE(grid.cell(0, 1), controls);
        QCOMPARE(next.editor.layouts->charTable().grid.cell(0, 0),
                 QStringLiteral("表も") + QChar(0xDC00));
    }

    // A data folder the settings file could not hold (a line break) is not taken from a
    // recovery file: the folder stays, and closing writes the settings file.
    void aDataFolderWithALineBreakIsNotTaken() {
        Session s;
        QDir().mkpath(s.state());
        RecoveredWork work{QString(),
                           QStringLiteral("/data\nfolder/"),
                           QDateTime::currentDateTime(),
                           defaultLayoutLines().join(QStringLiteral("\r\n")),
                           QString(),
                           {},
                           {}};
        writeFile(s.state() + "session-dead.recovery", recoveryFileText(work));
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
        s.start();
        QTRY_VERIFY(!QFile::exists(s.state() + "session-dead.recovery"));
        QCOMPARE(s.editor.part<KeyFilePanel>()->dataFolder(), s.editor.paths().defaultDataFolder);
        ErrorBoxes boxes;
        s.editor.layouts->shownDocument().setClean();
        s.editor.stop();
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(loadTextFile(s.editor.paths().settingsFile).at(1),
                 s.editor.paths().defaultDataFolder);
    }

    // Files left by editors before this one (JSON) still come back.
    void aRecoveryFileOfTheFirstFormatIsRead() {
        const QByteArray json =
            "{\"format\": \"padwright-recovery\", \"version\": 1, \"keyFile\": \"\","
            " \"dataFolder\": \"/data/\", \"time\": \"2026-12-17T20:41:00.000\","
            " \"layout\": \"縦,1,260,9\\r\\n横,1,260,9\\r\\nold\\r\\n\"}";
        const auto work = readRecoveryFile(json);
        QVERIFY(work);
        QCOMPARE(work->dataFolder, QStringLiteral("/data/"));
        QVERIFY(work->layoutText.contains(QStringLiteral("old")));
        // And this format reads back what it wrote, every field.
        RecoveredWork all{QStringLiteral("/k/keyStr1.txt"),
                          QStringLiteral("/k/"),
                          QDateTime(QDate(2026, 12, 18), QTime(1, 2, 3, 4)),
                          QStringLiteral("縦,1,260,9\r\n横,1,260,9\r\nx\r\n"),
                          QStringLiteral("表"),
                          {{0, 0, QStringLiteral("a\nb")}},
                          {{3, 4, QString(QChar(0xD801))}}};
        const auto back = readRecoveryFile(recoveryFileText(all));
        QVERIFY(back);
        QCOMPARE(back->keyFile, all.keyFile);
        QCOMPARE(back->time, all.time);
        QCOMPARE(back->layoutText, all.layoutText);
        QCOMPARE(back->charTableText, all.charTableText);
        QCOMPARE(back->layoutCells.at(0).text, QStringLiteral("a\nb"));
        QCOMPARE(back->charTableCells.at(0).row, 4);
        QByteArray cut = recoveryFileText(all);
        cut.chop(3);
        QVERIFY(!readRecoveryFile(cut));
    }

    // The state folder and its files are the user's alone: the folder 0700, the lock and the
    // recovery file 0600.
    void stateFilesAreTheUsersAlone() {
        Session s;
        s.start();
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, QStringLiteral("x")); });
        QVERIFY(s.kept());
        const auto mode = [](const QString &path) {
            struct stat info {};
            return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                            : 0u;
        };
        QCOMPARE(mode(s.state()), 0700u);
        QCOMPARE(mode(s.keeper().recoveryFile()), 0600u);
        const QStringList locks = QDir(s.state()).entryList({"session-*.lock"}, QDir::Files);
        QCOMPARE(locks.size(), 1);
        QCOMPARE(mode(s.state() + locks[0]), 0600u);
    }

    // A state folder that is a link is not used, and what it links to is left as it was.
    void aLinkAsTheStateFolderIsNotUsed() {
        Session s;
        const QString shared = s.dir.filePath("shared");
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        QString state = s.state();
        if (state.endsWith(u'/'))
            state.chop(1);
        QDir().mkpath(QFileInfo(state).path());
        QVERIFY(QFile::link(shared, state));
        s.editor.start();
        QTRY_VERIFY(s.editor.part<RecoveryKeeper>());
        QVERIFY(s.editor.part<RecoveryKeeper>()->recoveryFile().isEmpty());
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(shared).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, 01777u);
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }

    // Another user's files in the state folder, and another user's state folder: none is
    // offered, put back or removed, and no folder of theirs is used. (Root makes the other
    // user's files here; as another user the suite cannot.)
    void anotherUsersFilesAreNotOurs() {
        if (::geteuid() != 0)
            QSKIP("only root can give files to another user");
        Session s;
        QDir().mkpath(s.state());
        const QString key = s.dir.filePath("keyStr1.txt");
        writeFile(key, "mine\r\n");
        writeFile(s.state() + "session-theirs.recovery", leftWork(QString(), "theirs"));
        writeFile(s.state() + "session-theirs.inplace", inPlaceKeepingText(key, "their bytes"));
        for (const char *name : {"session-theirs.recovery", "session-theirs.inplace"})
            QVERIFY(::chown(QFile::encodeName(s.state() + name).constData(), 65534, 65534) == 0);
        ErrorBoxes boxes;
        s.start();
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(boxes.boxes.size(), 0);
        QVERIFY(QFile::exists(s.state() + "session-theirs.recovery"));
        QVERIFY(QFile::exists(s.state() + "session-theirs.inplace"));
        QFile file(key);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine\r\n"));
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0), QStringLiteral("7"));
        s.editor.stop();

        // A state folder of another user's is neither used nor changed.
        Session other;
        QDir().mkpath(other.state());
        QVERIFY(::chown(QFile::encodeName(other.state()).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(other.state()).constData(), 0755) == 0);
        other.editor.start();
        QTRY_VERIFY(other.editor.part<RecoveryKeeper>());
        QVERIFY(other.editor.part<RecoveryKeeper>()->recoveryFile().isEmpty());
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(other.state()).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, 0755u);
        QCOMPARE(QDir(other.state()).entryList(QDir::Files), QStringList());
    }

    // Links and pipes planted as left files are not opened: every start goes on at once.
    void linksAndPipesInTheStateFolderAreLeftAlone() {
        Session s;
        QDir().mkpath(s.state());
        QVERIFY(QFile::link("/dev/zero", s.state() + "session-zero.recovery"));
        QVERIFY(::mkfifo(QFile::encodeName(s.state() + "session-pipe.inplace").constData(), 0600) ==
                0);
        QVERIFY(::mkfifo(QFile::encodeName(s.state() + "session-pipe.recovery").constData(),
                         0600) == 0);
        ErrorBoxes boxes;
        QElapsedTimer timer;
        timer.start();
        s.start();
        QTest::qWait(200);
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(boxes.boxes.size(), 0);
        QVERIFY(QFileInfo(s.state() + "session-zero.recovery").isSymLink());
    }

    // A planted recovery file names a key file where this user could not have written it: the
    // work comes back as a new table, with no file to save over.
    void aKeyFileNoOneCouldHaveWrittenIsNotTaken() {
        Session s;
        QDir().mkpath(s.state());
        writeFile(s.state() + "session-dead.recovery",
                  leftWork(QStringLiteral("/no-such-folder/passwd"), "planted"));
        QString asked;
        whenModal([&](QWidget *modal) {
            asked = qobject_cast<QMessageBox *>(modal)->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        s.start();
        QTRY_COMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0),
                     QStringLiteral("planted"));
        QVERIFY2(asked.contains(QStringLiteral("新しい表")), qPrintable(asked));
        QCOMPARE(s.editor.layouts->mainDocument().fileName(), QString());
    }

    // An unfinished write's kept copy goes back only over a regular file of the user's: never
    // through a link planted in its place.
    void anUnfinishedWriteWritesOnlyOverItsOwnFile() {
        Session s;
        QDir().mkpath(s.state());
        const QString victim = s.dir.filePath("victim.txt");
        const QString link = s.dir.filePath("keyStr1.txt");
        writeFile(victim, "victim's bytes");
        QVERIFY(QFile::link(victim, link));
        writeFile(s.state() + "session-dead.inplace", inPlaceKeepingText(link, "planted bytes"));
        ErrorBoxes boxes;
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); }); // 元に戻す
        s.start();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.contains(QDir::toNativeSeparators(link)),
                 qPrintable(boxes.boxes[0].text));
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("victim's bytes"));
    }

    // Keeping that fails (here a file size limit, as a full disk) is said once in the status bar
    // and tried again until it works.
    void aFailureToKeepIsSaidAndRetried() {
        Session s;
        s.start();
        FileSizeLimit limit(16);
        QVERIFY(limit.isSet());
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, QStringLiteral("大事")); });
        s.keeper().keepNow();
        s.keeper().waitForDisk();
        const QString said =
            QStringLiteral("復元用のコピーを保存できません（%1）。続けて再試行します")
                .arg(QDir::toNativeSeparators(s.keeper().folder()));
        QTRY_COMPARE(s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint), said);
        QVERIFY(!QFile::exists(s.keeper().recoveryFile()));
        limit.lift();
        QTRY_VERIFY(QFile::exists(s.keeper().recoveryFile()));
        s.keeper().waitForDisk();
        QFile file(s.keeper().recoveryFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(readRecoveryFile(file.readAll())->layoutText.contains(QStringLiteral("大事")));
    }

    // Two editors' left work: one comes back, the other stays for the next start, and the
    // status bar says so. Neither replaces the other.
    void twoLeftWorksComeBackOneAtATime() {
        Session s;
        QDir().mkpath(s.state());
        writeFile(s.state() + "session-one.recovery", leftWork(QString(), "一つ目"));
        writeFile(s.state() + "session-two.recovery", leftWork(QString(), "二つ目"));
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
        s.start();
        QTRY_VERIFY(s.editor.part<RecoveryKeeper>());
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget()); // no second question
        const QString first = s.editor.layouts->mainDocument().layout().grid.cell(0, 0);
        QVERIFY(first == u"一つ目" || first == u"二つ目");
        const QString other = first == u"一つ目" ? "session-two.recovery" : "session-one.recovery";
        QVERIFY(QFile::exists(s.state() + other));
        QCOMPARE(s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint),
                 QStringLiteral("ほかにも書き込まれていない変更が 1 件残っています。"
                                "次に起動したときに尋ねます"));
    }

    // The temporary files of a dead editor's unfinished writes go at the next start; a running
    // editor's stay.
    void deadEditorsTemporariesAreRemoved() {
        Session s;
        QDir().mkpath(s.state());
        for (const char *name : {"session-dead.recovery.tmp", "session-dead.inplace.tmp",
                                 "session-alive.recovery.tmp"})
            writeFile(s.state() + name, "half a state");
        const ProcessLock alive = ProcessLock::tryFile(s.state() + "session-alive.lock");
        QVERIFY(alive);
        s.start();
        QTRY_VERIFY(s.editor.part<RecoveryKeeper>());
        QVERIFY(!QFile::exists(s.state() + "session-dead.recovery.tmp"));
        QVERIFY(!QFile::exists(s.state() + "session-dead.inplace.tmp"));
        QVERIFY(QFile::exists(s.state() + "session-alive.recovery.tmp"));
    }

    // Work done in another data folder comes back with that folder: its keys' marks and the
    // title follow it.
    void restoredWorkBringsItsDataFolder() {
        Session s;
        const QString other = s.dir.filePath("other/");
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QDir().mkpath(s.editor.paths().defaultDataFolder));
        saveTextFile(s.editor.paths().defaultDataFolder + "keyStr1.txt", defaultLayoutLines());
        for (const char *name : {"keyStr3.txt", "keyStr7.txt"})
            saveTextFile(other + name, defaultLayoutLines());
        QDir().mkpath(s.state());
        writeFile(s.state() + "session-dead.recovery", leftWork(other + "keyStr3.txt", "戻った"));
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
        s.start();
        QTRY_COMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0),
                     QStringLiteral("戻った"));
        QCOMPARE(s.editor.part<KeyFilePanel>()->dataFolder(), other);
        QCOMPARE(s.editor.shownTitle(), QStringLiteral("keyStr3.txt* — ") + kPlainTitle);
        QVERIFY(!s.editor.part<KeyFilePanel>()->marks()[0]);
        QVERIFY(s.editor.part<KeyFilePanel>()->marks()[2]);
        QVERIFY(s.editor.part<KeyFilePanel>()->marks()[6]);
        // Key 3 is the one selected, and 書込保存 writes there.
        const auto *keys = s.editor.find<GridWidget>("keyPanel");
        QCOMPARE(std::pair(keys->model().col(), keys->model().row()), std::pair(2, 0));
        QVERIFY(keys->selectionShown());
        QCOMPARE(s.editor.part<KeyFilePanel>()->selectedKeyFile(), other + "keyStr3.txt");
    }

    // Work on a file that is none of the twelve keys: no key is shown selected and 読み込み and
    // 書込保存 wait until the user chooses one; Ctrl+S still writes the table's own file.
    void restoredWorkOfNoKeySelectsNone() {
        Session s;
        const QString data = s.editor.paths().defaultDataFolder;
        QVERIFY(QDir().mkpath(data));
        saveTextFile(data + "keyStr1.txt", defaultLayoutLines());
        const QString copy = data + "keypad-copy.txt";
        saveTextFile(copy, defaultLayoutLines());
        QDir().mkpath(s.state());
        writeFile(s.state() + "session-dead.recovery", leftWork(copy, "写し"));
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
        s.start();
        QTRY_COMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0),
                     QStringLiteral("写し"));
        auto *keys = s.editor.find<GridWidget>("keyPanel");
        auto *read = s.editor.find<QPushButton>("readKeyButton");
        auto *write = s.editor.find<QPushButton>("writeKeyButton");
        QVERIFY(!keys->selectionShown());
        QVERIFY(!read->isEnabled());
        QVERIFY(!write->isEnabled());
        s.editor.part<KeyFilePanel>()->writeKeyFile(); // as a shortcut would: nothing
        QCOMPARE(loadTextFile(data + "keyStr1.txt"), defaultLayoutLines());

        // A key chosen by keyboard: the buttons act on it again.
        keys->setFocus();
        QTest::keyClick(keys, Qt::Key_Right);
        QVERIFY(keys->selectionShown());
        QVERIFY(read->isEnabled() && write->isEnabled());
        QCOMPARE(std::pair(keys->model().col(), keys->model().row()), std::pair(1, 0));

        // Ctrl+S writes the table's own file, whatever key is selected.
        s.editor.part<KeyFilePanel>()->saveKeyFile();
        QCOMPARE(loadTextFile(copy).at(2), QStringLiteral("写し,8,9,×"));
        QVERIFY(!QFile::exists(data + "keyStr2.txt"));
    }

    // Two editors on one settings file: each keeps its own recovery file while both run, and
    // each one's changes to the settings survive the other's close, whichever closes last.
    void twoEditorsAtOnce() {
        QTemporaryDir dir;
        Editor first(dir.path());
        Editor second(dir.path());
        QDir().mkpath(first.paths().defaultDataFolder);
        for (Editor *editor : {&first, &second}) {
            editor->start();
            QTRY_VERIFY(editor->part<RecoveryKeeper>());
            editor->part<RecoveryKeeper>()->setDelay(20);
            editor->change([](Layout &l) { l.grid.setCell(0, 0, QStringLiteral("mine")); });
        }
        RecoveryKeeper &one = *first.part<RecoveryKeeper>();
        RecoveryKeeper &two = *second.part<RecoveryKeeper>();
        QTest::qWait(60);
        one.waitForDisk();
        two.waitForDisk();
        const QString firstFile = one.recoveryFile();
        const QString secondFile = two.recoveryFile();
        QVERIFY(firstFile != secondFile);
        QVERIFY(QFile::exists(firstFile) && QFile::exists(secondFile));

        // The first changes the memo, the second the character table and the data folder.
        first.find<QPlainTextEdit>("memo")->setPlainText(QStringLiteral("first's memo"));
        second.layouts->charTable().grid.setCell(0, 0, QStringLiteral("second's"));
        const QString folder = dir.path() + "/other/";
        second.part<KeyFilePanel>()->setDataFolder(folder);
        first.stop();
        QVERIFY(!QFile::exists(firstFile));
        QVERIFY(QFile::exists(secondFile)); // the other's, while it runs
        second.stop();

        const QStringList lines = loadTextFile(dir.path() + "/Pad_wrightPC.dat");
        QCOMPARE(lines.at(1), folder);
        QVERIFY(lines.contains(QStringLiteral("first's memo")));
        QVERIFY2(lines.join(u'\n').contains(QStringLiteral("second's")),
                 qPrintable(lines.join(u'\n')));
    }

    // A write in place a dead editor did not finish: 元に戻す puts the file's old bytes back,
    // そのまま leaves it; either way the kept bytes go.
    void unfinishedWriteInPlace_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("元に戻す") << "元に戻す";
        QTest::newRow("そのまま") << "そのまま";
    }
    void unfinishedWriteInPlace() {
        QFETCH(QString, answer);
        Session s;
        QDir().mkpath(s.state());
        QDir().mkpath(s.editor.paths().defaultDataFolder);
        const QString key = s.editor.paths().defaultDataFolder + "keyStr1.txt";
        writeFile(key, "new layout\r\nold tail"); // what a kill midway leaves
        writeFile(s.state() + "session-dead.inplace", inPlaceKeepingText(key, "the old file\r\n"));
        QString asked;
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            asked = box->text();
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("元に戻す"));
            for (QAbstractButton *button : box->buttons())
                if (button->text() == answer)
                    button->click();
        });
        s.start();
        QTRY_VERIFY(!asked.isEmpty());
        QVERIFY2(asked.startsWith(QStringLiteral("keyStr1.txt の書き込みが途中で終わりました。"
                                                 "元に戻しますか")),
                 qPrintable(asked));
        QFile file(key);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), answer == "元に戻す" ? QByteArray("the old file\r\n")
                                                      : QByteArray("new layout\r\nold tail"));
        QVERIFY(!QFile::exists(s.state() + "session-dead.inplace"));
    }

    // A recovery file that does not read is kept aside, with a box saying so.
    // Two editors start at once after a crash, in two processes: this one lists the dead
    // editor's file, and before it gets to it the other takes it (the dead one's lock, then the
    // file as its own). Its lock once held, this one finds the file gone: no box, nothing
    // renamed, nothing taken.
    void aLeftFileTakenByAnotherStartingEditorIsPassed() {
        Session s;
        QDir().mkpath(s.state());
        const QString dead = s.state() + "session-dead.recovery";
        // The dead editor: a child holding its lock, killed.
        const pid_t killed = ::fork();
        QVERIFY(killed >= 0);
        if (killed == 0) {
            const ProcessLock lock = ProcessLock::tryFile(s.state() + "session-dead.lock");
            if (!lock)
                ::_exit(1);
            QFile file(dead);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(leftWork(QString(), "奪われる")) < 0 || !file.flush())
                ::_exit(1);
            ::raise(SIGKILL);
        }
        int status = 0;
        QCOMPARE(::waitpid(killed, &status, 0), killed);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QVERIFY(QFile::exists(s.state() + "session-dead.lock"));
        // A newer left work, whose question holds this editor after it listed both.
        writeFile(s.state() + "session-newer.recovery", leftWork(QString(), "新しい"));
        {
            QFile newer(s.state() + "session-newer.recovery");
            QVERIFY(newer.open(QIODevice::ReadWrite));
            QVERIFY(newer.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                      QFileDevice::FileModificationTime));
        }
        ErrorBoxes boxes;
        pid_t other = -1;
        whenModal([&](QWidget *modal) {
            // The other editor, in a process of its own, takes the dead one's work meanwhile.
            other = ::fork();
            if (other == 0) {
                const ProcessLock owner = ProcessLock::tryFile(s.state() + "session-dead.lock");
                const bool taken =
                    owner &&
                    ::rename(QFile::encodeName(dead).constData(),
                             QFile::encodeName(s.state() + "session-other.recovery").constData()) ==
                        0;
                ::_exit(taken ? 0 : 1);
            }
            int otherStatus = 0;
            ::waitpid(other, &otherStatus, 0);
            other = WIFEXITED(otherStatus) ? WEXITSTATUS(otherStatus) : -1;
            auto *box = qobject_cast<QMessageBox *>(modal);
            for (QAbstractButton *button : box->buttons())
                if (button->text() == QStringLiteral("破棄"))
                    button->click();
        });
        s.start();
        QTRY_VERIFY(s.editor.part<RecoveryKeeper>());
        QTRY_COMPARE(other, 0);
        QTest::qWait(100);
        QVERIFY(!QApplication::activeModalWidget()); // no question about the taken file
        QCOMPARE(boxes.boxes.size(), 0);
        QVERIFY(QFile::exists(s.state() + "session-other.recovery"));
        QVERIFY(!QFile::exists(dead + ".bad"));
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0), QStringLiteral("7"));
    }

    void aBadFileIsKeptAside() {
        Session s;
        QDir().mkpath(s.state());
        writeFile(s.state() + "session-dead.recovery", "not a recovery file");
        ErrorBoxes boxes;
        s.start();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("前回の変更を復元できません")),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY(QFile::exists(s.state() + "session-dead.recovery.bad"));
        QVERIFY(!QFile::exists(s.state() + "session-dead.recovery"));
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.cell(0, 0), QStringLiteral("7"));
    }
};

QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
