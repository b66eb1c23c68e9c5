#pragma once

#include <QObject>
#include <QString>

namespace padwright {

// What a person sees of the program's windows, written for the end-to-end tests: with
// PADWRIGHT_WIDGET_REPORT naming a file, every named widget of every shown window is listed
// there, a line each (a button without a name as "button:" and its caption, a tab as "tab:"
// and its caption), and the list is rewritten whenever it changes. A line:
//   window<TAB>name<TAB>pages<TAB>front<TAB>visible<TAB>hiddenByProgram<TAB>x,y,w,h<TAB>inside<TAB>scrolled<TAB>text
// pages: the tab pages (widgets of a stacked widget) holding it, outermost first, joined by '/';
// front: each of those pages is its stack's current one; hiddenByProgram: hidden on purpose
// (never shown widgets are not); x,y,w,h: in its window; inside: wholly within every ancestor
// up to its window; scrolled: inside a scroll area's viewport, where it may lie out of view;
// text: what a label, button or text box shows (\\, tab and line feed escaped with \\).
class WidgetReport : public QObject {
    Q_OBJECT

public:
    // Starts the report when the environment asks for it; otherwise does nothing.
    static void startIfAsked(QObject *parent);

    static QString describeShownWindows();

private:
    WidgetReport(QString path, QObject *parent);
    void write();

    QString path_;
    QString written_;
};

} // namespace padwright
