#include "settings_session.h"

#include "cell_text.h"
#include "error.h"
#include "error_box.h"
#include "key_file_panel.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "process_lock.h"
#include "question_box.h"
#include "text_file.h"

#include <QFileInfo>
#include <QMessageBox>

#include <memory>
#include <optional>

namespace padwright {

namespace {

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

bool readsBack(const QStringList &layoutText) {
    auto scratch = std::make_unique<Layout>();
    try {
        readLayout(scratch->grid, scratch->props, scratch->attrs, layoutText);
        return true;
    } catch (const Error &) {
        return false;
    }
}

// A table's lines as the settings file keeps them. A table never read (the start-up read
// stopped before it) would stop the next start too: the built-in table is kept instead.
QStringList tableLinesOrBuiltIn(const Layout &table) {
    QStringList lines;
    writeLayout(table.grid, table.props, table.attrs, lines);
    if (!readsBack(lines))
        lines = defaultLayoutLines();
    return lines;
}

} // namespace

SettingsSession::SettingsSession(const ShellPaths &paths, LayoutDocuments &layouts,
                                 KeyFilePanel &keyFiles, QObject *parent)
    : QObject(parent), customColors(kFirstStartCustomColors), paths_(paths), layouts_(layouts),
      keyFiles_(keyFiles), store_(paths.settingsFile, paths.otherSettingsFile) {}

namespace {

// The memo's text however its lines were cut (by line breaks or by the width that showed it).
QString memoWithoutBreaks(const QStringList &lines) {
    return lines.join(QString());
}

// The character table's lines of a settings file's text (a line feed after every line).
QStringList charTableLinesOf(QString text) {
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

} // namespace

void SettingsSession::restore(QWidget *window) {
    // Said once: from the first close on, the settings are in their new place.
    if (paths_.settingsMoved && !QFileInfo::exists(paths_.settingsFile)) {
        QMessageBox box(QMessageBox::Information, applicationTitle(),
                        QStringLiteral("%1 のあるフォルダーには書き込めないため、設定は %2 に"
                                       "書き込みます。")
                            .arg(paths_.otherSettingsFile, paths_.settingsFile),
                        QMessageBox::Ok, window);
        box.setObjectName(QStringLiteral("SettingsMovedBox"));
        execBox(box);
    }
    if (store_.onlyBackupExists()) {
        QMessageBox box(QMessageBox::Information, applicationTitle(),
                        QStringLiteral("%1 がありません。%2 から設定を読み込みます。")
                            .arg(QFileInfo(store_.file()).fileName(),
                                 QFileInfo(store_.backupFile()).fileName()),
                        QMessageBox::Ok, window);
        box.setObjectName(QStringLiteral("SettingsFromBackupBox"));
        execBox(box);
    }
    if (const QString file = store_.startFile(); !file.isEmpty()) {
        store_.read(file, [this](const SettingsData &data) { apply(data); });
        if (!refusedFolder_.isEmpty())
            showErrorBox(QStringLiteral("設定ファイルのデータフォルダーは使えません。") +
                             refusedFolder_,
                         QStringLiteral("既定のデータフォルダーを使います。"));
    } else {
        keyFiles_.setDataFolder(paths_.defaultDataFolder);
        Layout &table = layouts_.charTable();
        readLayout(table.grid, table.props, table.attrs, defaultLayoutLines());
    }
    makeCellTextsSingleLine(layouts_.charTable().grid);
    auto startedTable = std::make_unique<Layout>();
    copyLayout(layouts_.charTable(), *startedTable);
    started_ = Fields{keyFiles_.dataFolder(), customColors,
                      memoWithoutBreaks(memoText_.split(u'\n')), std::move(startedTable)};

    // The layout the editor starts with: the start-up key file, else the built-in one.
    // A bad line stops the read where it is, and what was read stays (the history starts where
    // the window first shows).
    std::optional<Error> stopped;
    layouts_.mainDocument().edit(QString(), [&](Layout &main) {
        resetCellAttrs(main.attrs);
        try {
            if (QFileInfo::exists(paths_.startupKeyFile))
                readLayout(main.grid, main.props, main.attrs,
                           QStringView(loadText(paths_.startupKeyFile)));
            else
                readLayout(main.grid, main.props, main.attrs, defaultLayoutLines());
        } catch (const Error &error) {
            stopped = error;
        }
    });
    if (stopped)
        throw *stopped;
}

QStringList SettingsSession::charTableLines() {
    // What the file cannot hold (half a character) is not to stop it from being written.
    makeCellTextsWritable(layouts_.charTable().grid);
    return tableLinesOrBuiltIn(layouts_.charTable());
}

void SettingsSession::apply(const SettingsData &data) {
    if (data.folderRead) {
        // A folder no text names is not taken as a look-alike: the default, and a word.
        refusedFolder_ = unusableDataFolderReason(data.dataFolder);
        keyFiles_.setDataFolder(refusedFolder_.isEmpty() ? data.dataFolder
                                                         : paths_.defaultDataFolder);
        emit dataFolderRead();
    }
    if (data.colorsStarted)
        customColors = data.customColors;
    if (data.memoStarted) {
        memoText_ = data.memo.join(u'\n');
        emit memoRead(memoText_);
    }
    if (data.complete) {
        Layout &table = layouts_.charTable();
        readLayout(table.grid, table.props, table.attrs, QStringView(data.charTable));
        // The table's texts become keys' texts, which are one line each.
        makeCellTextsSingleLine(table.grid);
    }
}

void SettingsSession::write(const QStringList &memoLines) {
    QString dataFolder = keyFiles_.dataFolder();
    QStringList colors = customColors;
    QStringList memo = memoLines;
    QStringList charTable = charTableLines();
    // Editors closing at once (a logout) merge one after the other: from the read to the
    // replace, one at a time.
    const ProcessLock merging =
        ProcessLock::waitFolder(QFileInfo(store_.file()).absolutePath(), std::chrono::seconds(5));
    // The file as another editor may have left it: what this one did not change comes from it.
    SettingsData now;
    try {
        if (QFileInfo(store_.file()).isFile())
            readSettingsText(loadText(store_.file()), now);
    } catch (const Error &) {
        now.complete = false; // unreadable: this editor's state is all there is
    }
    if (now.complete) {
        if (dataFolder == started_.dataFolder)
            dataFolder = now.dataFolder;
        if (colors == started_.customColors)
            colors = now.customColors;
        if (memoWithoutBreaks(memo) == started_.memo)
            memo = now.memo;
        if (const QStringList theirs = charTableLinesOf(now.charTable);
            started_.charTable && charTable == tableLinesOrBuiltIn(*started_.charTable) &&
            readsBack(theirs))
            charTable = theirs;
    }
    store_.write(composeSettingsLines(dataFolder, colors, memo, charTable));
}

void SettingsSession::settleWithoutAsking(const std::function<void()> &write) {
    try {
        write();
    } catch (...) {
        // Nothing to do about it now: the next start reads the file as it was.
    }
    settled_ = true;
}

bool SettingsSession::settleAtClose(QWidget *window, const std::function<void()> &write) {
    try {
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
