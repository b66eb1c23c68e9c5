/*
 * Lets the user pick a folder in a modal Qt dialog and holds the answer for the caller. The public
 * fields are read when exec runs: they choose the root, the starting folder and the options, then
 * initialize fixes the size and place before the dialog appears. While it is open, dialog_ points
 * to it and selectionChanged lets the handler steer the accept button and the status text. A type
 * column built from names and hidden folders in the list suit data folders with many files. The
 * closing geometry stays in the object for the next exec.
 */
#include "folder_chooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

namespace padwright {

namespace {

QString firstLocation(QStandardPaths::StandardLocation location) {
    const QStringList paths = QStandardPaths::standardLocations(location);
    for (const QString &path : paths)
        if (QFileInfo(path).isDir())
            return path;
    return QDir::homePath();
}

// The folder for a path and a special folder: the path when it names a folder and no special
// folder is asked for, otherwise the special folder.
QString folderFor(const QString &path, SpecialFolder special) {
    // The path counts only with NoSpecialFolder, and only while it exists as a folder; otherwise
    // the special folder decides, which for NoSpecialFolder is the desktop.
    if (special == NoSpecialFolder && !path.isEmpty() && QFileInfo(path).isDir())
        return QFileInfo(path).absoluteFilePath();
    return specialFolderPath(special);
}

// The box is found among the dialog's child widgets, which are there because exec turns the native
// dialog off. Without a box, or with neither button in it, the result is null.
QAbstractButton *acceptButton(QFileDialog &dialog) {
    if (auto *box = dialog.findChild<QDialogButtonBox *>())
        return box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)
                                                   : box->button(QDialogButtonBox::Save);
    return nullptr;
}

} // namespace

QString specialFolderPath(SpecialFolder dir) {
    switch (dir) {
    case NoSpecialFolder:
    case DesktopFolder:
    case DesktopDirectoryFolder:
        return firstLocation(QStandardPaths::DesktopLocation);
    case PersonalFolder:
        return firstLocation(QStandardPaths::DocumentsLocation);
    case FontsFolder:
        return firstLocation(QStandardPaths::FontsLocation);
    case AppDataFolder:
        return firstLocation(QStandardPaths::GenericDataLocation);
    case ProgramsFolder:
    case StartMenuFolder:
        return firstLocation(QStandardPaths::ApplicationsLocation);
    case TemplatesFolder:
        return firstLocation(QStandardPaths::TemplatesLocation);
    case DrivesFolder:
        return QDir::rootPath();
    default:
        return QDir::homePath();
    }
}

FolderChooser::FolderChooser(QWidget *owner) : QObject(owner), owner_(owner) {
    setFormWidth(371);
    setFormHeight(311);
}

FolderChooser::~FolderChooser() = default;

QWidget *FolderChooser::dialog() const {
    return dialog_.data();
}

void FolderChooser::setFormWidth(int width) {
    if (dialog_)
        return;
    formWidth_ = std::max(width, minimumWidth);
}

void FolderChooser::setFormHeight(int height) {
    if (dialog_)
        return;
    formHeight_ = std::max(height, minimumHeight);
}

void FolderChooser::initialize(QFileDialog &dialog) {
    // The dialog's natural size is the least it is given from now on.
    const QSize natural = dialog.sizeHint();
    minimumWidth = natural.width();
    minimumHeight = natural.height();
    // onShow comes after the minimum is measured but before the caption, options and position are
    // used, so it can still change those. Size requests made from it are ignored, because dialog_
    // is already set.
    if (onShow)
        onShow(this);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    // With this style the caption has been applied, but size and place are left to Qt.
    if (options & NewDialogStyle)
        return;
    // The stored size may predate the minimum just measured, so it is raised here: 371 x 311 with
    // a natural size of 500 x 400 opens at 500 x 400.
    formWidth_ = std::max(formWidth_, minimumWidth);
    formHeight_ = std::max(formHeight_, minimumHeight);
    QPoint at(formLeft, formTop);
    // Both zero stands for no position yet and centres the dialog: 500 x 400 on a 1920 x 1080
    // screen lands at (710, 340).
    if (formLeft == 0 && formTop == 0) {
        const QScreen *screen = QApplication::primaryScreen();
        const QSize area = screen ? screen->size() : QSize(formWidth_, formHeight_);
        at = QPoint((area.width() - formWidth_) / 2, (area.height() - formHeight_) / 2);
    }
    dialog.resize(formWidth_, formHeight_);
    dialog.move(at);
}

