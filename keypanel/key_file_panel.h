#pragma once

#include "key_files.h"
#include "layout_documents.h"
#include "layout_text.h"
#include "virtual_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>

#include <optional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace padwright {

class GridWidget;
class FolderChooser;

// Said after a read error of a file that looks like UTF-8 without its byte-order mark.
extern const QString kUnmarkedUtf8Hint;

// Why a folder cannot be a data folder as it is named: its name is no text this system reads
// (a look-alike would be used, or made, in its place), or it is missing while a folder beside it
// has its name in code page 932. Empty when it can.
QString unusableDataFolderReason(const QString &folder);

// The key panel's commands: read the selected key's file into the main layout, write the main
// layout into it (asking before an existing file is replaced), and choose the data folder.
class KeyFilePanel : public QObject {
    Q_OBJECT

public:
    struct Controls {
        GridWidget *layoutGrid;      // layoutGrid of the main window
        GridWidget *keyPanel;        // keyPanel
        QPushButton *readKeyButton;  // 読み込み
        QPushButton *writeKeyButton; // 書込保存
    };

    KeyFilePanel(LayoutDocuments &layouts, const Controls &controls, QString defaultDataFolder,
                 QObject *parent = nullptr);

    // The data folder, and the box that shows it once the "設定" page has been built. A folder
    // given without its separator at the end gets one.
    QString dataFolder() const { return dataFolder_; }
    void setDataFolder(const QString &folder);
    // The folder buttons on the "設定" page; the box shows the data folder from now on.
    void buildFolderControls(QWidget *settingsPage, QLineEdit *dataFolderEdit);
    // The file of the key panel's current cell.
    QString selectedKeyFile() const;
    // Selects the key whose file (in the data folder shown) is this one; when none is, shows
    // no key selected (読み込み and 書込保存 disabled until a key is chosen) and is false.
    bool selectKeyOf(const QString &file);
    void selectKey(int index);
    bool keyChosen() const; // a key is shown selected
    // Where Windows keeps the host's redirected copies of key files (the system's own; tests
    // give another). Reading, writing and the marks use the copies the host reads.
    const VirtualStore &virtualStore() const { return store_; }
    void setVirtualStore(const VirtualStore &store);
    // Which keys have a file, as the key panel shows them (green), since the last look.
    const KeyFileMarks &marks() const { return marks_; }
    // Looks at the key files again, repaints the marks and says keyFilesChanged.
    void refreshMarks();

    void readKeyFile(); // read
    // Reads a key file from anywhere (dropped on the window, given on the command line) as
    // 読み込み does, unwritten changes asked about first; the key panel then shows its key when
    // it is one of the data folder's.
    void openFile(const QString &path);
    void writeKeyFile(); // write, into the selected key's file
    // Ctrl+S: write into the key file last read or written (the title's); before any, as
    // writeKeyFile does.
    void saveKeyFile();
    void chooseDataFolder();     // choose the data folder
    void useDefaultDataFolder(); // the default data folder

    QPushButton *chooseFolderButton = nullptr;  // "選択" (none until its page is built)
    QPushButton *defaultFolderButton = nullptr; // "既定"
    FolderChooser *folderChooser;               // the folder dialog

signals:
    // Whenever the key files may have changed: a write, a read, another data folder.
    void keyFilesChanged();
    // A key file was read into the layout.
    void layoutRead();
    // A word for the status bar (a key without a file).
    void statusMessage(const QString &text);

private:
    void onClick(QPushButton *button, void (KeyFilePanel::*handler)());
    bool readFile(const QString &path); // whether it was read (not when the question said no)
    void showKeyChosen(); // the buttons that act on the selected key follow the choice
    void writeTo(const QString &path, bool askBeforeReplacing);
    bool confirmOverwrite(const QString &path);
    bool confirmCreateFolder(const QString &folder);
    bool confirmReplacingChanged(const QString &path);
    bool confirmWritingElsewhere(const QString &path);

    // What a key file was when this editor last read or wrote it: another program's write since
    // then is asked about before it is replaced.
    struct FileStamp {
        qint64 size = 0;
        QDateTime modified;
        QByteArray hash;
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };
    static std::optional<FileStamp> stampOf(const QString &path);
    void remember(const QString &path);
    bool changedSinceRemembered(const QString &path, const std::optional<FileStamp> &now) const;
    QHash<QString, FileStamp> stamps_; // by absolute path
    bool confirmUtf8(const QList<CharacterOutsideCodePage932> &found);

    LayoutDocuments &layouts_;
    Controls controls_;
    QString defaultDataFolder_;
    QString dataFolder_;
    VirtualStore store_ = VirtualStore::ofThisSystem();
    KeyFileMarks marks_{};
    QLineEdit *dataFolderEdit_ = nullptr;
    QString dataFolderHint_; // the box's own hint, before where the files really are
    void showDataFolder();
    int selectedKey() const;
};

} // namespace padwright
