#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include "process_lock.h"
#include "recovery_file.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace padwright {

class KeyFilePanel;
class LayoutDocuments;

// Keeps the main layout's unwritten changes, and the character table's (which only closing
// writes, to the settings file), in a recovery file of this session's while there are any, so
// that a crash, a kill or a power cut loses at most the last moments: written
// through a temporary file, synced and renamed, on a thread of its own, at most `delay` after a
// change; removed when the changes are written or thrown away and when the editor closes. Each
// running editor holds a lock that the system drops when the editor ends, however it ends; at
// start-up the files of sessions whose lock nobody holds are offered back.
class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    RecoveryKeeper(LayoutDocuments &layouts, const KeyFilePanel &keyFiles, QString folder,
                   QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    QString folder() const { return folder_; }
    QString recoveryFile() const { return recoveryFile_; } // this session's
    // Where this session keeps the old bytes of a file it writes in place (empty: nowhere).
    QString inPlaceFile() const { return inPlaceFile_; }
    void setDelay(int milliseconds) { timer_.setInterval(milliseconds); }
    // The last write or removal has reached the disk.
    void waitForDisk();
    // Keeps the work (or removes the file, when nothing is unwritten) now, not after the delay.
    void keepNow();
    // The program is being ended without a question (a signal, a logout, the display gone):
    // keeps the work now, on this thread, and leaves it for the next start to offer.
    void keepForNextStart();

    // Asks about each recovery file a dead session left (newest first): 復元 brings the layout
    // back as one undoable step, and the character table, and the file becomes this session's;
    // 破棄 removes it. One that does not read
    // is kept aside as .bad, with a box saying so. Then about each write in place a dead
    // session did not finish: 元に戻す puts the file's old bytes back.
    void offerLeftWork(QWidget *window);

signals:
    // A recovery file was brought back (the data folder it names, for the key panel).
    void restored(const QString &dataFolder);
    // A word for the status bar.
    void note(const QString &text);

private:
    // Each unfinished write in place a dead editor left: the old bytes back, or left as they are.
    void offerUnfinishedWrites(QWidget *window);
    void schedule();
    // On the GUI thread, after each keep that wrote (or failed to write) the file.
    enum class Kept { Written, Failed, TooLarge };
    void keptOrNot(Kept result);
    // The work to do on the disk for a keep of the state as it is now.
    std::function<void()> keepingJob();
    bool failureSaid_ = false;
    bool leftForNextStart_ = false; // the end leaves the files

    LayoutDocuments &layouts_;
    const KeyFilePanel &keyFiles_;
    QString folder_;
    QString recoveryFile_;
    QString inPlaceFile_;     // the old bytes of a file being written in place
    QString charTableAsRead_; // the character table's text as this session started with it
    ProcessLock lock_;        // held while this editor runs: its files are its own
    QTimer timer_;
    QThreadPool disk_; // one thread: writes and removals reach the disk in order
};

} // namespace padwright
