// The layout document on its own: every change one named step, an action stopped by an error
// changes nothing, modified told by the history (with files read and written), and the history kept
// within the history's budget.
#include "error.h"
#include "layout_document.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "support/layout_lines.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace padwright;

namespace {

struct Fixture {
    Fixture() {
        const auto start = std::make_unique<Layout>();
        resetCellAttrs(start->attrs);
        readLayout(start->grid, start->props, start->attrs, defaultLayoutLines());
        document->startFrom(*start);
    }
    const Layout &layout() const { return document->layout(); }
    void setCell(int col, int row, const QString &text) {
        QVERIFY(document->edit(QStringLiteral("cell"),
                               [&](Layout &l) { l.grid.setCell(col, row, text); }));
    }
    QString cell(int col, int row) const { return layout().grid.cell(col, row); }

    std::unique_ptr<LayoutDocument> document = std::make_unique<LayoutDocument>();
};

} // namespace

class LayoutDocumentTest : public QObject {
    Q_OBJECT

private slots:
    // The latest step of a name is taken back only while it is the one just made: once, and
    // not past a later step, nor after it was undone (then the steps to redo stay).
    void takeBackLatestOnlyFromTheTop_data() {
        QTest::addColumn<QStringList>("actions"); // "set:<name>", "undo", "redo"
        QTest::addColumn<bool>("takenBack");
        QTest::addColumn<int>("undoCount");
        QTest::addColumn<int>("redoCount");
        QTest::newRow("just made") << QStringList{"set:A"} << true << 0 << 1;
        QTest::newRow("two of the name") << QStringList{"set:A", "set:A"} << true << 1 << 1;
        QTest::newRow("another after it") << QStringList{"set:A", "set:B"} << false << 2 << 0;
        QTest::newRow("undone") << QStringList{"set:A", "set:A", "undo"} << false << 1 << 1;
        QTest::newRow("undone and redone")
            << QStringList{"set:A", "undo", "redo"} << true << 0 << 1;
        QTest::newRow("none of the name") << QStringList{"set:B"} << false << 1 << 0;
        QTest::newRow("nothing done") << QStringList{} << false << 0 << 0;
    }
    void takeBackLatestOnlyFromTheTop() {
        QFETCH(QStringList, actions);
        QFETCH(bool, takenBack);
        QFETCH(int, undoCount);
        QFETCH(int, redoCount);
        Fixture f;
        int n = 0;
        for (const QString &action : actions) {
            if (action == u"undo") {
                f.document->undo();
            } else if (action == u"redo") {
                f.document->redo();
            } else {
                QVERIFY(f.document->edit(
                    action.mid(4), [&](Layout &l) { l.grid.setCell(0, 0, QString::number(++n)); }));
            }
        }
        const QString before = f.cell(0, 0);
        QCOMPARE(f.document->takeBackLatest(QStringLiteral("A")), takenBack);
        QCOMPARE(f.document->undoCount(), undoCount);
        QCOMPARE(f.document->redoCount(), redoCount);
        QCOMPARE(f.cell(0, 0) != before, takenBack);
        // Asked again: nothing more.
        QVERIFY(!f.document->takeBackLatest(QStringLiteral("A")));
        QCOMPARE(f.document->undoCount(), undoCount);
    }

    // A change made in parts (a drag's moves) is one step named as it began, made when it ends;
    // an undo before the end ends it first, so the undo takes back the whole of it.
    void aChangeInPartsIsOneStep() {
        Fixture f;
        for (const char *part : {"a", "ab", "abc"})
            f.document->changeInParts(QStringLiteral("サイズの変更"),
                                      [&](Layout &l) { l.grid.setCell(0, 0, part); });
        QCOMPARE(f.document->undoCount(), 0);
        QVERIFY(f.document->endChangeInParts());
        QCOMPARE(f.document->undoCount(), 1);
        QCOMPARE(f.document->stepName(0), QStringLiteral("サイズの変更"));
        QVERIFY(!f.document->endChangeInParts()); // ended: nothing more
        f.document->undo();
        QCOMPARE(f.cell(0, 0), QStringLiteral("7"));

        f.document->changeInParts(QStringLiteral("サイズの変更"),
                                  [&](Layout &l) { l.grid.setCell(1, 0, QStringLiteral("x")); });
        f.document->undo(); // mid-way: the parts so far are the step it takes back
        QCOMPARE(f.cell(1, 0), QStringLiteral("8"));
        QCOMPARE(f.document->redoCount(), 1);
        QCOMPARE(f.document->stepName(0), QStringLiteral("サイズの変更"));
        QVERIFY(!f.document->endChangeInParts());
    }

