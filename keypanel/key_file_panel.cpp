#include "key_file_panel.h"

#include "error.h"
#include "error_box.h"
#include "file_system.h"
#include "folder_chooser.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "hints.h"
#include "key_cells.h"
#include "key_files.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "process_lock.h"
#include "push_button.h"
#include "question_box.h"
#include "text_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace padwright {

namespace {

bool isFile(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

KeyFilePanel::KeyFilePanel(LayoutDocuments &layouts, const Controls &controls,
                           QString defaultDataFolder, QObject *parent)
    : QObject(parent), layouts_(layouts), controls_(controls),
      defaultDataFolder_(std::move(defaultDataFolder)) {
    // A screen reader hears whether each key has its file (the panel's green).
    controls_.keyPanel->setAccessibleName(QStringLiteral("キー"));
    controls_.keyPanel->setCellDescriber([this](int col, int row) {
        const int index = row * 3 + col;
        if (index >= int(marks_.size()))
            return QString();
        return marks_[size_t(index)] ? QStringLiteral("ファイルあり")
                                     : QStringLiteral("ファイルなし");
    });
    folderChooser = new FolderChooser(controls_.layoutGrid->window());
    folderChooser->setObjectName(QStringLiteral("folderChooser"));

    onClick(controls_.readKeyButton, &KeyFilePanel::readKeyFile);
    onClick(controls_.writeKeyButton, &KeyFilePanel::writeKeyFile);
    // A click or a key on the key panel chooses a key again after none was shown.
    connect(controls_.keyPanel, &GridWidget::clicked, this, &KeyFilePanel::showKeyChosen);
    // The key panel names the keys, and marks those that have a file.
    GridWidget *keys = controls_.keyPanel;
    for (int i = 0; i < kKeyCount; ++i)
        keys->writableModel().setCell(i % 3, i / 3, keyNames[static_cast<size_t>(i)]);
    keys->setDrawCellHandler(
        [this, keys](QPainter &canvas, int col, int row, QRect rect, CellState state) {
            drawKeyOrPaletteCell(canvas, *keys, col, row, rect, state, marks_);
        });
}

void KeyFilePanel::onClick(QPushButton *button, void (KeyFilePanel::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { guarded([&] { (this->*handler)(); }); });
}

void KeyFilePanel::buildFolderControls(QWidget *settingsPage, QLineEdit *dataFolderEdit) {
    chooseFolderButton = placeButton(settingsPage, "chooseFolderButton", QStringLiteral("選択"),
                                     QRect(134, 168, 41, 25),
                                     QStringLiteral("データの格納してあるフォルダ－名の選択"));
    defaultFolderButton = placeButton(settingsPage, "defaultFolderButton", QStringLiteral("既定"),
                                      QRect(185, 168, 41, 25),
                                      QStringLiteral("Orbisantの標準の登録フォルダーの指定"));
    onClick(chooseFolderButton, &KeyFilePanel::chooseDataFolder);
    onClick(defaultFolderButton, &KeyFilePanel::useDefaultDataFolder);
    dataFolderEdit_ = dataFolderEdit;
    dataFolderHint_ = hintOf(dataFolderEdit);
    showDataFolder();
}

void KeyFilePanel::setDataFolder(const QString &folder) {
    // A data folder names a folder: key file names are appended to it.
    dataFolder_ = folder.isEmpty() ? folder : asDataFolder(folder);
    showDataFolder();
}

void KeyFilePanel::setVirtualStore(const VirtualStore &store) {
    store_ = store;
    showDataFolder();
}

void KeyFilePanel::showDataFolder() {
    if (!dataFolderEdit_)
        return;
    dataFolderEdit_->setText(dataFolder_);
    // The box shows the folder the user chose; where the host's files really are, it says.
    const QString redirected = redirectedDataFolder(dataFolder_, store_);
    setHint(dataFolderEdit_,
            redirected.isEmpty()
                ? dataFolderHint_
                : dataFolderHint_ +
                      QStringLiteral("ホストのキーファイルは Windows により %1 に移されているため、"
                                     "そちらを読み書きします。")
                          .arg(redirected));
}

int KeyFilePanel::selectedKey() const {
    const GridModel &keys = controls_.keyPanel->model();
    return keyIndex(keys.col(), keys.row());
}

QString KeyFilePanel::selectedKeyFile() const {
    return keyFileName(dataFolder(), selectedKey());
}

bool KeyFilePanel::selectKeyOf(const QString &file) {
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (int i = 0; !file.isEmpty() && i < kKeyCount; ++i) {
        if (QFileInfo(keyFileToRead(dataFolder(), i, store_)).absoluteFilePath() == wanted ||
            QFileInfo(keyFileName(dataFolder(), i)).absoluteFilePath() == wanted) {
            selectKey(i);
            return true;
        }
    }
    // Of no key here: none is shown selected, and 読み込み and 書込保存 wait for the user's
    // choice rather than act on a key the user never chose.
    controls_.keyPanel->setSelectionShown(false);
    showKeyChosen();
    return false;
}

void KeyFilePanel::selectKey(int index) {
    controls_.keyPanel->writableModel().setCurrentCell(index % 3, index / 3);
    controls_.keyPanel->setSelectionShown(true);
    showKeyChosen();
}

bool KeyFilePanel::keyChosen() const {
    return controls_.keyPanel->selectionShown();
}

void KeyFilePanel::showKeyChosen() {
    const bool chosen = keyChosen();
    controls_.readKeyButton->setEnabled(chosen);
    controls_.writeKeyButton->setEnabled(chosen);
}

void KeyFilePanel::refreshMarks() {
    marks_ = keyFileMarks(dataFolder(), store_);
    controls_.keyPanel->viewport()->update();
    showDataFolder();
    emit keyFilesChanged();
}

void KeyFilePanel::readKeyFile() {
    if (!keyChosen())
        return;
    readFile(keyFileToRead(dataFolder(), selectedKey(), store_));
}

void KeyFilePanel::openFile(const QString &path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (readFile(absolute))
        selectKeyOf(absolute);
}

bool KeyFilePanel::readFile(const QString &path) {
    QString warning;
    bool read = false;
    if (isFile(path)) {
        if (layouts_.shownDocument().isModified() &&
            !askDiscardChanges(controls_.layoutGrid->window()))
            return false;
        // The file may have gone while the question was open: then the built-in layout is read.
        const bool present = isFile(path);
        TextFileFacts facts;
        const std::optional<QString> text =
            present ? std::optional(loadText(path, &facts)) : std::nullopt;
        try {
            layouts_.shownDocument().read(path, text);
        } catch (const Error &error) {
            // Garbled texts are often what stopped the read: say what the file seems to be.
            if (!facts.looksLikeUnmarkedUtf8)
                throw;
            Error told(error.message(), error.line());
            told.setNote(error.note().isEmpty() ? kUnmarkedUtf8Hint
                                                : error.note() + u'\n' + kUnmarkedUtf8Hint);
            throw told;
        }
        if (present)
            remember(path);
        read = true;
        emit layoutRead();
        // Read as the text says, but not without a word when it looks half written.
        warning = readWarning(QFileInfo(path).fileName(), facts);
    } else {
        emit statusMessage(QStringLiteral("%1 はありません").arg(QFileInfo(path).fileName()));
    }
    refreshMarks();
    if (!warning.isEmpty())
        emit statusMessage(warning);
    return read;
}

QString unusableDataFolderReason(const QString &folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    if (!namesItself(folder))
        return QStringLiteral(
                   "フォルダー 「%1」 の名前は、このシステムで読める文字で書かれていないため、"
                   "データフォルダーにできません。フォルダーの名前を付け直してください")
            .arg(shown);
    if (const QString twin = codePage932Twin(folder); !twin.isEmpty())
        return QStringLiteral(
                   "フォルダー 「%1」 はありません。同じ名前をコードページ 932 (Shift_JIS) で"
                   "書いたフォルダー 「%2」 がありますが、このシステムではその名前を"
                   "読めません。そのフォルダーの名前を付け直してください")
            .arg(shown, QDir::toNativeSeparators(twin));
    return {};
}

const QString kUnmarkedUtf8Hint =
    QStringLiteral("バイトオーダーマークのない UTF-8 のようです。コードページ 932 として読むと"
                   "文字化けします。");

namespace {

QString stampKey(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

std::optional<KeyFilePanel::FileStamp> KeyFilePanel::stampOf(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return FileStamp{info.size(), info.lastModified(), hash.result()};
}

void KeyFilePanel::remember(const QString &path) {
    if (const auto stamp = stampOf(path))
        stamps_.insert(stampKey(path), *stamp);
    else
        stamps_.remove(stampKey(path));
}

bool KeyFilePanel::changedSinceRemembered(const QString &path,
                                          const std::optional<FileStamp> &now) const {
    const auto remembered = stamps_.constFind(stampKey(path));
    if (remembered == stamps_.constEnd())
        return false;
    return now && !(*now == *remembered);
}

namespace {

// A file as the questions name it: its name alone in the data folder, its whole path elsewhere.
QString shownFile(const QString &path, const QString &dataFolder) {
    const QFileInfo file(path);
    return QDir::cleanPath(file.absolutePath()) ==
                   QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath())
               ? file.fileName()
               : QDir::toNativeSeparators(file.absoluteFilePath());
}

QString unwritableCharactersQuestion(const QList<CharacterOutsideCodePage932> &found) {
    // A long list helps nobody: the first few characters and their first cells, then a count.
    constexpr qsizetype kShownCharacters = 10;
    constexpr qsizetype kShownCells = 3;
    QStringList items;
    for (qsizetype i = 0; i < found.size() && i < kShownCharacters; ++i) {
        const CharacterOutsideCodePage932 &f = found[i];
        QStringList cells;
        for (qsizetype k = 0; k < f.cells.size() && k < kShownCells; ++k)
            cells.append(
                QStringLiteral("%1列%2行").arg(f.cells[k].x() + 1).arg(f.cells[k].y() + 1));
        if (f.cells.size() > kShownCells)
            cells.append(QStringLiteral("ほか %1 か所").arg(f.cells.size() - kShownCells));
        items.append(bracketedCharacters({f.character}) + u'(' + cells.join(u"、") + u')');
    }
    if (found.size() > kShownCharacters)
        items.append(QStringLiteral("ほか %1 文字").arg(found.size() - kShownCharacters));
    return QStringLiteral("次の文字はこのファイルの文字コードで書けません: ") + items.join(u"、") +
           QStringLiteral("。UTF-8 で書き込みますか？");
}

} // namespace

bool KeyFilePanel::confirmUtf8(const QList<CharacterOutsideCodePage932> &found) {
    return askOkCancel(controls_.layoutGrid->window(), "Utf8Question",
                       unwritableCharactersQuestion(found), QStringLiteral("UTF-8 で書き込む"));
}

bool KeyFilePanel::confirmOverwrite(const QString &path) {
    // The question names the file it replaces, and where the table came from when that is
    // another file: both names are seen before anything is replaced.
    QString text = QStringLiteral("%1 を上書きしてもいいですか").arg(shownFile(path, dataFolder()));
    const LayoutDocument &document = layouts_.shownDocument();
    if (!document.fileName().isEmpty() && QFileInfo(document.fileName()) != QFileInfo(path))
        text += (document.fileWasRead() ? QStringLiteral("\n表は %1 から読み込んだものです。")
                                        : QStringLiteral("\n表は %1 に書き込んだものです。"))
                    .arg(shownFile(document.fileName(), dataFolder()));
    return askOkCancel(controls_.layoutGrid->window(), "OverwriteQuestion", text);
}

bool KeyFilePanel::confirmWritingElsewhere(const QString &path) {
    // A table that belongs to another file (read from it, written to it, brought back for it)
    // goes into a new one only when the user says so, both named: after 復元 the key panel may
    // still show another key than the table's.
    const LayoutDocument &document = layouts_.shownDocument();
    if (document.fileName().isEmpty() || QFileInfo(document.fileName()) == QFileInfo(path))
        return true;
    return askOkCancel(
        controls_.layoutGrid->window(), "WriteElsewhereQuestion",
        QStringLiteral("表は %1 のものです。%2 に書き込みますか")
            .arg(shownFile(document.fileName(), dataFolder()), shownFile(path, dataFolder())),
        QStringLiteral("書き込む"));
}

bool KeyFilePanel::confirmReplacingChanged(const QString &path) {
    return askOkCancel(
        controls_.layoutGrid->window(), "ChangedOnDiskQuestion",
        QStringLiteral("%1 は読み込んだ後にほかのプログラムで変更されています。上書きしますか")
            .arg(shownFile(path, dataFolder())),
        QStringLiteral("上書きする"));
}

bool KeyFilePanel::confirmCreateFolder(const QString &folder) {
    return askOkCancel(
        controls_.layoutGrid->window(), "CreateFolderQuestion",
        QStringLiteral("データフォルダー 「%1」 がありません。作成して書き込みますか")
            .arg(QDir::toNativeSeparators(folder)),
        QStringLiteral("作成する"));
}

void KeyFilePanel::writeKeyFile() {
    if (!keyChosen())
        return;
    writeTo(keyFileToWrite(dataFolder(), selectedKey(), store_), true);
}

void KeyFilePanel::saveKeyFile() {
    const QString file = layouts_.shownDocument().fileName();
    if (file.isEmpty())
        writeKeyFile();
    else
        writeTo(file, false);
}

void KeyFilePanel::writeTo(const QString &path, bool askBeforeReplacing) {
    const Layout &main = layouts_.shownDocument().layout();
    // A text no key file can hold stops the write before any question.
    checkCellTextsWritable(main.grid, main.props);
    // Code page 932 is what the host reads; anything else only when the user says so.
    const QList<CharacterOutsideCodePage932> outside =
        charactersOutsideCodePage932(main.grid, main.props);
    if (!outside.isEmpty() && !confirmUtf8(outside)) {
        refreshMarks();
        return;
    }
    // The questions are answered for the file as it is now.
    const std::optional<FileStamp> answeredFor = stampOf(path);
    const QString folder = QFileInfo(path).absolutePath();
    // A folder named by no text the system reads is not written into, nor made under a
    // look-alike name.
    if (const QString refused = unusableDataFolderReason(folder); !refused.isEmpty())
        throw Error(refused);
    // A folder that cannot be looked at (a name too long, no permission on the way) is not
    // taken for a missing one: no offer to make it.
    if (const PathLookUp look = lookUpPath(folder); look.state == PathLookUp::Unknown)
        throw Error(QStringLiteral("データフォルダー 「%1」 を確かめられません。%2")
                        .arg(QDir::toNativeSeparators(folder), look.reason));
    if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink()) {
        if (!confirmCreateFolder(folder)) {
            refreshMarks();
            return;
        }
        createFolders(folder);
    } else if (isFile(path) && changedSinceRemembered(path, answeredFor)) {
        // Another program wrote the file since this editor read or wrote it: its work would go.
        if (!confirmReplacingChanged(path)) {
            refreshMarks();
            return;
        }
    } else if (askBeforeReplacing && isFile(path) && !confirmOverwrite(path)) {
        refreshMarks();
        return;
    } else if (askBeforeReplacing && !isFile(path) && !confirmWritingElsewhere(path)) {
        refreshMarks();
        return;
    }
    // Another editor may be writing into the folder this very moment: from the look at the file
    // to the replace, one editor at a time. A file that changed since the questions is asked
    // about again, never replaced unseen.
    ProcessLock writing = ProcessLock::waitFolder(folder, std::chrono::seconds(5));
    if (stampOf(path) != answeredFor) {
        writing.release();
        return writeTo(path, askBeforeReplacing);
    }
    try {
        layouts_.shownDocument().write(path, outside.isEmpty() ? TextEncoding::CodePage932
                                                               : TextEncoding::Utf8);
    } catch (Error &error) {
        // The host (or another program) holds the file: asked whether to try again once it
        // has let go; nothing was written, and the table stays as it is.
        if (error.reason() == SystemReason::InUse) {
            writing.release();
            if (!askOkCancel(controls_.layoutGrid->window(), "InUseQuestion",
                             QStringLiteral("%1 はほかのプログラムが使用中です。")
                                 .arg(shownFile(path, dataFolder())),
                             QStringLiteral("再試行"))) {
                refreshMarks();
                return;
            }
            return writeTo(path, false); // the questions before were answered
        }
        if (error.reason() == SystemReason::ReadOnly) {
            Error told(
                QStringLiteral("%1 は読み取り専用です。").arg(shownFile(path, dataFolder())));
            told.setNote(QStringLiteral("ファイルのプロパティで読み取り専用を外してから、もう一度"
                                        "書き込んでください。"));
            throw told.withReason(SystemReason::ReadOnly);
        }
        // What to do about it, for the reasons that have an answer: a folder this user may not
        // write in (Program Files without administrator rights), a full disk.
        if (error.note().isEmpty() && error.reason() == SystemReason::NoPermission &&
            QFileInfo(folder).isDir() &&
            !couldHaveWritten(folder + QStringLiteral("/.padwright-write-probe")))
            error.setNote(
                QStringLiteral("フォルダー %1 には書き込む権限がありません。「設定」ページで"
                               "ほかのデータフォルダーを選ぶか、管理者として実行してください。")
                    .arg(QDir::toNativeSeparators(folder)));
        else if (error.note().isEmpty() && error.reason() == SystemReason::DiskFull)
            error.setNote(QStringLiteral("ディスクがいっぱいです。空きを作ってから、もう一度"
                                         "書き込んでください。"));
        throw;
    }
    remember(path);
    refreshMarks();
}

void KeyFilePanel::chooseDataFolder() {
    // The dialog opens where the data is, or as near to it as exists (the default folder lives
    // under a hidden one in the home folder).
    QString start = QDir::cleanPath(dataFolder());
    while (!start.isEmpty() && !QFileInfo(start).isDir() && start != QDir::rootPath())
        start = QFileInfo(start).path();
    folderChooser->initDir = QFileInfo(start).isDir() ? start : QString();
    folderChooser->initSpecialFolder = NoSpecialFolder;
    if (!folderChooser->exec())
        return;
    // Such a name could be neither kept in the settings file nor used by the host.
    const QString chosen = folderChooser->directory();
    if (chosen.contains(u'\n') || chosen.contains(u'\r'))
        throw dataFolderLineBreakError();
    if (const QString refused = unusableDataFolderReason(chosen); !refused.isEmpty())
        throw Error(refused);
    setDataFolder(chosen + QDir::separator());
    refreshMarks();
}

void KeyFilePanel::useDefaultDataFolder() {
    setDataFolder(defaultDataFolder_);
    refreshMarks();
}

} // namespace padwright
