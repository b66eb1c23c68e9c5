/*
 * Builds the settings page by letting two panels place their controls on it and adding the data
 * folder's label and box itself. The order matters: buildFolderControls() is handed the box, so
 * the box must exist by then, and the tab order is set after that call.
 */
#include "settings_page.h"

#include "fonts.h"
#include "hints.h"
#include "key_file_panel.h"
#include "table_setup_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace padwright {

SettingsPage::SettingsPage(TableSetupPanel &tableSetup, KeyFilePanel &keyFiles, QWidget *parent)
    : QWidget(parent) {
    tableSetup.buildSettingsGroup(this);
    dataFolderLabel = new QLabel(QStringLiteral("データフォルダー名"), this);
    dataFolderLabel->setObjectName(QStringLiteral("dataFolderLabel"));
    dataFolderLabel->setFont(fontOfHeight(QStringLiteral("Tahoma"), 15));
    dataFolderLabel->move(24, 171);
    dataFolderEdit = new QLineEdit(QStringLiteral("dataFolderEdit"), this);
    dataFolderEdit->setObjectName(QStringLiteral("dataFolderEdit"));
    dataFolderEdit->setAccessibleName(dataFolderLabel->text());
    dataFolderEdit->setGeometry(16, 199, 217, 24);
    // Read-only rather than disabled, so the box still takes the focus and its text can be
    // selected and copied.
    dataFolderEdit->setReadOnly(true);
    setHint(dataFolderEdit, QStringLiteral("フォルダ－名の表示、直接編集はできません。"));
    keyFiles.buildFolderControls(this, dataFolderEdit);
    // The keyboard goes as the eye does: the buttons on the label's line, then the folder below.
    QWidget::setTabOrder(keyFiles.defaultFolderButton, dataFolderEdit);
}

} // namespace padwright