    void anEditIsOneNamedStep() {
        Fixture f;
        QSignalSpy changed(f.document.get(), &LayoutDocument::changed);
        QVERIFY(f.document->edit(QStringLiteral("表設定"), [&](Layout &l) {
            l.grid.setCell(0, 0, QStringLiteral("a"));
            l.attrs[1][1].bold = true;
            l.props.fontSize = 30;
        }));
        QCOMPARE(f.document->undoCount(), 1);
        QCOMPARE(f.document->stepName(0), QStringLiteral("表設定"));
        QCOMPARE(f.document->undoText(), QStringLiteral("表設定"));
        QCOMPARE(f.document->redoText(), QString());
        QCOMPARE(changed.size(), 1);
        const auto kinds = changed[0][0].value<LayoutDocument::ChangeKinds>();
        QVERIFY(kinds & LayoutDocument::ContentChanged);
        QVERIFY(kinds & LayoutDocument::TableChanged);
        // Nothing changed: no step, nothing to tell.
        QVERIFY(!f.document->edit(QStringLiteral("none"), [](Layout &) {}));
        QCOMPARE(f.document->undoCount(), 1);
        QCOMPARE(changed.size(), 1);
        // Undone, it is the step a redo brings back, and the one telling says so.
        f.document->undo();
        QCOMPARE(changed.size(), 2);
        const auto undone = changed[1][0].value<LayoutDocument::ChangeKinds>();
        QVERIFY(undone.testFlags(LayoutDocument::ContentChanged | LayoutDocument::HistoryMoved |
                                 LayoutDocument::StepsChanged));
        QCOMPARE(f.document->undoText(), QString());
        QCOMPARE(f.document->redoText(), QStringLiteral("表設定"));
    }

    // An action stopped by an error leaves the layout as it was and the history too: the next
    // undo takes back the step before it, and what was undone can still be redone.
    void anEditStoppedByAnErrorChangesNothing() {
        Fixture f;
        f.setCell(0, 0, QStringLiteral("first"));
        f.setCell(0, 0, QStringLiteral("second"));
        f.document->undo();
        const QStringList before = writtenLines(f.layout());
        QVERIFY_THROWS_EXCEPTION(Error, f.document->edit(QStringLiteral("half"), [&](Layout &l) {
            l.grid.setCell(1, 1, QStringLiteral("half"));
            l.grid.setColCount(9);
            l.attrs[2][2].backColor = 0x00FF00;
            l.props.colCount = 9;
            throw Error(QStringLiteral("bad box"));
        }));
        QCOMPARE(writtenLines(f.layout()), before);
        QCOMPARE(f.document->undoCount(), 1);
        QCOMPARE(f.document->redoCount(), 1);
        f.document->redo();
        QCOMPARE(f.cell(0, 0), QStringLiteral("second"));
        f.document->undo();
        f.document->undo();
        QCOMPARE(f.cell(0, 0), QStringLiteral("7"));
    }

    // Whoever is told of an undo or redo finds the document already where it moved to.
    void movesAreToldOnceTheHistoryStands() {
        Fixture f;
        f.setCell(0, 0, QStringLiteral("x"));
        QList<std::pair<int, bool>> seen;
        connect(f.document.get(), &LayoutDocument::changed, this, [&] {
            seen.append({f.document->undoCount(), f.document->isModified()});
        });
        f.document->undo();
        f.document->redo();
        QCOMPARE(seen, (QList<std::pair<int, bool>>{{0, false}, {1, true}}));
    }

