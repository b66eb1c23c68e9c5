#pragma once

#include "file_system.h"
#include "key_files.h"
#include "virtual_store.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>

class QCheckBox;
class QFont;
class QLabel;
class QScrollArea;

namespace padwright {

// One key of a data folder as the overview shows it.
struct KeypadPicture {
    bool present = false;  // the key's file is there
    bool readable = false; // and reads as a layout
    QImage thumbnail;      // the keypad drawn by the cell painter, fitted into the box asked for
    int findings = 0;      // what the layout checks found, an unmarked UTF-8 file, a warning
    bool looksLikeUnmarkedUtf8 = false; // UTF-8 without a mark, garbled as code page 932
    QString encoding;     // "UTF-8" and the like for a file with a mark; empty for code page 932
    QString warning;      // read whole, but cut short or changing while read (see readWarning)
    QString file;         // the file it was read from
    bool loading = false; // not read yet: the box stays empty
    bool unsaved = false; // drawn from the table in the grid, which holds changes not written
    // What the findings are, one line each ("3列2行 文字がセルからはみ出します"), file-wide ones
    // after the cells'.
    QStringList problems;
    QImage preview; // the keypad at its own size, or fitted into kPreviewBox when larger
};

struct Layout;

// Reads a key's file and draws it to fit `box`, in the font given (the layout grid's; a worker
// thread gets it from the GUI thread, as it gets the palette, and measures no font itself).
KeypadPicture keypadPicture(const QString &file, const QSize &box, const QFont &font);
// The same for a layout in memory (the grid's table).
KeypadPicture keypadPicture(const Layout &layout, const QSize &box, const QFont &font);

// One key's place on the overview: its name, the count of findings, the thumbnail or, for an
// absent key, an empty frame.
class KeypadThumbnail : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kPictureBox{100, 76};
    // The larger picture shown beside a thumbnail under the pointer, where its texts read as
    // the host shows them.
    static constexpr QSize kPreviewBox{640, 480};

    KeypadThumbnail(int index, QWidget *parent = nullptr);
    void setPicture(KeypadPicture picture);
    const KeypadPicture &picture() const { return picture_; }

signals:
    void clicked(int index);
    void doubleClicked(int index);
    void pointerEntered(int index);
    void pointerLeft(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int index_;
    KeypadPicture picture_;
};

// The "一覧" page: the twelve keys of the data folder two to a row, in the key panel's order,
// and the switch for the problem markers of the layout grid. Draws the keys again each time it
// comes to the front, and on refresh(); a refresh asked for while it is hidden waits for that.
// The keys are read, checked and drawn on worker threads, each shown as it is ready; a key whose
// file has the same size, time and identity as when it was last drawn is not read again. A
// picture that another folder or a newer refresh made outdated is not made if it has not
// started, and dropped if it has.
class KeypadOverview : public QWidget {
    Q_OBJECT

public:
    explicit KeypadOverview(QWidget *parent = nullptr);

    // The keys' files are those the host reads (Windows' redirected copies where they are).
    void setDataFolder(const QString &folder, const VirtualStore &store);
    void refresh();          // reads and draws the twelve keys (in the background)
    void refreshWhenShown(); // now if shown; a hidden page draws when it comes to the front
    // The table in the grid and its file, when it holds changes not written (none: null): the
    // key of that file is drawn from it, marked 未保存, never from the file on disk.
    void setEditedTable(const QString &file, const Layout *layout);
    bool markersOn() const;
    bool isLoading() const { return pending_ > 0; }

    QCheckBox *markProblemCellsBox; // "問題のあるセルに印を付ける"
    QScrollArea *thumbnailScroll;   // the keys, two to a row
    std::array<KeypadThumbnail *, kKeyCount> thumbnails{}; // in the key panel's order
    QLabel *preview; // the larger picture of the key under the pointer ("keypadPreview")

signals:
    void keyClicked(int index);
    void keyDoubleClicked(int index);
    void markersToggled(bool on);
    // Every key of the last refresh is shown.
    void picturesReady();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool isEditedFile(int index) const;
    void showEdited(); // the edited key from the table, the others as last drawn
    void showPreview(int index);

    // What tells that a key's file is the one drawn before.
    struct Drawn {
        bool valid = false;
        QString file;
        FileStamp stamp;
        KeypadPicture picture;
    };

    QString dataFolder_;
    VirtualStore store_;
    QThreadPool workers_;
    // Large files, a few at a time on threads of their own: what the system allocator keeps of a
    // thread's largest picture stays with those threads, not with every worker.
    QThreadPool largeFileWorkers_;
    std::array<Drawn, kKeyCount> drawn_{};
    // The latest refresh, read by the workers too: a picture of an older one is not made.
    std::shared_ptr<std::atomic<quint64>> generation_ = std::make_shared<std::atomic<quint64>>(0);
    int pending_ = 0;
    QString editedFile_;
    const Layout *editedLayout_ = nullptr;
    int shownPreview_ = 0;
};

} // namespace padwright
