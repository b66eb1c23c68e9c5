#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace padwright {

class KeyFilePanel;
class LayoutDocument;
class KeypadOverview;
class LayoutArea;

// The "一覧" page: its overview is made when the page first comes to the front and then follows
// the data folder and the table in the grid (its key drawn as the grid holds it while it has
// changes not written). Clicking a key picture selects that key in the key panel, a double click
// also reads it; the page's box turns the layout grid's problem markers on and off.
class KeypadsPage : public QObject {
    Q_OBJECT

public:
    KeypadsPage(QWidget *page, KeyFilePanel &keyFiles, const LayoutDocument &table,
                LayoutArea &layoutArea, QObject *parent = nullptr);

    void build();
    // The data folder changed, or the key files in it; `redraw` draws the pictures again.
    void followDataFolder(bool redraw);
    KeypadOverview *overview() const { return overview_; }

private:
    void followTable(); // soon: many changes of one event are drawn once

    QWidget *page_;
    KeyFilePanel &keyFiles_;
    const LayoutDocument &table_;
    bool followPending_ = false;
    LayoutArea &layoutArea_;
    KeypadOverview *overview_ = nullptr;
};

} // namespace padwright
