// The 一覧 page and the problem markers, through the main window.
#include "cell_painter.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "hints.h"
#include "key_file_panel.h"
#include "keypad_overview.h"
#include "keypads_page.h"
#include "layout_area.h"
#include "layout_text.h"
#include "status_bar.h"
#include "support/editor.h"
#include "support/modal.h"
#include "support/pointer.h"
#include "support/question.h"
#include "system_colors.h"
#include "text_file.h"
#include "tool_panel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace padwright;

namespace {

// A small keypad with one text too wide for its cell (1,1) and one yellow on white (2,1).
const QStringList kFaultyKeypad = {QStringLiteral("縦,1,260,9"), QStringLiteral("横,2,260,9"),
                                   QStringLiteral("ABCDEFGHIJKLMNOP,ok"), QStringLiteral("文字色"),
                                   QStringLiteral("2,1,&H00FFFF")};
const QStringList kCleanKeypad = {QStringLiteral("縦,1,390,12"), QStringLiteral("横,2,520,12"),
                                  QStringLiteral("a,b")};

struct Session {
    QTemporaryDir dir;
    Editor editor{dir.path()};
    QString folder;

    Session() {
        folder = editor.paths().defaultDataFolder;
        QDir().mkpath(folder);
        saveTextFile(folder + "keyStr1.txt", kCleanKeypad);
        saveTextFile(folder + "keyNum.txt", kFaultyKeypad);
        editor.start();
        editor.mainWindow->move(0, 0); // real pointer positions for hovering
    }
    KeypadOverview &overview() {
        if (!editor.part<KeypadsPage>()->overview())
            editor.visitPages();
        return *editor.part<KeypadsPage>()->overview();
    }
    KeypadThumbnail *thumbnail(int index) { return overview().thumbnails[size_t(index)]; }
    void showOverview() {
        editor.find<QTabWidget>("toolPages")->setCurrentWidget(editor.find<QWidget>("keypadsPage"));
        QVERIFY(overview().isVisible());
        settle();
    }
    // The keys are drawn in the background: until they all are shown.
    void settle() { QTRY_VERIFY(!overview().isLoading()); }
    void clickThumbnail(int index) {
        QTest::mouseClick(thumbnail(index), Qt::LeftButton, {}, QPoint(20, 40));
    }
    void doubleClickThumbnail(int index) {
        QTest::mouseDClick(thumbnail(index), Qt::LeftButton, {}, QPoint(20, 40));
        // The double click leaves the button down in QTest's own account: let it go.
        QTest::mouseRelease(thumbnail(index), Qt::LeftButton, {}, QPoint(20, 40));
    }
    QStringList written() {
        QStringList lines;
        const Layout &main = editor.layouts->mainDocument().layout();
        writeLayout(main.grid, main.props, main.attrs, lines);
        return lines;
    }
    GridWidget *grid() { return editor.find<GridWidget>("layoutGrid"); }
};

} // namespace

class KeypadOverviewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    void thumbnailsOfTheDataFolder() {
        Session s;
        s.showOverview();
        const KeypadPicture &clean = s.thumbnail(0)->picture();
        QVERIFY(clean.present && clean.readable);
        QCOMPARE(clean.findings, 0);
        QVERIFY(!clean.thumbnail.isNull());
        QVERIFY(clean.thumbnail.width() <= KeypadThumbnail::kPictureBox.width());
        QVERIFY(clean.thumbnail.height() <= KeypadThumbnail::kPictureBox.height());
        QCOMPARE(s.thumbnail(10)->picture().findings, 2); // keyNum.txt
        QVERIFY(!s.thumbnail(2)->picture().present);
        QVERIFY(s.thumbnail(2)->picture().thumbnail.isNull());
    }

    // The keys are drawn on worker threads while the GUI thread builds the 設定 page for the
    // first time, measuring its fonts: nothing the two share may be written meanwhile (the
    // thread sanitizer's build runs this).
    void picturesFillWhileTheSettingsPageIsBuilt() {
        Session s;
        for (int i = 1; i <= 9; ++i)
            saveTextFile(keyFileName(s.folder, i - 1), i % 2 ? kCleanKeypad : kFaultyKeypad);
        auto *pages = s.editor.find<QTabWidget>("toolPages");
        pages->setCurrentWidget(s.editor.find<QWidget>("keypadsPage"));
        KeypadOverview *overview = s.editor.part<KeypadsPage>()->overview();
        QVERIFY(overview && overview->isLoading());
        pages->setCurrentWidget(s.editor.find<QWidget>("設定"));
        QVERIFY(s.editor.find<QWidget>("dataFolderEdit")->isVisible());
        QTRY_VERIFY(!overview->isLoading());
        QCOMPARE(overview->thumbnails[1]->picture().findings, 2);
    }

    // A file's encoding: one with a mark is named; UTF-8 without one, which code page 932
    // garbles, is a finding, and the status bar says what it means.
    void encodingsAreShown() {
        Session s;
        saveTextFile(s.folder + "keyStr2.txt", kCleanKeypad + QStringList{"文字色"},
                     TextEncoding::Utf8);
        QFile unmarked(s.folder + "keyStr3.txt");
        QVERIFY(unmarked.open(QIODevice::WriteOnly));
        unmarked.write("x,1,390,12\r\ny,2,520,12\r\n会,計\r\n");
        unmarked.close();
        s.showOverview();
        const KeypadPicture &marked = s.thumbnail(1)->picture();
        QCOMPARE(marked.encoding, QStringLiteral("UTF-8"));
        QCOMPARE(marked.findings, 0);
        const KeypadPicture &garbled = s.thumbnail(2)->picture();
        QVERIFY(garbled.readable && garbled.looksLikeUnmarkedUtf8);
        QCOMPARE(garbled.findings, 1);
        QVERIFY2(
            hintOf(s.thumbnail(2)).contains(QStringLiteral("バイトオーダーマークのない UTF-8")),
            qPrintable(hintOf(s.thumbnail(2))));
        QCOMPARE(s.thumbnail(0)->picture().encoding, QString());
        QVERIFY(!s.thumbnail(0)->picture().looksLikeUnmarkedUtf8);
    }

    // A file cut short is drawn as it reads, counted as a finding, and its hint says why.
    void aFileCutShortIsAFinding() {
        Session s;
        QFile cut(s.folder + "keyStr4.txt");
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write("x,1,390,12\r\ny,2,520,12\r\na,b");
        cut.close();
        s.showOverview();
        const KeypadPicture &picture = s.thumbnail(3)->picture();
        QVERIFY(picture.readable);
        QCOMPARE(picture.findings, 1);
        QVERIFY2(
            hintOf(s.thumbnail(3)).contains(QStringLiteral("最後の行が改行で終わっていません")),
            qPrintable(hintOf(s.thumbnail(3))));
    }

    // Refreshes one after the other while large files are read: the pictures each one made
    // outdated are not made, so eight take little more than one, not eight times as long.
    void outdatedPicturesAreNotMade() {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        QStringList lines = {QStringLiteral("縦,20,600,30"), QStringLiteral("横,20,600,30")};
        for (int r = 0; r < 20; ++r)
            lines << QStringList(20, QString(2600, u'鍵')).join(u',');
        for (int i = 0; i < kKeyCount; ++i)
            saveTextFile(keyFileName(folder, i), lines); // 2 MiB each: the large files' way
        KeypadOverview overview;
        overview.setDataFolder(folder, {});
        QSignalSpy ready(&overview, &KeypadOverview::picturesReady);
        const auto refreshed = [&](int times) {
            QElapsedTimer took;
            took.start();
            for (int refresh = 0; refresh < times; ++refresh) {
                for (int i = 0; i < kKeyCount; ++i) { // every file changed since its picture
                    QFile file(keyFileName(folder, i));
                    file.open(QIODevice::ReadWrite);
                    file.setFileTime(QDateTime::currentDateTime().addSecs(-100 * refresh - times),
                                     QFileDevice::FileModificationTime);
                }
                overview.refresh();
            }
            ready.clear();
            if (!ready.wait(120000))
                return qint64(-1);
            return took.elapsed();
        };
        const qint64 once = refreshed(1);
        const qint64 eight = refreshed(8);
        QVERIFY(once > 0 && eight > 0);
        qInfo("one refresh %lld ms, eight %lld ms", once, eight);
        QVERIFY2(eight < 3 * once,
                 qPrintable(QStringLiteral("one refresh %1 ms, eight %2 ms").arg(once).arg(eight)));
        for (KeypadThumbnail *thumbnail : overview.thumbnails)
            QVERIFY(thumbnail->picture().readable);
    }

    // A write, another data folder and the page coming to the front all draw the keys again.
    void thumbnailsRefresh() {
        Session s;
        s.showOverview();
        s.clickThumbnail(2); // selects key "3" on the key panel
        QCOMPARE(s.editor.find<GridWidget>("keyPanel")->model().col(), 2);
        QCOMPARE(s.editor.find<GridWidget>("keyPanel")->model().row(), 0);
        QTest::mouseClick(s.editor.find<QPushButton>("writeKeyButton"), Qt::LeftButton);
        QVERIFY(QFile::exists(s.folder + "keyStr3.txt"));
        s.settle();
        QVERIFY(s.thumbnail(2)->picture().present);
        QVERIFY(!s.thumbnail(2)->picture().thumbnail.isNull());

        // Changed behind the editor's back: seen when the page comes to the front again.
        saveTextFile(s.folder + "keyStr1.txt", kFaultyKeypad);
        QCOMPARE(s.thumbnail(0)->picture().findings, 0);
        s.editor.find<QTabWidget>("toolPages")->setCurrentIndex(0);
        s.showOverview();
        QCOMPARE(s.thumbnail(0)->picture().findings, 2);

        const QString other = s.dir.path() + "/other";
        QDir().mkpath(other);
        saveTextFile(other + "/keyStr5.txt", kCleanKeypad);
        whenModal([other](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(other);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        s.editor.part<KeyFilePanel>()->chooseDataFolder();
        s.settle();
        QVERIFY(s.thumbnail(4)->picture().present);
        QVERIFY(!s.thumbnail(0)->picture().present);
    }

    // The folder changes while the keys of the first are still being read: every key shown, at
    // every moment, is the new folder's (or still empty), and each comes as it is ready.
    void anotherFolderWhilePicturesLoad() {
        Session s;
        s.showOverview();
        KeypadOverview &overview = s.overview();
        const QString first = s.dir.path() + "/first/";
        const QString second = s.dir.path() + "/second/";
        QStringList big{QStringLiteral("縦,100,260,9"), QStringLiteral("横,100,260,9")};
        big += QStringList(100, QStringLiteral("x,").repeated(99) + u'x');
        for (const QString &folder : {first, second}) {
            QDir().mkpath(folder);
            for (int i = 0; i < kKeyCount; ++i)
                saveTextFile(keyFileName(folder, i), folder == first ? big : kCleanKeypad);
        }
        overview.setDataFolder(first, {});
        overview.refresh();
        QVERIFY(overview.isLoading());
        overview.setDataFolder(second, {});
        overview.refresh();
        QSignalSpy ready(&overview, &KeypadOverview::picturesReady);
        const auto allOfTheSecond = [&] {
            for (KeypadThumbnail *thumbnail : overview.thumbnails)
                if (!thumbnail->picture().file.startsWith(second))
                    return false;
            return true;
        };
        while (overview.isLoading()) {
            QVERIFY(allOfTheSecond());
            QTest::qWait(1);
        }
        QVERIFY(allOfTheSecond());
        QCOMPARE(ready.size(), 1);
        for (KeypadThumbnail *thumbnail : overview.thumbnails)
            QVERIFY(thumbnail->picture().readable && !thumbnail->picture().thumbnail.isNull());

        // Unchanged files are not read again; a changed one is.
        overview.refresh();
        QVERIFY(!overview.isLoading());
        saveTextFile(keyFileName(second, 3), kFaultyKeypad);
        overview.refresh();
        QVERIFY(overview.isLoading());
        QVERIFY(overview.thumbnails[3]->picture().loading);
        QVERIFY(!overview.thumbnails[4]->picture().loading);
        s.settle();
        QCOMPARE(overview.thumbnails[3]->picture().findings, 2);
    }

    // A double click reads the key, asking first about unsaved changes.
    void doubleClickReads() {
        Session s;
        s.showOverview();
        s.editor.change([](Layout &l) { l.grid.setCell(0, 0, QStringLiteral("changed")); });
        const QStringList changed = s.written();
        QString asked;
        answerQuestion("cancel", &asked);
        s.doubleClickThumbnail(10);
        QCOMPARE(asked, QStringLiteral("変更が書き込まれていません。破棄してもいいですか"));
        QCOMPARE(s.written(), changed);
        QCOMPARE(s.editor.find<GridWidget>("keyPanel")->model().col(), 1); // "Num" selected

        answerQuestion("ok");
        s.doubleClickThumbnail(10);
        QCOMPARE(s.editor.layouts->mainDocument().layout().grid.rowText(0),
                 QStringLiteral("ABCDEFGHIJKLMNOP,ok"));
    }

    // Over a keypad the status bar names its problems, cell by cell, and a larger picture shows
    // its texts at their own size beside the page.
    void problemsAndALargerPictureOnHover() {
        Session s;
        // Five columns of 100 pixels, four rows of 40: larger than a thumbnail.
        const QStringList wide{"縦,4,600,20", "横,5,1500,20", "あ,い,う,え,お",
                               "か,,,,",      "き,,,,",       "く,,,,"};
        saveTextFile(s.folder + "keyStr3.txt", wide);
        Layout own;
        readLayout(own.grid, own.props, own.attrs, wide);
        s.showOverview();
        s.overview().thumbnailScroll->ensureWidgetVisible(s.thumbnail(10));
        QVERIFY(movePointer(s.thumbnail(10), QPoint(30, 40)));
        QTRY_COMPARE(
            s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint).section(u'。', 0, 0),
            QStringLiteral("2件: 1列1行 文字がセルからはみ出します、"
                           "2列1行 文字色と背景色の差が小さく読みにくい (1.0:1)"));
        const QLabel *preview = s.overview().preview;
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(preview->pixmap().size(), s.thumbnail(10)->picture().preview.size());
        QVERIFY(preview->geometry().right() < s.overview().mapToGlobal(QPoint(0, 0)).x());

        // A keypad larger than its thumbnail: at its own size, as the host shows it.
        s.overview().thumbnailScroll->ensureWidgetVisible(s.thumbnail(2));
        QVERIFY(movePointer(s.thumbnail(2), QPoint(30, 40)));
        QTRY_COMPARE(preview->pixmap().size(), gridExtent(own.grid));
        QVERIFY(s.thumbnail(2)->picture().thumbnail.width() < gridExtent(own.grid).width() / 4);
        QVERIFY(movePointer(s.editor.find<QCheckBox>("markProblemCellsBox"), QPoint(5, 5)));
        QTRY_VERIFY(!preview->isVisible());
        s.overview().thumbnailScroll->ensureWidgetVisible(s.thumbnail(3));
        QVERIFY(movePointer(s.thumbnail(3), QPoint(30, 40))); // no file: no picture
        QTest::qWait(50);
        QVERIFY(!preview->isVisible());
    }

    // The key of the table in the grid is drawn as the grid holds it while it has changes not
    // written, marked 未保存; written or undone, it is the file's picture again.
    void theGridsUnsavedTableIsShownAndMarked() {
        Session s;
        s.showOverview();
        s.doubleClickThumbnail(10);
        s.showOverview(); // a read shows the table's page
        QCOMPARE(s.thumbnail(10)->picture().findings, 2);
        QVERIFY(!s.thumbnail(10)->picture().unsaved);
        const QImage onDisk = s.thumbnail(10)->picture().thumbnail;

        s.editor.layouts->mainDocument().setCellText(0, 0, QStringLiteral("ok"));
        QTRY_VERIFY(s.thumbnail(10)->picture().unsaved);
        const KeypadPicture &edited = s.thumbnail(10)->picture();
        QCOMPARE(edited.findings, 1);
        QVERIFY(edited.thumbnail != onDisk);
        QVERIFY2(hintOf(s.thumbnail(10)).contains(QStringLiteral("書き込まれていない変更")),
                 qPrintable(hintOf(s.thumbnail(10))));
        QVERIFY(!s.thumbnail(0)->picture().unsaved);
        // The mark is drawn in the name band.
        const QImage band = s.thumbnail(10)->grab().toImage().copy(40, 1, 60, 16);
        bool blue = false;
        for (int y = 0; y < band.height() && !blue; ++y)
            for (int x = 0; x < band.width() && !blue; ++x)
                blue = band.pixelColor(x, y).blue() > 150 && band.pixelColor(x, y).red() < 100;
        QVERIFY(blue);

        s.editor.layouts->mainDocument().undo();
        QTRY_VERIFY(!s.thumbnail(10)->picture().unsaved);
        QCOMPARE(s.thumbnail(10)->picture().thumbnail, onDisk);

        s.editor.layouts->mainDocument().redo();
        QTRY_VERIFY(s.thumbnail(10)->picture().unsaved);
        s.editor.part<KeyFilePanel>()->saveKeyFile();
        QTRY_VERIFY(!s.thumbnail(10)->picture().unsaved);
        s.settle();
        QCOMPARE(s.thumbnail(10)->picture().findings, 1); // read from the file written
    }

    void markersFollowTheLayout() {
        Session s;
        s.showOverview();
        s.doubleClickThumbnail(10); // nothing changed yet: read without a question
        const LayoutArea &area = *s.editor.find<LayoutArea>("layoutArea");
        QVERIFY(!area.markers().isOn());
        auto *box = s.editor.find<QCheckBox>("markProblemCellsBox");
        QCOMPARE(box->text(), QStringLiteral("問題のあるセルに印を付ける"));
        QVERIFY(!box->isChecked());

        const auto markerAt = [&](int col, int row) {
            const QImage image = s.grid()->viewport()->grab().toImage();
            const QRect cell = s.grid()->visualCellRect(col, row);
            return image.pixelColor(cell.right() - 1, cell.top() + 1) ==
                   toQColor(kFindingMarkerColor);
        };
        QVERIFY(!markerAt(0, 0));
        box->click();
        QVERIFY(area.markers().isOn());
        QCOMPARE(area.markers().findings().size(), size_t(2));
        QVERIFY(markerAt(0, 0));
        QVERIFY(markerAt(1, 0));

        // Over a marked cell the status bar says what was found.
        QVERIFY(movePointer(s.grid()->viewport(), s.grid()->visualCellRect(1, 0).center()));
        QTRY_COMPARE(s.editor.find<StatusBar>("statusBar")->text(StatusBar::Hint),
                     QStringLiteral("文字色と背景色の差が小さく読みにくい (1.0:1)"));

        // The yellow text made black: its marker goes once the change is handled.
        s.editor.change([](Layout &l) { l.attrs[1][0].fontColor = 0x000000; });
        QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, {},
                          s.grid()->visualCellRect(1, 0).center());
        QTRY_COMPARE(area.markers().findings().size(), size_t(1));
        QTRY_VERIFY(!markerAt(1, 0));
        QVERIFY(markerAt(0, 0));

        box->click();
        QVERIFY(!markerAt(0, 0));
    }
};

QTEST_MAIN(KeypadOverviewTest)
#include "tst_keypad_overview.moc"