void FolderChooser::selectionChanged(QFileDialog &dialog, const QString &path) {
    if (!onSelectionChanged)
        return;
    QAbstractButton *ok = acceptButton(dialog);
    // Without an accept button the handler is told it is enabled, and its answer is then dropped.
    bool okEnabled = ok ? ok->isEnabled() : true;
    QString statusText;
    onSelectionChanged(this, &dialog, QFileInfo(path).isDir() ? path : QString(), statusText,
                       okEnabled);
    if (ok)
        ok->setEnabled(okEnabled);
    // A handler that leaves the text alone blanks the label, since statusText starts empty on
    // every call.
    if (options & ShowStatusText)
        dialog.setLabelText(QFileDialog::FileName, statusText);
}

// suffix() takes what follows the last dot, so a.tar.gz gives GZ ファイル, while README has no suffix
// and gives plain ファイル.
QString FolderChooser::CheapTypes::type(const QFileInfo &info) const {
    if (info.isDir())
        return QStringLiteral("フォルダー");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("ファイル")
                            : QStringLiteral("%1 ファイル").arg(suffix.toUpper());
}

bool FolderChooser::exec() {
    directory_.clear();
    folderName_.clear();
    try {
        QFileDialog dialog(owner_ ? owner_->window() : nullptr);
        dialog.setObjectName(QStringLiteral("folderDialog"));
        // The sidebar, the labels, the icon provider and the search for the accept button all work
        // on Qt's own dialog widgets.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, !(options & IncludeFiles));
        dialog.setOption(QFileDialog::ReadOnly, bool(options & NoNewFolderButton));
        // Hidden folders are listed: data lives in them.
        dialog.setFilter(dialog.filter() | QDir::Hidden);
        // The type column from the name alone: looking into each file for its type stops the
        // dialog for seconds in a folder of many files.
        dialog.setIconProvider(&iconProvider_);
        const QString root = folderFor(rootDir, rootSpecialFolder);
        dialog.setSidebarUrls({QUrl::fromLocalFile(root)});
        // The root is taken directly here, because folderFor with an empty path and
        // NoSpecialFolder would give the desktop even when another root is set.
        dialog.setDirectory(initDir.isEmpty() && initSpecialFolder == NoSpecialFolder
                                ? root
                                : folderFor(initDir, initSpecialFolder));
        if (!title.isEmpty())
            dialog.setLabelText(QFileDialog::LookIn, title);
        // The lambda holds the local dialog by reference; the connection ends when the dialog is
        // destroyed, so the reference cannot outlive it.
        connect(&dialog, &QFileDialog::currentChanged, this,
                [this, &dialog](const QString &path) { selectionChanged(dialog, path); });

        dialog_ = &dialog;
        initialize(dialog);
        const int result = dialog.exec();
        // Where the dialog was when it closed is where it opens next time.
        formLeft = dialog.pos().x();
        formTop = dialog.pos().y();
        formWidth_ = dialog.width();
        formHeight_ = dialog.height();
        dialog_ = nullptr;

        // A cancel returns with both strings still empty from the start of exec, but with the new
        // position and size already kept.
        if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QFileInfo chosen(dialog.selectedFiles().first());
        directory_ = QDir::cleanPath(chosen.absoluteFilePath());
        // For a root such as / the file name is empty, so the full path is used instead.
        folderName_ = chosen.fileName().isEmpty() ? directory_ : chosen.fileName();
        return true;
    } catch (...) {
        dialog_ = nullptr;
        directory_.clear();
        folderName_.clear();
        return false;
    }
}

} // namespace padwright
