// The X clipboard held by programs that misbehave, on the X server of xvfb-run: one that never
// answers (a stopped xclip) and one that lists its forms but never sends them. The window never
// waits for them beyond a paste's bound: the reader gives up within it, the real editor takes
// its first input within a second of showing and opens its menu at once, and a paste says in
// the status bar why nothing came. A holder that answers is read whole, in parts too (INCR).
#include "clipboard_reader.h"
#include "layout_documents.h"
#include "status_bar.h"
#include "support/editor.h"
#include "support/x_session.h"
#include "table_commands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A holder that answers TARGETS (text and HTML) and never sends the data; runs until killed.
int holdListingOnly() {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const xcb_atom_t clipboard = internAtom(connection, "CLIPBOARD");
    const xcb_atom_t targets = internAtom(connection, "TARGETS");
    const xcb_atom_t offered[] = {targets, internAtom(connection, "UTF8_STRING"),
                                  internAtom(connection, "text/html")};
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("holding\n");
    std::fflush(stdout);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (request->target == targets) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                    request->property, XCB_ATOM_ATOM, 32, 3, offered);
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = request->property;
                xcb_send_event(connection, 0, request->requestor, 0,
                               reinterpret_cast<const char *>(&notify));
                xcb_flush(connection);
            } // any other form: no answer, ever
        }
        std::free(event);
    }
    return 0;
}

// A holder of the clipboard for the test's lifetime.
struct Holder {
    QProcess process;
    bool stopped = false;
    ~Holder() {
        if (stopped)
            ::kill(pid_t(process.processId()), SIGCONT);
        process.kill();
        process.waitForFinished(5000);
    }
    // xclip holding these bytes in that form.
    bool xclip(const QByteArray &bytes, const QString &form = QStringLiteral("UTF8_STRING")) {
        process.start("xclip", {"-selection", "clipboard", "-t", form, "-i", "-quiet"});
        if (!process.waitForStarted())
            return false;
        process.write(bytes);
        process.closeWriteChannel();
        for (int i = 0; i < 50; ++i) { // until it holds the clipboard
            if (runCommand("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"})
                    .contains(form))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    // xclip holding text, then stopped: it holds the clipboard and answers nothing.
    bool silent() {
        if (!xclip("held by a stopped program"))
            return false;
        stopped = ::kill(pid_t(process.processId()), SIGSTOP) == 0;
        return stopped;
    }
    bool listingOnly() {
        process.start(QCoreApplication::applicationFilePath(), {"--hold-listing-only"});
        return process.waitForReadyRead(10000) && process.readLine().trimmed() == "holding";
    }
};

} // namespace

class EndToEndClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName() == u"xcb", "needs an X server (xvfb-run)");
    }

    void aHolderThatDoesNotAnswerIsGivenUp_data() {
        QTest::addColumn<bool>("listsItsForms");
        QTest::newRow("never answers (a stopped xclip)") << false;
        QTest::newRow("lists its forms, never sends them") << true;
    }
    void aHolderThatDoesNotAnswerIsGivenUp() {
        QFETCH(bool, listsItsForms);
        Holder holder;
        QVERIFY(listsItsForms ? holder.listingOnly() : holder.silent());
        QElapsedTimer waited;
        waited.start();
        const ClipboardRead read = readClipboard();
        const qint64 readTook = waited.elapsed();
        QVERIFY(!read.answered);
        QVERIFY2(readTook < 2000, qPrintable(QString::number(readTook)));

        // The background question: the caller does not wait, and learns it is not known.
        ClipboardWatch watch;
        QSignalSpy learnt(&watch, &ClipboardWatch::learnt);
        waited.restart();
        watch.ask();
        QVERIFY2(waited.elapsed() < 50, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(learnt.wait(5000));
        QCOMPARE(learnt.first().first().value<ClipboardWatch::Holds>(),
                 listsItsForms ? ClipboardWatch::Holds::Pastable : ClipboardWatch::Holds::Unknown);
    }

    // A holder that answers: read whole, the large text in parts.
    void anAnsweringHolderIsRead_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << "UTF8_STRING" << QByteArray("鍵\t2\n");
        QTest::newRow("HTML") << "text/html"
                              << QByteArray("<table><tr><td>鍵</td><td>2</td></tr></table>");
        QByteArray large;
        for (int i = 0; i < 200000; ++i)
            large += "12345\t";
        QTest::newRow("1.2 MB of text, in parts") << "UTF8_STRING" << large;
    }
    void anAnsweringHolderIsRead() {
        QFETCH(QString, form);
        QFETCH(QByteArray, bytes);
        Holder holder;
        QVERIFY(holder.xclip(bytes, form));
        const ClipboardRead read = readClipboard(std::chrono::seconds(10));
        QVERIFY(read.answered);
        QVERIFY(read.data);
        if (form == "text/html")
            QCOMPARE(read.data->html(), QString::fromUtf8(bytes));
        else
            QCOMPARE(read.data->text(), QString::fromUtf8(bytes));
        ClipboardWatch watch;
        QSignalSpy learnt(&watch, &ClipboardWatch::learnt);
        watch.ask();
        QVERIFY(learnt.wait(5000));
        QCOMPARE(watch.holds(), ClipboardWatch::Holds::Pastable);
    }

    // In the editor's window: Ctrl+V on the table gives up within the bound and says why.
    void aPasteSaysTheHolderDoesNotAnswer() {
        Holder holder;
        QVERIFY(holder.silent());
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        QElapsedTimer waited;
        waited.start();
        editor.part<TableCommands>()->pasteAction->trigger(); // Ctrl+V, the menu's 貼り付け
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(editor.mainWindow->findChild<StatusBar *>()->text(StatusBar::Hint),
                 kClipboardNoAnswer);
        QCOMPARE(editor.layouts->mainDocument().isModified(), false);
    }

    // The real editor with a holder that does not answer: its first input is taken within a
    // second of its window showing, its menu opens at once, and no pause reaches 2 s.
    void theEditorNeverWaitsForTheHolder_data() { aHolderThatDoesNotAnswerIsGivenUp_data(); }
    void theEditorNeverWaitsForTheHolder() {
        QFETCH(bool, listsItsForms);
        Holder holder;
        QVERIFY(listsItsForms ? holder.listingOnly() : holder.silent());
        EditorProcess editor;
        QVERIFY(editor.start());
        const QString window = editor.window;
        const auto title = [&] { return runCommand("xdotool", {"getwindowname", window}); };
        // Within the time it takes, these steps: their effect on the title, the time it took.
        const auto within = [&](const QStringList &steps, bool starred) {
            QElapsedTimer taken;
            taken.start();
            runCommand("xdotool", steps);
            while (title().contains(u'*') != starred && taken.elapsed() < 30000)
                QTest::qWait(10);
            return taken.elapsed();
        };
        const QPoint cell = layoutCell(0, 0);
        const qint64 first = within({"mousemove", "--window", window, QString::number(cell.x()),
                                     QString::number(cell.y()), "click", "1", "key", "Delete"},
                                    true);
        QVERIFY2(first < 1000, qPrintable(QStringLiteral("first input after %1 ms").arg(first)));
        // The menu, then Escape and Ctrl+Z: the table's step taken back.
        const qint64 menu =
            within({"click", "3", "sleep", "0.2", "key", "Escape", "key", "ctrl+z"}, false);
        QVERIFY2(menu < 2000, qPrintable(QStringLiteral("menu and undo: %1 ms").arg(menu)));
        // A paste that gives up, then Delete.
        const qint64 paste = within({"key", "ctrl+v", "key", "Delete"}, true);
        QVERIFY2(paste < 2500, qPrintable(QStringLiteral("paste and Delete: %1 ms").arg(paste)));
        qInfo("first input %lld ms, menu and undo %lld ms, paste and Delete %lld ms", first, menu,
              paste);
        editor.kill();
    }
};

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--hold-listing-only") == 0)
        return holdListingOnly();
    QApplication app(argc, argv);
    EndToEndClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_clipboard.moc"
