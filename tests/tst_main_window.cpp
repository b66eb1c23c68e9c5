// The main window's frame: hover help in the status bar and the background scale.
#include "background_scale.h"
#include "grid_widget.h"
#include "program_icon.h"
#include "status_bar.h"
#include "support/editor.h"
#include "support/pointer.h"
#include "system_colors.h"

#include <QCursor>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace padwright;

namespace {

const QString kGridHint =
    QStringLiteral("マウスの形が変わった場所でマウスダウン移動で表の拡大縮小が出来ます、"
                   "一行文字の変更は該当行に移動後右側に抜けて下さい。");

// Runs of pixels along a row that differ from the background: one per vertical line.
int linesAcross(const QImage &image, int y, QRgb background) {
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool line = image.pixel(x, y) != background;
        runs += line && !inRun;
        inRun = line;
    }
    return runs;
}

QImage scale(int width, int height, QPoint grid = QPoint(0, 0)) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter canvas(&image);
    paintBackgroundScale(canvas, image.size(), grid, QColor(0xF0, 0xF0, 0xF0));
    return image;
}

// The scale as raster operations draw it, one line after another: what the scale must look like.
QImage xorScale(QSize area, QPoint grid, QColor background, QImage::Format format) {
    QImage image(area, format);
    QPainter canvas(&image);
    canvas.fillRect(image.rect(), background);
    canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    const auto pen = [](int i) {
        return QColor(i % 5 == 0 ? qRgb(0, 0xFF, 0xFF) : qRgb(0xAA, 0xFF, 0xFF));
    };
    for (int i = 0; i <= area.width() / 10; ++i) {
        const int width = i % 10 == 0 ? 2 : 1;
        canvas.fillRect(
            QRect(grid.x() + 10 * i - (width - 1), grid.y(), width, area.height() - grid.y()),
            pen(i));
    }
    for (int j = 0; j <= area.height() / 10; ++j) {
        const int width = j % 10 == 0 ? 2 : 1;
        canvas.fillRect(
            QRect(grid.x(), grid.y() + 10 * j - (width - 1), area.width() - grid.x(), width),
            pen(j));
    }
    return image;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installPaletteSystemColors(); }

    void hoverHelpFollowsThePointer() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        editor.mainWindow->move(0, 0); // on the test screen, which is smaller than the window
        auto *bar = editor.find<StatusBar>("statusBar");
        const auto hover = [&](QWidget *widget, QPoint at) {
            // Through the window, as the desktop delivers it (a disabled control gets no events).
            if (!movePointer(editor.mainWindow.get(), widget->mapTo(editor.mainWindow.get(), at)))
                return QStringLiteral("(the pointer's move never came)");
            QTest::qWait(30); // the application handles the move, then looks again
            return bar->text(StatusBar::Hint);
        };

        auto *grid = editor.find<GridWidget>("layoutGrid");
        QCOMPARE(hover(grid, QPoint(20, 20)), kGridHint);
        // Over the scale, which has no hint of its own, the scroll area's.
        auto *scale = editor.find<QWidget>("backgroundScale");
        QCOMPARE(hover(scale, QPoint(500, 500)),
                 QStringLiteral("表中でダブルクリックで文字選択が出ます。"));
        // A disabled control's hint shows like any other.
        auto *write = editor.find<QPushButton>("writeKeyButton");
        write->setEnabled(false);
        QVERIFY(hover(write, QPoint(2, 10)).startsWith(QStringLiteral("keyStr+.txtの+の部分")));
        // A control without a hint inside controls without one: nothing.
        auto *pages = editor.find<QWidget>("toolPages");
        QCOMPARE(hover(pages, QPoint(100, 300)), QString());
        // The memo's page and the memo itself.
        editor.find<QTabWidget>("toolPages")->setCurrentIndex(3);
        editor.find<QTabWidget>("helpPages")->setCurrentIndex(1);
        QCOMPARE(hover(editor.find<QWidget>("memo"), QPoint(30, 30)),
                 QStringLiteral("メモに使えます、好きに使って下さい。"));
        // Panel 0 stays empty.
        QCOMPARE(bar->text(StatusBar::Spare), QString());
    }

    void helpPageTexts() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        auto *pages = editor.find<QTabWidget>("helpPages");
        QCOMPARE(pages->count(), 4);
        QCOMPARE(pages->tabText(0), QStringLiteral("概説"));
        QCOMPARE(pages->tabText(1), QStringLiteral("メモ"));
        QCOMPARE(pages->tabText(2), QStringLiteral("履歴"));
        QCOMPARE(pages->tabText(3), QStringLiteral("操作"));
        // Every key the editor answers to is listed.
        const QString operations = editor.find<QTextEdit>("operationsText")->toPlainText();
        for (const char *keys :
             {"Ctrl+C", "Ctrl+X", "Ctrl+V",          "Ctrl+Shift+V", "Ctrl+A",      "Delete",
              "Ctrl++", "Ctrl+-", "Shift+Space",     "Ctrl+Space",   "F2",          "Tab",
              "Esc",    "Ctrl+Z", "Ctrl+Y",          "Ctrl+S",       "Ctrl+PageUp", "UTF-8",
              "一覧",   "取消",   "書き込んで閉じる"})
            QVERIFY2(operations.contains(QString::fromUtf8(keys)), keys);
        const QStringList overview =
            editor.find<QTextEdit>("overviewText")->toPlainText().split(u'\n');
        QCOMPARE(overview.size(), 9);
        QCOMPARE(overview[6], editor.paths().defaultDataFolder);
        QCOMPARE(overview[3], QString());
        const QStringList history =
            editor.find<QTextEdit>("historyText")->toPlainText().split(u'\n');
        QCOMPARE(history.size(), 12);
        QCOMPARE(history[3], QStringLiteral("    　   表ダブルクリックで文字メニュー"));
        QVERIFY(editor.find<QTextEdit>("historyText")->isReadOnly());
        QVERIFY(!editor.find<QTextEdit>("overviewText")->isReadOnly());
        auto *main = editor.find<QTabWidget>("toolPages");
        QCOMPARE(main->count(), 5);
        QCOMPARE(main->tabText(0), QStringLiteral("セル設定"));
        QCOMPARE(main->tabText(3), QStringLiteral("Help"));
        QCOMPARE(main->tabText(4), QStringLiteral("一覧"));
    }

    void closeButtonClosesTheWindow() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        auto *close = editor.find<QPushButton>("closeButton");
        QCOMPARE(close->text(), QStringLiteral("閉じる(&C)"));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!editor.mainWindow->isVisible());
    }

    void scaleLineCounts_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("95 pixels") << 95 << 10;
        QTest::newRow("100 pixels") << 100 << 11;
    }
    void scaleLineCounts() {
        QFETCH(int, width);
        QFETCH(int, lines);
        const QImage image = scale(width, 40);
        const QRgb background = qRgb(0xF0, 0xF0, 0xF0);
        QCOMPARE(linesAcross(image, 5, background), lines);
        if (width == 100) {
            // The last line, index 10, is aqua and 2 pixels wide: only its left pixel is inside.
            const QRgb aquaOnBackground =
                qRgb(~(0x00 ^ 0xF0) & 0xFF, ~(0xFF ^ 0xF0) & 0xFF, ~(0xFF ^ 0xF0) & 0xFF);
            QCOMPARE(image.pixel(99, 5), aquaOnBackground);
            QCOMPARE(image.pixel(98, 5), background);
        }
    }

    void scaleColoursAndWidths() {
        const QImage image = scale(120, 120, QPoint(3, 3));
        const QRgb background = qRgb(0xF0, 0xF0, 0xF0);
        const auto notXor = [](QRgb pen, QRgb under) {
            return qRgb(~(qRed(pen) ^ qRed(under)) & 0xFF, ~(qGreen(pen) ^ qGreen(under)) & 0xFF,
                        ~(qBlue(pen) ^ qBlue(under)) & 0xFF);
        };
        const QRgb paleAqua = qRgb(0xAA, 0xFF, 0xFF);
        const QRgb aqua = qRgb(0x00, 0xFF, 0xFF);
        const int y = 8;                                            // between horizontal lines
        QCOMPARE(image.pixel(13, y), notXor(paleAqua, background)); // index 1: pale, 1 pixel
        QCOMPARE(image.pixel(12, y), background);
        QCOMPARE(image.pixel(53, y), notXor(aqua, background)); // index 5: aqua, 1 pixel
        QCOMPARE(image.pixel(52, y), background);
        QCOMPARE(image.pixel(103, y), notXor(aqua, background)); // index 10: aqua, 2 pixels
        QCOMPARE(image.pixel(102, y), notXor(aqua, background));
        // Above and left of the grid's corner nothing is drawn.
        QCOMPARE(image.pixel(13, 1), background);
        QCOMPARE(image.pixel(1, 13), background);
        // Two lines of the same colour cross: the background comes back.
        QCOMPARE(image.pixel(53, 53), background);
        QCOMPARE(image.pixel(13, 13), background);
        // Different colours crossing do not cancel.
        QVERIFY(image.pixel(53, 13) != background);
    }

    // Painted with plain fills, the scale is pixel for pixel what the raster operations draw,
    // wherever the grid lies and whichever part of the area is exposed.
    void scaleMatchesRasterOperations_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QPoint>("grid");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QRect>("exposed");
        const QRect all(0, 0, 10000, 10000);
        QTest::newRow("start-up") << QSize(600, 593) << QPoint(3, 3) << QColor(0xF0, 0xF0, 0xF0)
                                  << all;
        QTest::newRow("grid at the corner")
            << QSize(95, 40) << QPoint(0, 0) << QColor(Qt::white) << all;
        QTest::newRow("grid above and left")
            << QSize(333, 257) << QPoint(-7, -13) << QColor(0x12, 0x34, 0x56) << all;
        QTest::newRow("grid right of the area")
            << QSize(200, 150) << QPoint(230, 20) << QColor(Qt::black) << all;
        QTest::newRow("grid below the area")
            << QSize(200, 150) << QPoint(20, 170) << QColor(0xFF, 0xFF, 0xAA) << all;
        QTest::newRow("exposed part") << QSize(640, 480) << QPoint(3, 3) << QColor(0xF0, 0xF0, 0xF0)
                                      << QRect(97, 1, 203, 311);
        QTest::newRow("exposed across the grid's corner")
            << QSize(300, 300) << QPoint(55, 61) << QColor(0x80, 0x80, 0x00)
            << QRect(40, 50, 30, 30);
    }
    void scaleMatchesRasterOperations() {
        QFETCH(QSize, area);
        QFETCH(QPoint, grid);
        QFETCH(QColor, background);
        QFETCH(QRect, exposed);
        for (const QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            const QImage expected = xorScale(area, grid, background, format);
            QImage image(area, format);
            image.fill(Qt::magenta); // outside the exposed part nothing is painted
            {
                QPainter canvas(&image);
                paintBackgroundScale(canvas, area, grid, background, exposed);
            }
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x) {
                    const QRgb want =
                        exposed.contains(x, y) ? expected.pixel(x, y) : QColor(Qt::magenta).rgb();
                    if (image.pixel(x, y) != want)
                        QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3, not %4")
                                             .arg(x)
                                             .arg(y)
                                             .arg(image.pixel(x, y), 8, 16)
                                             .arg(want, 8, 16)));
                }
        }
    }

    // The window's icon offers the five sizes the desktop picks from, each the drawing itself.
    void programIconSizes() {
        const QIcon icon = programIcon();
        QCOMPARE(icon.availableSizes(),
                 QList<QSize>({{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
        for (const int side : {16, 48, 128})
            QCOMPARE(icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32),
                     programIconImage(side).convertToFormat(QImage::Format_ARGB32));
    }

    void scaleLiesAroundTheGrid() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        auto *scaleBox = editor.find<BackgroundScale>("backgroundScale");
        auto *grid = editor.find<GridWidget>("layoutGrid");
        const QImage image = scaleBox->grab().toImage();
        // The first vertical line runs down the grid's left edge and on below the grid.
        const QPoint below(grid->x() - 1, grid->geometry().bottom() + 5);
        const QRgb face = toQColor(kButtonFace).rgb();
        QVERIFY(image.pixel(below) != face);
        QCOMPARE(image.pixel(below + QPoint(-1, 0)), face);
        QCOMPARE(scaleBox->size(), editor.find<QWidget>("layoutScrollClient")->size());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
