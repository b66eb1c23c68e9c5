/*
 * Fills a page with pictures of the keys on first demand and passes their clicks on to the key
 * panel, the key file panel and the layout area's markers. Until build() has run,
 * followDataFolder() does nothing; build() itself takes the folder current at that time.
 */
#include "keypads_page.h"

#include "grid_widget.h"
#include "guarded_connect.h"
#include "key_file_panel.h"
#include "keypad_overview.h"
#include "layout_area.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace padwright {

KeypadsPage::KeypadsPage(QWidget *page, KeyFilePanel &keyFiles, GridWidget *keyPanel,
                         LayoutArea &layoutArea, QObject *parent)
    : QObject(parent), page_(page), keyFiles_(keyFiles), keyPanel_(keyPanel),
      layoutArea_(layoutArea) {}

void KeypadsPage::build() {
    if (overview_)
        return;
    overview_ = new KeypadOverview(page_);
    overview_->setObjectName(QStringLiteral("keypadOverview"));
    overview_->setDataFolder(keyFiles_.dataFolder(), keyFiles_.virtualStore());
    // Set before markersToggled is connected below, so taking over the present state does not
    // switch the markers again.
    overview_->markProblemCellsBox->setChecked(layoutArea_.markers().isOn());
    auto *fill = new QVBoxLayout(page_);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(overview_);
    overview_->show();
    onSignal(overview_, &KeypadOverview::keyClicked, this, [this](int index) { selectKey(index); });
    onSignal(overview_, &KeypadOverview::keyDoubleClicked, this, [this](int index) {
        // Selected first, since readKeyFile() is not told which key to read.
        selectKey(index);
        keyFiles_.readKeyFile();
    });
    onSignal(overview_, &KeypadOverview::markersToggled, this,
             [this](bool on) { layoutArea_.setProblemMarkers(on); });
}

void KeypadsPage::followDataFolder(bool redraw) {
    if (!overview_)
        return;
    overview_->setDataFolder(keyFiles_.dataFolder(), keyFiles_.virtualStore());
    if (redraw)
        overview_->refreshWhenShown();
}

// Keys lie three to a row from the top left: index 7 is column 1, row 2.
void KeypadsPage::selectKey(int index) {
    keyPanel_->select(index % 3, index / 3, index % 3, index / 3);
    keyPanel_->viewport()->update();
}

} // namespace padwright
