/*
 * Moves layouts between the main layout and the key files in the data folder. The key panel's
 * current cell and the folder give one path; a read takes that file's lines through a working copy
 * into the main layout, and a write saves the main layout's lines after up to two questions. After
 * a read, a write or a change of folder, refreshMarks brings the marks up to date. The folder may
 * be set before or after buildFolderControls, because the panel keeps it apart from the edit box.
 */
#include "key_file_panel.h"

#include "error.h"
#include "error_box.h"
#include "folder_chooser.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "hints.h"
#include "key_files.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "push_button.h"
#include "text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace padwright {

namespace {

// A folder that happens to bear a key file's name does not count as a file.
bool isFile(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

KeyFilePanel::KeyFilePanel(LayoutModels &models, const Controls &controls,
                           QString defaultDataFolder, std::function<void()> showTableProps,
                           QObject *parent)
    : QObject(parent), fileExists(&isFile), models_(models), controls_(controls),
      defaultDataFolder_(std::move(defaultDataFolder)), showTableProps_(std::move(showTableProps)) {
    folderChooser = new FolderChooser(controls_.layoutGrid->window());
    folderChooser->setObjectName(QStringLiteral("folderChooser"));

    onClick(controls_.readKeyButton, &KeyFilePanel::readKeyFile);
    onClick(controls_.writeKeyButton, &KeyFilePanel::writeKeyFile);
}

// The lambda copies the member pointer, since it runs after this call has returned. With the panel
// as the connection's context, Qt drops the connection when the panel is destroyed.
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
    // Until this assignment setDataFolder only stores the folder; the next line then shows
    // whatever was stored.
    dataFolderEdit_ = dataFolderEdit;
    dataFolderEdit_->setText(dataFolder_);
}

void KeyFilePanel::setDataFolder(const QString &folder) {
    dataFolder_ = folder;
    if (dataFolderEdit_)
        dataFolderEdit_->setText(folder);
}

QString KeyFilePanel::selectedKeyFile() const {
    const GridModel &keys = controls_.keyPanel->model();
    return keyFileName(dataFolder(), keyIndex(keys.col(), keys.row()));
}

void KeyFilePanel::refreshMarks() {
    refreshKeyFileMarks(dataFolder());
    controls_.keyPanel->viewport()->update();
    if (keyFilesChanged)
        keyFilesChanged();
}

// When the file is missing the layout's contents stay, but the grid is still refitted and the
// marks refreshed. A refusal to discard leaves at once, with nothing changed or redrawn.
void KeyFilePanel::readKeyFile() {
    const QString path = selectedKeyFile();
    Layout &main = models_.mainLayout;
    if (fileExists(path)) {
        if (confirmDiscard && !confirmDiscard())
            return;
        // Made after the question, so a refusal leaves no step, and before main is touched; it
        // lives to the end of this block and so spans the whole change.
        const HistoryStep step(models_.history);
        // The file may have gone since the first look: then the built-in layout is read.
        const QStringList lines = fileExists(path) ? loadTextFile(path) : defaultLayoutLines();
        // Read into a copy: only a whole read replaces the layout, a bad line changes nothing.
        auto read = std::make_unique<Layout>();
        // The copy starts from main, so what readLayout does not set keeps its present value,
        // apart from the attributes, which are reset first.
        read->grid.assign(main.grid);
        read->props = main.props;
        read->attrs = main.attrs;
        resetCellAttrs(read->attrs);
        readLayout(read->grid, read->props, read->attrs, lines);
        main.grid.assign(read->grid);
        main.props = read->props;
        main.attrs = read->attrs;
        showTableProps_();
        if (keyFileDone)
            keyFileDone(path);
    }
    fitGridToCells(main.grid);
    refreshMarks();
    controls_.layoutGrid->viewport()->update();
}

namespace {

// Cells count from zero but are shown from one: (0, 2) becomes 1列3行. With 12 characters found, 10
// are listed and the tail counts 2 more; a character in 5 cells shows 3 and counts the other 2.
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
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("確認"),
                    unwritableCharactersQuestion(found), QMessageBox::Ok | QMessageBox::Cancel,
                    controls_.layoutGrid->window());
    box.setObjectName(QStringLiteral("Utf8Question"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("UTF-8 で書き込む"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Cancel answers both Enter and Escape, so a stray key press writes nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool KeyFilePanel::confirmOverwrite() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("確認"),
                    QStringLiteral("上書きしてもいいですか"), QMessageBox::Ok | QMessageBox::Cancel,
                    controls_.layoutGrid->window());
    box.setObjectName(QStringLiteral("OverwriteQuestion"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

// The encoding question comes first, then the overwrite question; a no to either leaves the file
// as it was. The path is worked out once, so the check, the save and the callback agree on it.
void KeyFilePanel::writeKeyFile() {
    const QString path = selectedKeyFile();
    const Layout &main = models_.mainLayout;
    // Code page 932 is what the host reads; anything else only when the user says so.
    const QList<CharacterOutsideCodePage932> outside =
        charactersOutsideCodePage932(main.grid, main.props);
    if (!outside.isEmpty() && !confirmUtf8(outside)) {
        refreshMarks();
        return;
    }
    if (!fileExists(path) || confirmOverwrite()) {
        QStringList lines;
        writeLayout(main.grid, main.props, main.attrs, lines);
        // A non-empty list at this point means the user has agreed to UTF-8, as a refusal returned
        // above.
        saveTextFile(path, lines,
                     outside.isEmpty() ? TextEncoding::CodePage932 : TextEncoding::Utf8);
        if (keyFileDone)
            keyFileDone(path);
    }
    refreshMarks();
}

void KeyFilePanel::chooseDataFolder() {
    // The dialog opens where the data is, or as near to it as exists (the default folder lives
    // under a hidden one in the home folder).
    QString start = QDir::cleanPath(dataFolder());
    // Climbs to the nearest folder that exists: with only /home/u present, /home/u/.a/b goes to
    // /home/u/.a and then /home/u. cleanPath has removed a trailing separator, which would make
    // the first path() return the same folder.
    while (!start.isEmpty() && !QFileInfo(start).isDir() && start != QDir::rootPath())
        start = QFileInfo(start).path();
    // An empty initDir together with NoSpecialFolder makes the chooser open at its root folder;
    // any other special folder would make it ignore initDir.
    folderChooser->initDir = QFileInfo(start).isDir() ? start : QString();
    folderChooser->initSpecialFolder = NoSpecialFolder;
    if (!folderChooser->exec())
        return;
    // The chooser's path has been through cleanPath, which strips a trailing separator, so one is
    // added before the folder is stored.
    setDataFolder(folderChooser->directory() + QDir::separator());
    refreshMarks();
}

void KeyFilePanel::useDefaultDataFolder() {
    setDataFolder(defaultDataFolder_);
    refreshMarks();
}

} // namespace padwright
