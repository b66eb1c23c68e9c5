// Two editors of one user doing the same thing at the same instant, in two processes of this
// program (each the whole editor, its window offscreen): closing at once keeps both editors'
// settings; saving one key file at once never loses one editor's edit without a word. The
// processes are held at the moment before the act and let go together.
#include "key_file_panel.h"
#include "support/editor.h"
#include "support/modal.h"
#include "text_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Waits for the parent's word on standard input, the act's signal.
void waitForTheWord() {
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(3);
}

// One editor: `settings ROOT memo|folder` changes that and closes; `save ROOT COL TEXT` reads
// keyStr1.txt, writes TEXT into row 2's column COL and saves with Ctrl+S's command, answering
// キャンセル to the question about a file changed since it was read. Prints what happened.
int runEditor(const QStringList &arguments) {
    const QString role = arguments.value(0);
    Editor editor(arguments.value(1));
    editor.start();
    if (role == "settings") {
        if (arguments.value(2) == "memo")
            editor.find<QPlainTextEdit>("memo")->setPlainText("A の メモ");
        else
            editor.part<KeyFilePanel>()->setDataFolder(arguments.value(1) + "/B/");
        waitForTheWord();
        editor.stop();
        std::printf("closed\n");
        std::fflush(stdout);
        return 0;
    }
    KeyFilePanel &keys = *editor.part<KeyFilePanel>();
    keys.readKeyFile();
    editor.change(
        [&](Layout &l) { l.grid.setCell(arguments.value(2).toInt(), 2, arguments.value(3)); });
    bool asked = false;
    const QPointer<QTimer> watch = whenBoxNamed("ChangedOnDiskQuestion", [&](QWidget *box) {
        asked = true;
        for (QAbstractButton *button : static_cast<QMessageBox *>(box)->buttons())
            if (button->text() == QStringLiteral("キャンセル"))
                button->click();
    });
    waitForTheWord();
    keys.saveKeyFile();
    delete watch.data();
    std::printf(asked                                          ? "asked\n"
                : editor.layouts->shownDocument().isModified() ? "kept\n"
                                                               : "saved\n");
    std::fflush(stdout);
    return 0;
}

struct Child {
    QProcess process;
    void start(const QStringList &arguments) {
        process.start(QCoreApplication::applicationFilePath(), QStringList{"--editor"} + arguments);
    }
    bool ready() {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30000))
                return false;
        return process.readLine().trimmed() == "ready";
    }
    QString outcome() {
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
};

// Starts both, holds them until both are ready, lets them go together; their outcomes.
QStringList together(const QStringList &a, const QStringList &b) {
    Child children[2];
    children[0].start(a);
    children[1].start(b);
    for (Child &child : children)
        if (!child.ready())
            return {};
    for (Child &child : children) {
        child.process.write("go\n");
        child.process.waitForBytesWritten(1000); // now, not when the event loop comes to it
    }
    return {children[0].outcome(), children[1].outcome()};
}

} // namespace

class TwoEditorsTest : public QObject {
    Q_OBJECT

private slots:
    // A logout closes both at once: A's memo and B's data folder are both in the file.
    void closingAtOnceKeepsBothSettings() {
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir dir;
            const QStringList done =
                together({"settings", dir.path(), "memo"}, {"settings", dir.path(), "folder"});
            QCOMPARE(done, (QStringList{"closed", "closed"}));
            const QString text = loadTextFile(dir.path() + "/Pad_wrightPC.dat").join(u'\n');
            QVERIFY2(text.contains(QStringLiteral("A の メモ")),
                     qPrintable(QStringLiteral("round %1: A's memo lost").arg(round)));
            QVERIFY2(text.contains(QDir::toNativeSeparators(dir.path() + "/B/")),
                     qPrintable(QStringLiteral("round %1: B's folder lost").arg(round)));
        }
    }

    // Both read keyStr1.txt, change a cell each and save at once: the first write is kept, and
    // the second editor is asked before it would replace it; never both written unseen.
    void savingAtOnceNeverDropsAnEditSilently() {
        for (int round = 0; round < 50; ++round) {
            QTemporaryDir dir;
            QVERIFY(QDir().mkpath(dir.path() + "/Orbisant"));
            const QString key = dir.path() + "/Orbisant/keyStr1.txt";
            saveTextFile(key, {"縦,3,90,30", "横,2,60,30", "a,b", "c,d", "e,f"});
            const QString a = QStringLiteral("A%1").arg(round);
            const QString b = QStringLiteral("B%1").arg(round);
            const QStringList done =
                together({"save", dir.path(), "0", a}, {"save", dir.path(), "1", b});
            const QStringList lines = loadTextFile(key);
            QVERIFY(lines.size() >= 5);
            const QString row = lines[4];
            QVERIFY2(done.count("saved") == 1 && done.count("asked") == 1,
                     qPrintable(QStringLiteral("round %1: %2, the file's row: %3")
                                    .arg(round)
                                    .arg(done.join(u' '), row)));
            QCOMPARE(row, done[0] == "saved" ? a + ",f" : "e," + b);
        }
    }
};

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--editor") == 0) {
        QApplication app(argc, argv);
        QStringList arguments = app.arguments().mid(2);
        return runEditor(arguments);
    }
    QApplication app(argc, argv);
    TwoEditorsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_two_editors.moc"
