// The window at the screen's scale, as the desktop sets it: Windows' display scale (LogPixels
// under Wine), QT_SCALE_FACTOR elsewhere. The whole window scales: its size, every page's
// controls inside their pages and their texts inside them, every tab in sight, the grid's keys
// as large as the host's keys appear (62 pixels times the scale), no seam between them.
#include "grid_widget.h"
#include "support/editor.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

// The scale this run's screen has.
double expectedScale() {
#ifdef Q_OS_WIN
    const QSettings desktop(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop"),
                            QSettings::NativeFormat);
    return desktop.value(QStringLiteral("LogPixels"), 96).toInt() / 96.0;
#else
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
               ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
               : 1.0;
#endif
}

// What is wrong with the controls shown on a page: one outside the control it lies in, a text
// wider than its control.
QStringList pageFaults(QWidget *page) {
    QStringList faults;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->parentWidget())
            continue;
        // What a scroll area holds may be larger than its view: it scrolls.
        const QWidget *parent = widget->parentWidget();
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
            area && area->viewport() == parent)
            continue;
        const QString name =
            widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
        if (!widget->parentWidget()->rect().contains(widget->geometry()))
            faults << name + QStringLiteral(" outside its parent");
        QString text;
        if (const auto *label = qobject_cast<QLabel *>(widget); label && !label->wordWrap())
            text = label->text();
        else if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text().remove(u'&');
        if (text.isEmpty() || text.contains(u'<'))
            continue;
        const QFontMetrics metrics(widget->font());
        for (const QString &line : text.split(u'\n'))
            if (metrics.horizontalAdvance(line) > widget->width())
                faults << name + QStringLiteral(" cuts \"") + line + u'"';
    }
    return faults;
}

// Where the grid's lines of its first row are, in device pixels of its picture: the starts of
// the runs of line colour along a row through the middle of the first row's cells.
QList<int> columnLines(const QImage &picture, int y, QRgb line) {
    QList<int> starts;
    bool inLine = false;
    for (int x = 0; x < picture.width(); ++x) {
        const bool here = picture.pixel(x, y) == line;
        if (here && !inLine)
            starts << x;
        inLine = here;
    }
    return starts;
}

} // namespace

class ScalesTest : public QObject {
    Q_OBJECT

private slots:
    void theWholeWindowScales() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        const double scale = expectedScale();
        MainWindow *window = editor.mainWindow.get();
        QVERIFY2(std::abs(window->devicePixelRatioF() - scale) < 0.01,
                 qPrintable(QStringLiteral("scale %1, expected %2")
                                .arg(window->devicePixelRatioF())
                                .arg(scale)));
        // Layout pixels stay layout pixels: the window's own size is the design's.
        QCOMPARE(window->size(), QSize(875, 626));

        auto *pages = editor.find<QTabWidget>("toolPages");
        QTabBar *bar = pages->tabBar();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString tab = pages->tabText(i);
            // Every tab in sight, no scroll arrows.
            for (int t = 0; t < bar->count(); ++t)
                QVERIFY2(bar->rect().contains(bar->tabRect(t)),
                         qPrintable(tab + QStringLiteral(": tab ") + bar->tabText(t) +
                                    QStringLiteral(" is out of sight")));
            for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
                QVERIFY2(!arrow->isVisible(), qPrintable(tab + QStringLiteral(": scroll arrows")));
            const QStringList faults = pageFaults(pages->widget(i));
            QVERIFY2(faults.isEmpty(), qPrintable(tab + QStringLiteral(": ") + faults.join(", ")));
        }
    }

    // The start-up keypad's keys are 61 layout pixels and a line: 62 times the scale on the
    // screen, from one line to the next, every one alike.
    void keysAreAsLargeAsTheHostsAppear() {
        QTemporaryDir dir;
        Editor editor(dir.path());
        editor.start();
        const double scale = expectedScale();
        auto *grid = editor.find<GridWidget>("layoutGrid");
        const QImage picture = grid->viewport()->grab().toImage();
        QVERIFY2(std::abs(picture.devicePixelRatio() - scale) < 0.01,
                 qPrintable(QString::number(picture.devicePixelRatio())));
        const QRect second = grid->visualCellRect(1, 1);
        const int y = int(std::lround(second.center().y() * scale));
        // The line colour: the pixel just left of the second column's first cell.
        const QRgb line = picture.pixel(int(std::floor((second.left() - 0.5) * scale)), y);
        QList<int> starts = columnLines(picture, y, line);
        QVERIFY2(starts.size() >= 4, qPrintable(QString::number(starts.size())));
        const double pitch = 62 * scale;
        for (qsizetype i = 1; i + 1 < starts.size() && i < 4; ++i) {
            const int between = starts[i + 1] - starts[i];
            QVERIFY2(std::abs(between - pitch) <= 1.0,
                     qPrintable(QStringLiteral("lines %1 apart, keys %2").arg(between).arg(pitch)));
        }
        // No seam: inside a key, between its lines, nothing of the line colour.
        for (int x = starts[1] + int(std::ceil(scale)) + 1; x < starts[2] - 1; ++x)
            QVERIFY2(picture.pixel(x, y) != line, qPrintable(QStringLiteral("seam at %1").arg(x)));
    }
};

int main(int argc, char **argv) {
    padwright::setUpScaling(); // as the program does, before its application
    QApplication app(argc, argv);
    ScalesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_scales.moc"
