#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace padwright {

// Options of the folder dialog, with the flag values of the desktop's folder browser.
enum TplBrowseOption {
    bifReturnOnlyFSDirs = 0x0001,   // always so here: the dialog chooses file-system folders
    bifDontGoBelowDomain = 0x0002,  // no network tree here: accepted, no effect
    bifStatusText = 0x0004,         // the status text of OnSelectionChanged is shown
    bifReturnFSAncestors = 0x0008,  // accepted, no effect
    bifNewDialogStyle = 0x0040,     // the component neither places nor sizes the dialog
    bifNonNewFolderButton = 0x0200, // no creating folders in the dialog
    bifBrowseForComputer = 0x1000,  // accepted, no effect
    bifBrowseForPrinter = 0x2000,   // accepted, no effect
    bifBrowseIncludeFiles = 0x4000, // files are listed too
};
Q_DECLARE_FLAGS(TplBrowseOptions, TplBrowseOption)

// Special folders, by the desktop's folder identifiers (spelled as the component always has).
enum TplBFSpecialDir {
    sfNone = -1, // the desktop, unless a path is given
    sfDesktop = 0,
    sfProgrmas = 2,
    sfControls = 3,
    sfPritners = 4,
    sfPersonal = 5,
    sfFavorites = 6,
    sfStartup = 7,
    sfRecent = 8,
    sfSendTo = 9,
    sfBitBucket = 10,
    sfStartMenu = 11,
    sfDesktopDirectory = 16,
    sfDrives = 17,
    sfNetWork = 18,
    sfNetHood = 19,
    sfFonts = 20,
    sfTemplates = 21,
    sfAppData = 26,
    sfPrintHood = 27,
};

// The folder this platform has for a special folder (the home folder where it has none).
QString specialFolderPath(TplBFSpecialDir dir);

// The folder chooser component: runs a folder dialog, returns the chosen folder, and remembers
// where the dialog was and how large, so the next opening appears there. The first opening is
// centred on the screen with at least 371 x 311 pixels.
class TplBrowseFolder : public QObject {
    Q_OBJECT

public:
    using TplBrowseEvent = std::function<void(TplBrowseFolder *sender)>;
    using TplBrowseChangeEvent =
        std::function<void(TplBrowseFolder *sender, QWidget *dialog, const QString &directory,
                           QString &statusText, bool &okBtnEnabled)>;

    // Create: 371 x 311, the desktop at the root, nothing initially selected, file-system
    // folders only.
    explicit TplBrowseFolder(QWidget *owner);
    ~TplBrowseFolder() override;

    // Runs the dialog modally. True when a folder was chosen (Directory and FolderName hold it);
    // false when cancelled or anything failed (both empty).
    bool Execute();

    QWidget *Handle() const; // the dialog while it is open
    QString Directory() const { return FDirectory; }
    QString FolderName() const { return FFolderName; }

    QString RootDir;
    TplBFSpecialDir RootSpecialDir = sfDesktop;
    QString InitDir;
    TplBFSpecialDir InitSpecialDir = sfNone;
    TplBrowseOptions Options = bifReturnOnlyFSDirs;
    QString Caption; // the dialog's window title; empty keeps the dialog's own
    QString Title;   // the text above the folder list
    int FormTop = 0;
    int FormLeft = 0;
    int FormWidth() const { return FFormWidth; }
    int FormHeight() const { return FFormHeight; }
    void setFormWidth(int width); // ignored while the dialog is open; never below the minimum
    void setFormHeight(int height);

    TplBrowseEvent OnShow;
    TplBrowseChangeEvent OnSelectionChanged;

protected:
    // The minimum dialog size: 371 x 311 at first, from the first opening on the dialog's own
    // natural size.
    int FormWidthDefault = 371;
    int FormHeightDefault = 311;

private:
    void initialize(QFileDialog &dialog);
    void selectionChanged(QFileDialog &dialog, const QString &path);

    QWidget *owner_;
    QPointer<QFileDialog> FHandle;
    QString FDirectory;
    QString FFolderName;
    int FFormWidth = 0;
    int FFormHeight = 0;
};

} // namespace padwright

Q_DECLARE_OPERATORS_FOR_FLAGS(padwright::TplBrowseOptions)