    // Modified is the history's business, with files: clean where a read or write of the file the
    // layout now names left it.
    void modifiedFollowsTheHistoryAndTheFile() {
        Fixture f;
        QTemporaryDir dir;
        const QString one = dir.filePath(QStringLiteral("keyStr1.txt"));
        const QString three = dir.filePath(QStringLiteral("keyStr3.txt"));
        int modifiedTold = 0;
        QStringList namesTold;
        connect(f.document.get(), &LayoutDocument::changed, this,
                [&](LayoutDocument::ChangeKinds kinds) {
                    modifiedTold += kinds.testFlag(LayoutDocument::ModifiedChanged) ? 1 : 0;
                    if (kinds & LayoutDocument::FileChanged)
                        namesTold.append(QFileInfo(f.document->fileName()).fileName());
                });
        QVERIFY(!f.document->isModified());
        f.setCell(0, 0, QStringLiteral("a"));
        QVERIFY(f.document->isModified());
        f.document->undo(); // back where it started
        QVERIFY(!f.document->isModified());
        f.document->redo();
        QCOMPARE(modifiedTold, 3);

        f.document->write(one, TextEncoding::CodePage932);
        QVERIFY(!f.document->isModified());
        QCOMPARE(f.document->fileName(), QFileInfo(one).absoluteFilePath());
        f.document->undo(); // the file holds "a": what was before it is not saved
        QVERIFY(f.document->isModified());
        f.document->redo();
        QVERIFY(!f.document->isModified());

        // A read from a clean state: undoing it names the file before it, clean again.
        QStringList lines = defaultLayoutLines();
        lines[2] = QStringLiteral("three,8,9,×,");
        saveTextFile(three, lines);
        f.document->read(three, loadText(three));
        QCOMPARE(f.cell(0, 0), QStringLiteral("three"));
        QVERIFY(f.document->fileWasRead());
        QVERIFY(!f.document->isModified());
        f.document->undo();
        QCOMPARE(f.document->fileName(), QFileInfo(one).absoluteFilePath());
        QCOMPARE(f.cell(0, 0), QStringLiteral("a"));
        QVERIFY(!f.document->isModified());
        f.document->redo();
        QCOMPARE(f.document->fileName(), QFileInfo(three).absoluteFilePath());
        QVERIFY(!f.document->isModified());
        // Each new name told once: the write, the read, its undo and its redo.
        QCOMPARE(namesTold,
                 (QStringList{"keyStr1.txt", "keyStr3.txt", "keyStr1.txt", "keyStr3.txt"}));

        // Writing the file again makes its older clean state stale.
        f.setCell(0, 0, QStringLiteral("b"));
        f.document->write(three, TextEncoding::CodePage932);
        QCOMPARE(namesTold.size(), 4); // the same file: nothing to tell
        f.document->undo();
        QVERIFY(f.document->isModified());
        // A new step drops the undone one, and any state clean there.
        f.setCell(0, 0, QStringLiteral("c"));
        QCOMPARE(f.document->redoCount(), 0);
        QVERIFY(f.document->isModified());
    }

