#pragma once

#include <QFileIconProvider>
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace padwright {

// options of the folder dialog, with the flag values of the desktop's folder browser.
enum FolderChooserOption {
    FileSystemFoldersOnly = 0x0001, // always so here: the dialog chooses file-system folders
    DontGoBelowDomain = 0x0002,     // no network tree here: accepted, no effect
    ShowStatusText = 0x0004,        // the status text of onSelectionChanged is shown
    FileSystemAncestors = 0x0008,   // accepted, no effect
    NewDialogStyle = 0x0040,        // the component neither places nor sizes the dialog
    NoNewFolderButton = 0x0200,     // no creating folders in the dialog
    ComputersOnly = 0x1000,         // accepted, no effect
    PrintersOnly = 0x2000,          // accepted, no effect
    IncludeFiles = 0x4000,          // files are listed too
};
Q_DECLARE_FLAGS(FolderChooserOptions, FolderChooserOption)

// Special folders, by the desktop's folder identifiers (spelled as the component always has).
enum SpecialFolder {
    NoSpecialFolder = -1, // the desktop, unless a path is given
    DesktopFolder = 0,
    ProgramsFolder = 2,
    ControlsFolder = 3,
    PrintersFolder = 4,
    PersonalFolder = 5,
    FavoritesFolder = 6,
    StartupFolder = 7,
    RecentFolder = 8,
    SendToFolder = 9,
    RecycleBinFolder = 10,
    StartMenuFolder = 11,
    DesktopDirectoryFolder = 16,
    DrivesFolder = 17,
    NetworkFolder = 18,
    NetHoodFolder = 19,
    FontsFolder = 20,
    TemplatesFolder = 21,
    AppDataFolder = 26,
    PrintHoodFolder = 27,
};

// The folder this platform has for a special folder (the home folder where it has none).
QString specialFolderPath(SpecialFolder dir);

// The folder chooser component: runs a folder dialog, returns the chosen folder, and remembers
// where the dialog was and how large, so the next opening appears there. The first opening is
// centred on the screen with at least 371 x 311 pixels.
class FolderChooser : public QObject {
    Q_OBJECT

public:
    using ShowHandler = std::function<void(FolderChooser *sender)>;
    using SelectionChangedHandler =
        std::function<void(FolderChooser *sender, QWidget *dialog, const QString &directory,
                           QString &statusText, bool &okBtnEnabled)>;

    // Create: 371 x 311, the desktop at the root, nothing initially selected, file-system
    // folders only.
    explicit FolderChooser(QWidget *owner);
    ~FolderChooser() override;

    // Runs the dialog modally. True when a folder was chosen (directory and folderName hold it);
    // false when cancelled or anything failed (both empty).
    bool exec();

    QWidget *dialog() const; // the dialog while it is open
    QString directory() const { return directory_; }
    QString folderName() const { return folderName_; }

    QString rootDir;
    SpecialFolder rootSpecialFolder = DesktopFolder;
    QString initDir;
    SpecialFolder initSpecialFolder = NoSpecialFolder;
    FolderChooserOptions options = FileSystemFoldersOnly;
    QString caption; // the dialog's window title; empty keeps the dialog's own
    QString title;   // the text above the folder list
    int formTop = 0;
    int formLeft = 0;
    int formWidth() const { return formWidth_; }
    int formHeight() const { return formHeight_; }
    void setFormWidth(int width); // ignored while the dialog is open; never below the minimum
    void setFormHeight(int height);

    ShowHandler onShow;
    SelectionChangedHandler onSelectionChanged;

protected:
    // The minimum dialog size: 371 x 311 at first, from the first opening on the dialog's own
    // natural size.
    int minimumWidth = 371;
    int minimumHeight = 311;

private:
    void initialize(QFileDialog &dialog);
    void selectionChanged(QFileDialog &dialog, const QString &path);

    // Icons as the desktop has them, types told by the name.
    class CheapTypes : public QFileIconProvider {
    public:
        QString type(const QFileInfo &info) const override;
    };

    QWidget *owner_;
    CheapTypes iconProvider_;
    QPointer<QFileDialog> dialog_;
    QString directory_;
    QString folderName_;
    int formWidth_ = 0;
    int formHeight_ = 0;
};

} // namespace padwright

Q_DECLARE_OPERATORS_FOR_FLAGS(padwright::FolderChooserOptions)
