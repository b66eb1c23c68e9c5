/*
 * Connects the key overview with the key panel, the edited table and the layout grid. The overview
 * exists only after build(); until then changes to the folder or table are dropped, which is
 * harmless because build() reads the current state itself. Afterwards table changes flow in
 * through followTable(), and clicks flow out to the panel and grid.
 */
#include "keypads_page.h"

#include "grid_widget.h"
#include "guarded_connect.h"
#include "key_file_panel.h"
#include "keypad_overview.h"
#include "layout_area.h"
#include "layout_document.h"

#include <QCheckBox>
#include <QTimer>
#include <QVBoxLayout>

namespace padwright {

KeypadsPage::KeypadsPage(QWidget *page, KeyFilePanel &keyFiles, const LayoutDocument &table,
                         LayoutArea &layoutArea, QObject *parent)
    : QObject(parent), page_(page), keyFiles_(keyFiles), table_(table), layoutArea_(layoutArea) {
    connect(&table_, &LayoutDocument::changed, this, [this](LayoutDocument::ChangeKinds kinds) {
        if (kinds & (LayoutDocument::LayoutChanged | LayoutDocument::ModifiedChanged |
                     LayoutDocument::FileChanged))
            followTable();
    });
}

void KeypadsPage::build() {
    if (overview_)
        return;
    overview_ = new KeypadOverview(page_);
    overview_->setObjectName(QStringLiteral("keypadOverview"));
    overview_->setDataFolder(keyFiles_.dataFolder(), keyFiles_.virtualStore());
    overview_->setEditedTable(table_.fileName(), table_.isModified() ? &table_.layout() : nullptr);
    // Set before markersToggled is connected, so the starting state cannot come back as a call to
    // setProblemMarkers().
    overview_->markProblemCellsBox->setChecked(layoutArea_.markers().isOn());
    auto *fill = new QVBoxLayout(page_);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(overview_);
    overview_->show();
    onSignal(overview_, &KeypadOverview::keyClicked, this,
             [this](int index) { keyFiles_.selectKey(index); });
    onSignal(overview_, &KeypadOverview::keyDoubleClicked, this, [this](int index) {
        // readKeyFile() takes no key, so the selection has to come first.
        keyFiles_.selectKey(index);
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

void KeypadsPage::followTable() {
    // The overview is tested first so that the flag is not set without a timer to clear it. Of
    // three changes in one event, the first posts the update and the other two return here.
    if (!overview_ || std::exchange(followPending_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so a change made during it can post another.
        followPending_ = false;
        guarded([this] {
            overview_->setEditedTable(table_.fileName(),
                                      table_.isModified() ? &table_.layout() : nullptr);
        });
    });
}

} // namespace padwright