    // Each operation is told once, with all it changed, whatever steps it is made of; what
    // changed nothing is not told.
    void eachOperationIsToldOnce() {
        using D = LayoutDocument;
        Fixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keyStr4.txt"));
        QStringList lines = defaultLayoutLines();
        lines[2] = QStringLiteral("four,8,9,×,");
        saveTextFile(path, lines);
        QList<D::ChangeKinds> told;
        QList<LayoutHistory::Region> cells;
        connect(f.document.get(), &D::changed, this, [&](D::ChangeKinds kinds) {
            told.append(kinds);
            cells.append(f.document->changedCells());
        });
        const auto last = [&] { return told.isEmpty() ? D::ChangeKinds() : told.last(); };

        f.document->read(path, loadText(path)); // an edit, a new file, a clean point
        QCOMPARE(told.size(), 1);
        QCOMPARE(last(), D::ContentChanged | D::StepsChanged | D::FileChanged);

        f.document->select({1, 1, 2, 2});
        QCOMPARE(told.size(), 2);
        QCOMPARE(last(), D::ChangeKinds(D::SelectionChanged));
        f.document->select({1, 1, 2, 2});
        QCOMPARE(told.size(), 2);

        // A drag's part, then an edit that ends it: the edit tells the drag's step with its own.
        f.document->changeInParts(QStringLiteral("サイズの変更"),
                                  [](Layout &l) { l.grid.setColWidth(0, 90); });
        QCOMPARE(told.size(), 3);
        QVERIFY(last().testFlag(D::PartChanged));
        f.setCell(2, 2, QStringLiteral("z"));
        QCOMPARE(told.size(), 4);
        QVERIFY(!last().testFlag(D::PartChanged));
        QVERIFY(last().testFlags(D::ContentChanged | D::StepsChanged | D::ModifiedChanged));
        QVERIFY(cells.last().whole);
        QCOMPARE(f.document->undoCount(), 3);

        // The write names no other file (it was read there) and leaves the layout clean.
        f.document->write(path, TextEncoding::CodePage932);
        QCOMPARE(told.size(), 5);
        QCOMPARE(last(), D::ChangeKinds(D::ModifiedChanged));
        // A change stopped by an error is told as taken back: the cells may have moved meanwhile.
        QVERIFY_THROWS_EXCEPTION(Error, f.document->edit(QStringLiteral("half"), [](Layout &l) {
            l.grid.setCell(0, 0, QStringLiteral("half"));
            throw Error(QStringLiteral("bad box"));
        }));
        QCOMPARE(told.size(), 6);
        QVERIFY(last().testFlag(D::ContentChanged));
        QCOMPARE(f.cell(0, 0), QStringLiteral("four"));
    }

    // A bad read names the file and the line, and changes nothing: no step either.
    void aBadReadChangesNothing() {
        Fixture f;
        f.setCell(0, 0, QStringLiteral("kept"));
        const QStringList before = writtenLines(f.layout());
        QStringList lines = defaultLayoutLines();
        lines[1] = QStringLiteral("\u884c,x");
        try {
            f.document->read(QStringLiteral("/k/keyStr2.txt"), lines.join(u'\n'));
            QFAIL("read");
        } catch (const Error &error) {
            QVERIFY(error.line() > 0);
            const QString where =
                QStringLiteral("keyStr2.txt の %1 行目を読めません。\n").arg(error.line());
            QVERIFY2(error.message().startsWith(where), qPrintable(error.message()));
        }
        QCOMPARE(writtenLines(f.layout()), before);
        QCOMPARE(f.document->undoCount(), 1);
        QCOMPARE(f.document->fileName(), QString());
    }

    // The history lets its oldest steps go past its limit, clean points with them: what is left
    // undoes in order, down to the oldest kept, and no further.
    void theHistoryKeepsWithinItsLimit() {
        Fixture f;
        f.document->setStepLimit(LayoutHistory::kMinSteps);
        const int made = LayoutHistory::kMinSteps + 30;
        for (int i = 1; i <= made; ++i) {
            f.setCell(0, 0, QString::number(i));
            if (i == 30)
                f.document->setClean(); // as a write would, where the oldest kept step starts
        }
        QCOMPARE(f.document->undoCount(), LayoutHistory::kMinSteps);
        QCOMPARE(f.document->stepCount(), LayoutHistory::kMinSteps);
        while (f.document->canUndo())
            f.document->undo();
        QCOMPARE(f.cell(0, 0), QString::number(made - LayoutHistory::kMinSteps));
        // Where the file was written is still known after the oldest steps went.
        QVERIFY(!f.document->isModified());
        for (int i = 0; i < 10; ++i)
            f.document->redo();
        QCOMPARE(f.cell(0, 0), QString::number(made - LayoutHistory::kMinSteps + 10));
        QVERIFY(f.document->isModified());
        // The state it started in went with the oldest steps: never clean again by undoing.
        Fixture g;
        g.document->setStepLimit(LayoutHistory::kMinSteps);
        for (int i = 1; i <= made; ++i)
            g.setCell(0, 0, QString::number(i));
        while (g.document->canUndo())
            g.document->undo();
        QVERIFY(g.document->isModified());
    }
};

QTEST_GUILESS_MAIN(LayoutDocumentTest)
#include "tst_layout_document.moc"
