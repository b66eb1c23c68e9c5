/*
 * Polls the program's visible top-level windows and writes a text listing of their widgets to a
 * file. startIfAsked() creates the reporter only when the environment gives a path. Its timer then
 * calls write(), which compares a fresh listing with the last one written and replaces the file
 * only when they differ. describe() walks the widgets of one window and line() formats each row.
 */
#include "widget_report.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

namespace padwright {

namespace {

QString line(const QString &window, const QString &name, const QString &pages, bool front,
             bool visible, bool hiddenByProgram, QRect rect, bool inside, bool scrolled,
             const QString &text = QString()) {
    QString shown = text;
    // Backslashes are doubled first. Done last, this would also double the ones put in for tabs
    // and line feeds, and a tab would read back as a backslash and a t.
    shown.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\n', QStringLiteral("\\n"));
    // One substitution for all: a text holding "%1" must not be taken for a place.
    const auto number = [](int value) { return QString::number(value); };
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7,%8,%9,%10\t%11\t%12\t%13\n")
        .arg(window, name, pages, number(front), number(visible), number(hiddenByProgram),
             number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()),
             number(inside), number(scrolled), shown);
}

// The text a person reads on a control, if it shows one.
QString textOf(const QWidget *widget) {
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *box = qobject_cast<const QLineEdit *>(widget))
        return box->text();
    return {};
}

void describe(const QWidget *window, QString &out) {
    const QString windowName =
        window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // Buttons without a name go by their caption, as a person finds them.
        QString name = widget->objectName();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
            button && name.isEmpty() && !button->text().isEmpty())
            name = QStringLiteral("button:") + QString(button->text()).remove(u'&');
        // findChildren() also descends into child windows such as dialogs. Their widgets are left
        // to the pass over their own window, so they are not listed twice, and the climb below is
        // sure to reach this window.
        if (name.isEmpty() || widget->window() != window)
            continue;
        QStringList pages;
        bool front = true;
        bool inside = true;
        bool scrolled = false;
        QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // Climbs from the widget to its window. The flags start at their values for a widget with
        // nothing in its way, and once an ancestor changes one it stays changed.
        for (const QWidget *child = widget; child != window; child = child->parentWidget()) {
            const QWidget *parent = child->parentWidget();
            if (const auto *stack = qobject_cast<const QStackedWidget *>(parent)) {
                // The climb meets the innermost page first, so prepending gives the outer one
                // first: page b within page a becomes "a/b".
                pages.prepend(child->objectName());
                front = front && stack->currentWidget() == child;
            }
            // Scrolled content is a child of the viewport, and the viewport is a child of the
            // area, so the area is sought one level above parent. Where there is no such level the
            // cast gives null and the test fails.
            if (const auto *area =
                    qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
                area && area->viewport() == parent)
                scrolled = true;
            const QRect parentRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
            // Both rectangles are in window coordinates. A button 100 pixels wide at x 50 in a
            // parent 120 wide reaches to 150, so it is not inside.
            inside = inside && parentRect.contains(rect);
        }
        // isHidden() is also true for a widget not yet shown; the attribute tells that show or
        // hide was asked for explicitly.
        const bool hiddenByProgram =
            widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QString pageNames = pages.join(u'/');
        out += line(windowName, name, pageNames, front, widget->isVisible(), hiddenByProgram, rect,
                    inside, scrolled, textOf(widget));
        // Tabs are no widgets: each tab of a bar as "tab:" and its caption, where it is drawn.
        if (const auto *bar = qobject_cast<const QTabBar *>(widget))
            for (int i = 0; i < bar->count(); ++i) {
                const QRect tab(bar->mapTo(window, bar->tabRect(i).topLeft()),
                                bar->tabRect(i).size());
                // A tab scrolled out of its bar falls outside the bar's rectangle and so is
                // reported as not inside.
                out += line(windowName, QStringLiteral("tab:") + bar->tabText(i), pageNames, front,
                            widget->isVisible() && bar->isTabVisible(i), false, tab,
                            inside && rect.contains(tab), scrolled);
            }
    }
}

} // namespace

void WidgetReport::startIfAsked(QObject *parent) {
    const QString path = qEnvironmentVariable("PADWRIGHT_WIDGET_REPORT");
    if (!path.isEmpty())
        new WidgetReport(path, parent);
}

WidgetReport::WidgetReport(QString path, QObject *parent)
    : QObject(parent), path_(std::move(path)) {
    // The timer is a child of the reporter and stops with it. A change shows in the file at the
    // next tick, up to about 200 ms later.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &WidgetReport::write);
    timer->start(200);
}

QString WidgetReport::describeShownWindows() {
    QString out;
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            describe(window, out);
    return out;
}

void WidgetReport::write() {
    const QString text = describeShownWindows();
    // written_ starts empty, so no file is written until a window is shown.
    if (text == written_)
        return;
    // QSaveFile puts the new file in place only on commit, so a reader finds a whole list, old or
    // new. written_ is updated only after that succeeds, so a failed write is tried again at the
    // next tick.
    QSaveFile file(path_);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        written_ = text;
}

} // namespace padwright
