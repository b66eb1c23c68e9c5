// The real executable on a desktop with a window manager (openbox, started here on the X server
// of xvfb-run): the character picker's size on its first showing, the window's icon, Qt's own
// dialogs in Japanese, and no Qt settings file left in the user's configuration.
#include "support/x_session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

namespace {

// The window with this exact title once it shows (10 s at most); empty if none.
QString waitForWindow(const QString &title) {
    return waitForWindowNamed("^" + QRegularExpression::escape(title) + "$");
}

// A window's client size as the X server has it.
QString clientSize(const QString &window) {
    const QString geometry = runCommand("xdotool", {"getwindowgeometry", window});
    return QRegularExpression(QStringLiteral("Geometry: (\\d+x\\d+)")).match(geometry).captured(1);
}

// The client size once it has stayed the same for a second (10 s at most): the window manager
// frames and places a new window in steps, later on a loaded machine.
QString settledClientSize(const QString &window) {
    QString size = clientSize(window);
    int steady = 0;
    for (int i = 0; i < 100 && steady < 10; ++i) {
        QTest::qWait(100);
        const QString now = clientSize(window);
        steady = now == size ? steady + 1 : 0;
        size = now;
    }
    return size;
}

// A window's _NET_WM_ICON as the X server has it: width, height and pixels, for each size.
QList<quint32> iconProperty(const QString &window) {
    const QString text = runCommand("xprop", {"-id", window, "-notype", "32c", "_NET_WM_ICON"});
    QList<quint32> values;
    const qsizetype equals = text.indexOf(u'=');
    if (!text.startsWith(QStringLiteral("_NET_WM_ICON")) || equals < 0)
        return values;
    for (const QString &value : text.mid(equals + 1).split(u',')) {
        bool ok = false;
        values << value.trimmed().toUInt(&ok);
        if (!ok)
            return {};
    }
    return values;
}

// A key that closes the dialog titled title, once it has closed; false if it stayed.
bool closeWithKey(const QString &window, const QString &title, const QString &key) {
    runCommand("xdotool", {"windowactivate", "--sync", window});
    runCommand("xdotool", {"key", key});
    return waitForWindowGone("^" + QRegularExpression::escape(title) + "$");
}

// Client points of the main window, in the editor's one face.
const QPoint kLayoutCell(40, 40);        // the layout grid's first cell
const QPoint kCellTab(649, 188);         // "セル設定"
const QPoint kSettingsTab(751, 188);     // "設定"
const QPoint kChooseFolder(775, 381);    // "選択" of the data folder
const QPoint kChooseFontColor(685, 301); // "選択" of the font colour

} // namespace

class EndToEndDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (xvfb-run)");
        QVERIFY2(!QStandardPaths::findExecutable("openbox").isEmpty(), "needs openbox");
    }

    // The window manager frames the picker after its first size was set: the first showing
    // must be as large as every later one.
    void pickerHasItsSizeOnTheFirstShowing() {
        WindowManager manager;
        EditorProcess editor;
        QVERIFY(editor.start());
        QStringList sizes;
        for (int showing = 0; showing < 2; ++showing) {
            runCommand("xdotool",
                       {"mousemove", "--window", editor.window, QString::number(kLayoutCell.x()),
                        QString::number(kLayoutCell.y())});
            runCommand("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
            const QString picker = waitForWindow(QStringLiteral("文字選択"));
            QVERIFY2(!picker.isEmpty(), "no picker");
            sizes << settledClientSize(picker);
            QVERIFY(closeWithKey(picker, QStringLiteral("文字選択"), "Escape"));
        }
        QVERIFY(!sizes[0].isEmpty());
        QCOMPARE(sizes[0], sizes[1]);
        QVERIFY(editor.close());
    }

    // The window's icon, given once its first picture is out, carries the five sizes, each the
    // drawing the desktop entry's icon files hold.
    void theWindowCarriesTheProgramIcon() {
        WindowManager manager;
        EditorProcess editor;
        QVERIFY(editor.start());
        QList<quint32> data;
        QTRY_VERIFY_WITH_TIMEOUT((data = iconProperty(editor.window)).size() > 2, 10000);
        QList<int> sides;
        QHash<int, QImage> images;
        for (qsizetype at = 0; at + 2 <= data.size();) {
            const int width = int(data[at]), height = int(data[at + 1]);
            at += 2;
            QVERIFY(width == height && width > 0 && at + width * height <= data.size());
            QImage image(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixel(x, y, data[at++]);
            sides << width;
            images.insert(width, image);
        }
        QCOMPARE(sides, QList<int>({16, 32, 48, 64, 128}));
        for (const int side : {48, 128}) {
            const QImage file(QStringLiteral(PW_BUILD_DIR "/shell/padwright-%1.png").arg(side));
            QCOMPARE(images.value(side), file.convertToFormat(QImage::Format_ARGB32));
        }
        QVERIFY(editor.close());
    }

    // The desktop's scale (Xft.dpi, what a desktop's display scale setting writes into the X
    // server's resources): the whole window follows it, 875 x 626 layout pixels at 150 % and
    // 200 %.
    void theDesktopsScaleIsFollowed_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("size");
        QTest::newRow("144 (150 %)") << 144 << "1313x939";
        QTest::newRow("192 (200 %)") << 192 << "1750x1252";
    }
    void theDesktopsScaleIsFollowed() {
        QFETCH(int, dpi);
        QFETCH(QString, size);
        WindowManager manager; // a client that keeps the server's resources while it runs
        runCommand("sh",
                   {"-c", QStringLiteral("printf 'Xft.dpi: %1\\n' | xrdb -nocpp -merge").arg(dpi)});
        const auto resources = qScopeGuard([] { runCommand("xrdb", {"-nocpp", "-remove"}); });
        QVERIFY(runCommand("xrdb", {"-query"}).contains(QString::number(dpi)));
        EditorProcess editor;
        QVERIFY(editor.start());
        // Within a pixel: the window manager rounds the frame's half pixels its own way.
        const QStringList shown = settledClientSize(editor.window).split(u'x');
        const QStringList expected = size.split(u'x');
        QCOMPARE(shown.size(), 2);
        for (int i = 0; i < 2; ++i)
            QVERIFY2(std::abs(shown[i].toInt() - expected[i].toInt()) <= 1,
                     qPrintable(shown.join(u'x') + QStringLiteral(", expected ") + size));
        // The close button where the scale puts it.
        clickAt(editor.window, (QPointF(kCloseButton) * (dpi / 96.0)).toPoint());
        QVERIFY(editor.endedWell());
    }

    // Qt's folder and colour dialogs speak Japanese under C.UTF-8 and leave no QtProject.conf.
    void qtDialogsInJapaneseAndNoQtSettings() {
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
        WindowManager manager;
        EditorProcess editor;
        QVERIFY(editor.start());

        clickAt(editor.window, kSettingsTab);
        clickAt(editor.window, kChooseFolder);
        const QString folderDialog = waitForWindow(QStringLiteral("ディレクトリの検索"));
        QVERIFY2(!folderDialog.isEmpty(), "no folder dialog titled ディレクトリの検索");
        QVERIFY(closeWithKey(folderDialog, QStringLiteral("ディレクトリの検索"),
                             "Return")); // choose the folder it shows
        clickAt(editor.window, kCellTab);
        clickAt(editor.window, kChooseFontColor);
        const QString colourDialog = waitForWindow(QStringLiteral("色を選択"));
        QVERIFY2(!colourDialog.isEmpty(), "no colour dialog titled 色を選択");
        QVERIFY(closeWithKey(colourDialog, QStringLiteral("色を選択"), "Escape"));
        QVERIFY(editor.close());
        QStringList qtFiles;
        QDirIterator files(editor.dir.path(), {"QtProject*"}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            qtFiles << files.next();
        QCOMPARE(qtFiles, QStringList());
    }
};

QTEST_GUILESS_MAIN(EndToEndDesktopTest)
#include "tst_e2e_desktop.moc"
