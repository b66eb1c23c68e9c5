/*
 * Builds the fixed-width panel by setting up the key grid, the buttons beside it and the tab
 * widget with its empty pages. It connects no signals and fills no page: the public pointers are
 * there for other code to do so. Positions are absolute pixels, so a change to one control's size
 * has to be matched by hand in its neighbours.
 */
#include "tool_panel.h"

#include "anchors.h"
#include "fonts.h"
#include "grid_widget.h"
#include "hints.h"
#include "key_cells.h"
#include "key_files.h"
#include "push_button.h"

#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace padwright {

ToolPanel::ToolPanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolPanel"));
    setFixedWidth(kWidth);

    keyPanel = new GridWidget(this);
    keyPanel->setObjectName(QStringLiteral("keyPanel"));
    keyPanel->setFont(fontOfHeight(QStringLiteral("Tahoma"), 20));
    keyPanel->move(17, 13);
    GridModel &keys = keyPanel->writableModel();
    keys.setColCount(3);
    keys.setRowCount(4);
    keys.setDefaultColWidth(48);
    keys.setDefaultRowHeight(37);
    // The cells take 3 * 48 = 144 by 4 * 37 = 148 pixels, so this size leaves 8 and 9 beyond them;
    // change it together with the counts and cell sizes above.
    keyPanel->resize(152, 157);
    setHint(keyPanel, QStringLiteral("ここでのクリックは選択のみを行います。"));

    writeKeyButton =
        placeButton(this, "writeKeyButton", QStringLiteral("書込保存"), QRect(175, 13, 90, 37),
                    QStringLiteral("keyStr+.txtの+の部分に右の表の文字が入ったファイルに対"
                                   "してデータの書き込みを行います。"));
    readKeyButton =
        placeButton(this, "readKeyButton", QStringLiteral("読み込み"), QRect(175, 53, 90, 37),
                    QStringLiteral("keyStr+.txtの+の部分に右の表の文字が入ったファイルに対"
                                   "してデータの読み込みを行います。"));
    editModeButton =
        placeButton(this, "editModeButton", QStringLiteral("編集モードへ"), QRect(175, 93, 90, 37),
                    QStringLiteral("編集モードでクリック２回で直接文字の変更をします、選択モ"
                                   "ードで複数のセルが選択できます。"));
    closeButton = placeButton(this, "closeButton", QStringLiteral("閉じる(&C)"),
                              QRect(175, 134, 90, 36), QStringLiteral("プログラムを終了します。"));
    closeButton->setIcon(
        closeButton->style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, closeButton));

    // At its design height (the window's 626 pixels less the status bar's 31), so the pages keep
    // their anchors as the window grows.
    resize(kWidth, 626 - 31);
    toolPages = new QTabWidget(this);
    toolPages->setObjectName(QStringLiteral("toolPages"));
    // This leaves 273 - 17 - 249 = 7 pixels on the right and 595 - 176 - 413 = 6 below, distances
    // that make sense only once the panel has the size set above.
    toolPages->setGeometry(17, 176, 249, 413);
    anchorToParent(toolPages, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    const auto page = [this](const char *name, const QString &caption) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromUtf8(name));
        // The tab widget takes ownership of the sheet here, which is why it is made without a
        // parent.
        toolPages->addTab(sheet, caption);
        return sheet;
    };
    // The order of these calls is the order of the tabs and of their indexes.
    cellPage = page("cellPage", QStringLiteral("セル設定"));
    tablePage = page("tablePage", QStringLiteral("表設定"));
    settingsPage = page("設定", QStringLiteral("設定"));
    helpPage = page("helpPage", QStringLiteral("Help"));
    keypadsPage = page("keypadsPage", QStringLiteral("一覧"));
    toolPages->setCurrentIndex(0);
}

} // namespace padwright
