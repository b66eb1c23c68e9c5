/*
 * Shows a modal Qt folder dialog and keeps the outcome in the component. Execute clears the last
 * result, builds a dialog from the public fields, lets initialize size and place it, and runs it,
 * while selectionChanged passes changes of the current entry to the handler. FHandle is set while
 * the dialog is open, and the size setters do nothing during that time. Position and size are
 * stored back on closing, cancelled or not, so the same object must be reused for them to carry
 * over.
 */
#include "tpl_browse_folder.h"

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

// Takes the first listed location that exists as a folder; the home folder stands in when none
// does.
QString firstLocation(QStandardPaths::StandardLocation location) {
    const QStringList paths = QStandardPaths::standardLocations(location);
    for (const QString &path : paths)
        if (QFileInfo(path).isDir())
            return path;
    return QDir::homePath();
}

// The folder for a path and a special folder: the path when it names a folder and no special
// folder is asked for, otherwise the special folder.
QString folderFor(const QString &path, TplBFSpecialDir special) {
    // A special folder wins over a path, even one that exists. An unusable path with sfNone falls
    // through to specialFolderPath, which gives the desktop.
    if (special == sfNone && !path.isEmpty() && QFileInfo(path).isDir())
        return QFileInfo(path).absoluteFilePath();
    return specialFolderPath(special);
}

// The result is null when the dialog has no button box or the box has neither button;
// selectionChanged checks for that.
QAbstractButton *acceptButton(QFileDialog &dialog) {
    if (auto *box = dialog.findChild<QDialogButtonBox *>())
        return box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)
                                                   : box->button(QDialogButtonBox::Save);
    return nullptr;
}

} // namespace

QString specialFolderPath(TplBFSpecialDir dir) {
    switch (dir) {
    case sfNone:
    case sfDesktop:
    case sfDesktopDirectory:
        return firstLocation(QStandardPaths::DesktopLocation);
    case sfPersonal:
        return firstLocation(QStandardPaths::DocumentsLocation);
    case sfFonts:
        return firstLocation(QStandardPaths::FontsLocation);
    case sfAppData:
        return firstLocation(QStandardPaths::GenericDataLocation);
    case sfProgrmas:
    case sfStartMenu:
        return firstLocation(QStandardPaths::ApplicationsLocation);
    case sfTemplates:
        return firstLocation(QStandardPaths::TemplatesLocation);
    case sfDrives:
        return QDir::rootPath();
    default:
        return QDir::homePath();
    }
}

TplBrowseFolder::TplBrowseFolder(QWidget *owner) : QObject(owner), owner_(owner) {
    setFormWidth(371);
    setFormHeight(311);
}

TplBrowseFolder::~TplBrowseFolder() = default;

QWidget *TplBrowseFolder::Handle() const {
    return FHandle.data();
}

void TplBrowseFolder::setFormWidth(int width) {
    if (FHandle)
        return;
    FFormWidth = std::max(width, FormWidthDefault);
}

void TplBrowseFolder::setFormHeight(int height) {
    if (FHandle)
        return;
    FFormHeight = std::max(height, FormHeightDefault);
}

// Runs with FHandle already set, so setFormWidth and setFormHeight have no effect from OnShow. The
// handler is called before Caption, Options and the position are read, so changes to those still
// apply to this opening.
void TplBrowseFolder::initialize(QFileDialog &dialog) {
    // The dialog's natural size is the least it is given from now on.
    const QSize natural = dialog.sizeHint();
    FormWidthDefault = natural.width();
    FormHeightDefault = natural.height();
    if (OnShow)
        OnShow(this);
    if (!Caption.isEmpty())
        dialog.setWindowTitle(Caption);
    if (Options & bifNewDialogStyle)
        return;
    FFormWidth = std::max(FFormWidth, FormWidthDefault);
    FFormHeight = std::max(FFormHeight, FormHeightDefault);
    QPoint at(FormLeft, FormTop);
    // Zero for both means no position yet. On a 1920 x 1080 screen a 500 x 400 dialog goes to
    // (710, 340); with no screen the area equals the dialog and the result is (0, 0).
    if (FormLeft == 0 && FormTop == 0) {
        const QScreen *screen = QApplication::primaryScreen();
        const QSize area = screen ? screen->size() : QSize(FFormWidth, FFormHeight);
        at = QPoint((area.width() - FFormWidth) / 2, (area.height() - FFormHeight) / 2);
    }
    dialog.resize(FFormWidth, FFormHeight);
    dialog.move(at);
}

void TplBrowseFolder::selectionChanged(QFileDialog &dialog, const QString &path) {
    if (!OnSelectionChanged)
        return;
    QAbstractButton *ok = acceptButton(dialog);
    bool okEnabled = ok ? ok->isEnabled() : true;
    QString statusText;
    // A file is reported as an empty directory. The handler may change the last two arguments: the
    // text starts empty, the button state as it is now.
    OnSelectionChanged(this, &dialog, QFileInfo(path).isDir() ? path : QString(), statusText,
                       okEnabled);
    if (ok)
        ok->setEnabled(okEnabled);
    if (Options & bifStatusText)
        dialog.setLabelText(QFileDialog::FileName, statusText);
}

bool TplBrowseFolder::Execute() {
    FDirectory.clear();
    FFolderName.clear();
    try {
        QFileDialog dialog(owner_ ? owner_->window() : nullptr);
        dialog.setObjectName(QStringLiteral("plBrowseFolderDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, !(Options & bifBrowseIncludeFiles));
        dialog.setOption(QFileDialog::ReadOnly, bool(Options & bifNonNewFolderButton));
        const QString root = folderFor(RootDir, RootSpecialDir);
        dialog.setSidebarUrls({QUrl::fromLocalFile(root)});
        // With no initial folder asked for, the root is used directly; folderFor would turn an
        // empty path and sfNone into the desktop.
        dialog.setDirectory(InitDir.isEmpty() && InitSpecialDir == sfNone
                                ? root
                                : folderFor(InitDir, InitSpecialDir));
        if (!Title.isEmpty())
            dialog.setLabelText(QFileDialog::LookIn, Title);
        connect(&dialog, &QFileDialog::currentChanged, this,
                [this, &dialog](const QString &path) { selectionChanged(dialog, path); });

        FHandle = &dialog;
        initialize(dialog);
        const int result = dialog.exec();
        // Where the dialog was when it closed is where it opens next time.
        FormLeft = dialog.pos().x();
        FormTop = dialog.pos().y();
        FFormWidth = dialog.width();
        FFormHeight = dialog.height();
        FHandle = nullptr;

        if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QFileInfo chosen(dialog.selectedFiles().first());
        FDirectory = QDir::cleanPath(chosen.absoluteFilePath());
        // A root such as / has no file name, so the whole path serves as the name; /home/u/data
        // gives data.
        FFolderName = chosen.fileName().isEmpty() ? FDirectory : chosen.fileName();
        return true;
    } catch (...) {
        FHandle = nullptr;
        // Clearing again keeps a false result paired with empty strings, even if the throw came
        // after one was filled.
        FDirectory.clear();
        FFolderName.clear();
        return false;
    }
}

} // namespace padwright
