/*
 * Carries the data folder, custom colours, memo and character table between the settings file and
 * the running program. At start, restore has the store read a file and hand the result to apply,
 * or sets defaults when there is none. Later, write gathers the same four parts again, and
 * settleAtClose runs a write supplied by its caller and records whether the window may close.
 */
#include "settings_session.h"

#include "cell_text.h"
#include "error.h"
#include "error_box.h"
#include "key_file_panel.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "question_box.h"

#include <QFileInfo>
#include <QMessageBox>

#include <memory>

namespace padwright {

namespace {

// Stands until apply replaces the whole list.
const QStringList kFirstStartCustomColors = {
    QStringLiteral("ColorA=FF9999"), QStringLiteral("ColorB=663399"),
    QStringLiteral("ColorC=CCFFFF"), QStringLiteral("ColorD=FFFFCC"),
    QStringLiteral("ColorE=660066"), QStringLiteral("ColorF=8080FF"),
    QStringLiteral("ColorG=CA5F53"), QStringLiteral("ColorH=FFCCCC"),
    QStringLiteral("ColorI=800000"), QStringLiteral("ColorJ=FF00FF"),
    QStringLiteral("ColorK=00FFFF"), QStringLiteral("ColorL=FFFF00"),
    QStringLiteral("ColorM=800080"), QStringLiteral("ColorN=000080"),
    QStringLiteral("ColorO=808000"), QStringLiteral("ColorP=FF0000"),
};

// Parses into a throwaway Layout, so a failed read leaves the live table untouched; exceptions
// other than Error pass through.
bool readsBack(const QStringList &layoutText) {
    auto scratch = std::make_unique<Layout>();
    try {
        readLayout(scratch->grid, scratch->props, scratch->attrs, layoutText);
        return true;
    } catch (const Error &) {
        return false;
    }
}

} // namespace

SettingsSession::SettingsSession(const ShellPaths &paths, LayoutModels &models,
                                 KeyFilePanel &keyFiles, QObject *parent)
    : QObject(parent), customColors(kFirstStartCustomColors), paths_(paths), models_(models),
      keyFiles_(keyFiles), store_(paths.settingsFile) {}

void SettingsSession::restore(QWidget *window) {
    if (store_.onlyBackupExists()) {
        QMessageBox box(QMessageBox::Information, applicationTitle(),
                        QStringLiteral("%1 がありません。%2 から設定を読み込みます。")
                            .arg(QFileInfo(store_.file()).fileName(),
                                 QFileInfo(store_.backupFile()).fileName()),
                        QMessageBox::Ok, window);
        box.setObjectName(QStringLiteral("SettingsFromBackupBox"));
        box.exec();
    }
    if (const QString file = store_.startFile(); !file.isEmpty()) {
        store_.read(file, [this](const SettingsData &data) { apply(data); });
    } else {
        // Neither dataFolderRead nor memoRead is emitted here, and customColors keeps the list set
        // at construction.
        keyFiles_.setDataFolder(paths_.defaultDataFolder);
        Layout &table = models_.charTable;
        readLayout(table.grid, table.props, table.attrs, defaultLayoutLines());
    }
}

// The flags tell how far reading got. If the file announces 5 colours but ends after 3,
// colorsStarted is set and those 3 replace the list, while the memo and table stay as they were.
void SettingsSession::apply(const SettingsData &data) {
    if (data.folderRead) {
        keyFiles_.setDataFolder(data.dataFolder);
        emit dataFolderRead();
    }
    if (data.colorsStarted)
        customColors = data.customColors;
    if (data.memoStarted) {
        memoText_ = data.memo.join(u'\n');
        emit memoRead(memoText_);
    }
    // Unlike the colours and memo, the table is never taken cut short.
    if (data.complete) {
        Layout &table = models_.charTable;
        readLayout(table.grid, table.props, table.attrs, QStringView(data.charTable));
        // The table's texts become keys' texts, which are one line each.
        makeCellTextsSingleLine(table.grid);
    }
}

void SettingsSession::write(const QStringList &memoLines) {
    QStringList charTable;
    Layout &table = models_.charTable;
    // This changes the live table too; composeSettingsLines throws on any line holding a break.
    makeCellTextsSingleLine(table.grid);
    writeLayout(table.grid, table.props, table.attrs, charTable);
    // A table never read (the start-up read stopped before it) would stop the next start too:
    // the built-in table is kept instead.
    if (!readsBack(charTable))
        charTable = defaultLayoutLines();
    // The lines are composed before the store is called, so a refused line throws with nothing
    // written.
    store_.write(composeSettingsLines(keyFiles_.dataFolder(), customColors, memoLines, charTable));
}

bool SettingsSession::settleAtClose(QWidget *window, const std::function<void()> &write) {
    try {
        // The parameter hides the member of the same name, so this runs the caller's function.
        write();
        settled_ = true;
        return true;
    } catch (...) {
        reportEscapedError();
    }
    // The memo and the character table exist nowhere else: the window stays open, so the user
    // can make room and close again, unless they choose to lose them.
    settled_ = askOkCancel(
        window, "CloseWithoutSettingsQuestion",
        QStringLiteral("設定ファイルを書き込めませんでした。メモと文字表の変更は失われます。"
                       "書き込まずに終了しますか"),
        QStringLiteral("書き込まずに終了"));
    return settled_;
}

} // namespace padwright
