#include "keypad_overview.h"

#include "cell_painter.h"
#include "error.h"
#include "error_box.h"
#include "file_system.h"
#include "fonts.h"
#include "hints.h"
#include "key_file_panel.h"
#include "keypad_pictures.h"
#include "layout_checks.h"
#include "layout_text.h"
#include "layouts.h"
#include "system_colors.h"
#include "text_file.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

namespace padwright {

namespace {

constexpr int kNameBand = 16;
// A file at the 64 MiB cap holds up to 300 MiB while its picture is made (its bytes, their
// text, the layout's texts), and the system allocator keeps about that for the thread that made
// it: large files are drawn two at a time, on two threads of their own, so that twelve at the
// cap stay within 1 GiB while they are drawn and after (twelve workers would take 3 to 4 GiB).
constexpr qint64 kLargeFile = 1 << 20;
constexpr int kLargeFilesAtOnce = 2;
const QString kThumbnailHint =
    QStringLiteral("クリックでキーを選び、ダブルクリックで読み込みます。");

} // namespace

KeypadPicture keypadPicture(const Layout &layout, const QSize &box, const QFont &font) {
    KeypadPicture picture;
    picture.present = true;
    picture.readable = true;
    const Layout &l = layout;
    const auto draw = [&l](QPainter &canvas, int col, int row, QRect rect, CellState state) {
        drawAttributedCell(canvas, l.grid, col, row, rect, state, l.props, l.attrs);
    };
    picture.thumbnail = renderGridThumbnail(l.grid, box, font, draw);
    picture.preview = renderGridThumbnail(l.grid, KeypadThumbnail::kPreviewBox, font, draw);
    for (const CellFinding &finding : checkLayout(l.grid, l.props, l.attrs, font))
        picture.problems << QStringLiteral("%1列%2行 %3")
                                .arg(finding.col)
                                .arg(finding.row)
                                .arg(findingHint(finding));
    picture.findings = static_cast<int>(picture.problems.size());
    return picture;
}

KeypadPicture keypadPicture(const QString &file, const QSize &box, const QFont &font) {
    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) {
        KeypadPicture absent;
        absent.file = file;
        return absent;
    }
    auto layout = std::make_unique<Layout>();
    TextFileFacts facts;
    try {
        readLayout(layout->grid, layout->props, layout->attrs, QStringView(loadText(file, &facts)));
    } catch (const Error &) {
        KeypadPicture unreadable; // shown as a key whose file does not read
        unreadable.file = file;
        unreadable.present = true;
        return unreadable;
    }
    KeypadPicture picture = keypadPicture(*layout, box, font);
    picture.file = file;
    picture.looksLikeUnmarkedUtf8 = facts.looksLikeUnmarkedUtf8;
    picture.warning = readWarning(info.fileName(), facts);
    picture.encoding = encodingName(facts.encoding);
    if (picture.looksLikeUnmarkedUtf8)
        picture.problems << kUnmarkedUtf8Hint.chopped(1); // without its 。
    if (!picture.warning.isEmpty())
        picture.problems << picture.warning;
    picture.findings +=
        (picture.looksLikeUnmarkedUtf8 ? 1 : 0) + int(facts.cutShort) + int(facts.changing);
    return picture;
}

KeypadThumbnail::KeypadThumbnail(int index, QWidget *parent) : QWidget(parent), index_(index) {
    setObjectName(QStringLiteral("keypadThumbnail%1").arg(index));
    setAccessibleName(keyNames[size_t(index)]);
    setFixedSize(kPictureBox.width() + 6, kPictureBox.height() + kNameBand + 6);
    setHint(this, kThumbnailHint);
}

void KeypadThumbnail::setPicture(KeypadPicture picture) {
    picture_ = std::move(picture);
    // The status bar names the problems first, then what the file's encoding means when it is
    // not what the host reads.
    QString hint;
    if (!picture_.problems.isEmpty())
        hint = QStringLiteral("%1件: %2。")
                   .arg(picture_.findings)
                   .arg(picture_.problems.join(QStringLiteral("、")));
    if (picture_.unsaved)
        hint += QStringLiteral("書き込まれていない変更を含む、グリッドの表です。");
    hint += kThumbnailHint;
    if (picture_.looksLikeUnmarkedUtf8)
        hint += kUnmarkedUtf8Hint;
    else if (picture_.readable && !picture_.encoding.isEmpty())
        hint += QStringLiteral("%1 で書かれたファイルです。").arg(picture_.encoding);
    setHint(this, hint);
    // A screen reader names the keypad by its key, and says what the picture says.
    setAccessibleName(keyNames[size_t(index_)]);
    QString state;
    if (picture_.loading)
        state = QStringLiteral("読み込み中");
    else if (!picture_.present)
        state = QStringLiteral("ファイルなし");
    else if (!picture_.readable)
        state = QStringLiteral("読めません");
    else
        state = QStringLiteral("問題 %1 件").arg(picture_.findings);
    if (picture_.unsaved)
        state += QStringLiteral("、未保存");
    setAccessibleDescription(state);
    update();
}

void KeypadThumbnail::paintEvent(QPaintEvent *) {
    QPainter canvas(this);
    const QRect name(3, 1, width() - 6, kNameBand);
    canvas.setPen(picture_.present ? palette().color(QPalette::WindowText)
                                   : palette().color(QPalette::Disabled, QPalette::WindowText));
    QString label = keyNames[static_cast<size_t>(index_)];
    if (picture_.readable && !picture_.encoding.isEmpty())
        label += u' ' + picture_.encoding;
    QRect said;
    canvas.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, label, &said);
    if (picture_.unsaved) {
        canvas.setPen(QColor(0x00, 0x00, 0xCC));
        canvas.drawText(name.adjusted(said.width() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("未保存"));
    }
    if (picture_.present && (!picture_.readable || picture_.findings > 0)) {
        canvas.setPen(QColor(0xCC, 0x00, 0x00));
        canvas.drawText(name, Qt::AlignRight | Qt::AlignVCenter,
                        picture_.readable ? QStringLiteral("%1件").arg(picture_.findings)
                                          : QStringLiteral("読めません"));
    }
    const QRect box(3, kNameBand + 2, kPictureBox.width(), kPictureBox.height());
    if (!picture_.thumbnail.isNull()) {
        QRect image(QPoint(0, 0), picture_.thumbnail.size());
        image.moveCenter(box.center());
        canvas.drawImage(image.topLeft(), picture_.thumbnail);
    } else if (!picture_.loading) {
        canvas.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
        canvas.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

void KeypadThumbnail::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        emit clicked(index_);
}

void KeypadThumbnail::mouseDoubleClickEvent(QMouseEvent *event) {
    // Qt sends a press before the double click, so clicked has already been emitted for this key.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(index_);
}

void KeypadThumbnail::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    emit pointerEntered(index_);
}

void KeypadThumbnail::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    emit pointerLeft(index_);
}

KeypadOverview::KeypadOverview(QWidget *parent) : QWidget(parent) {
    largeFileWorkers_.setMaxThreadCount(kLargeFilesAtOnce);
    // A pool of its own: Qt's painting spreads large fills over the global pool, and would wait
    // for the pictures if they took its threads. A core stays free for the window.
    workers_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    markProblemCellsBox = new QCheckBox(QStringLiteral("問題のあるセルに印を付ける"), this);
    markProblemCellsBox->setObjectName(QStringLiteral("markProblemCellsBox"));
    setHint(markProblemCellsBox,
            QStringLiteral("文字がはみ出すセル、文字色と背景色の差が小さいセルの右上に赤い印を"
                           "付けます。"));
    column->addWidget(markProblemCellsBox);

    thumbnailScroll = new QScrollArea(this);
    thumbnailScroll->setObjectName(QStringLiteral("thumbnailScroll"));
    // A keyboard stop of its own (the arrows scroll it): a reader says what it holds.
    thumbnailScroll->setAccessibleName(QStringLiteral("キーの表"));
    // The style draws no focus on a scroll area's frame: the frame shows it, as wide as ever.
    thumbnailScroll->setStyleSheet(QStringLiteral(
        "QScrollArea#thumbnailScroll:focus { border: 1px solid palette(highlight); }"));
    thumbnailScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *sheet = new QWidget;
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(4);
    for (int i = 0; i < kKeyCount; ++i) {
        auto *thumbnail = new KeypadThumbnail(i, sheet);
        thumbnails[static_cast<size_t>(i)] = thumbnail;
        grid->addWidget(thumbnail, i / 2, i % 2);
        connect(thumbnail, &KeypadThumbnail::clicked, this, &KeypadOverview::keyClicked);
        connect(thumbnail, &KeypadThumbnail::doubleClicked, this,
                &KeypadOverview::keyDoubleClicked);
        connect(thumbnail, &KeypadThumbnail::pointerEntered, this, &KeypadOverview::showPreview);
        connect(thumbnail, &KeypadThumbnail::pointerLeft, this, [this] { preview->hide(); });
    }
    // Beside the page, over the grid, without taking the focus or the pointer.
    preview = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    preview->setObjectName(QStringLiteral("keypadPreview"));
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    preview->setAttribute(Qt::WA_ShowWithoutActivating);
    preview->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #808080; background: white; "
                                          "padding: 4px; }"));
    thumbnailScroll->setWidget(sheet);
    column->addWidget(thumbnailScroll, 1);

    connect(markProblemCellsBox, &QCheckBox::toggled, this, &KeypadOverview::markersToggled);
}

void KeypadOverview::setDataFolder(const QString &folder, const VirtualStore &store) {
    dataFolder_ = folder;
    store_ = store;
}

bool KeypadOverview::markersOn() const {
    return markProblemCellsBox->isChecked();
}

void KeypadOverview::refresh() {
    const quint64 generation = ++*generation_;
    pending_ = 0;
    for (int i = 0; i < kKeyCount; ++i) {
        const auto at = static_cast<size_t>(i);
        const QString file = keyFileToRead(dataFolder_, i, store_);
        if (isEditedFile(i))
            continue; // drawn from the table below
        const FileStamp stamp = fileStamp(file);
        if (drawn_[at].valid && drawn_[at].file == file && drawn_[at].stamp == stamp) {
            thumbnails[at]->setPicture(drawn_[at].picture);
            continue;
        }
        // Nothing of another folder or an older file stays on show while the key is read.
        KeypadPicture waiting;
        waiting.file = file;
        waiting.loading = true;
        thumbnails[at]->setPicture(waiting);
        ++pending_;
        auto *watcher = new QFutureWatcher<KeypadPicture>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [=, this] {
            watcher->deleteLater();
            if (generation != *generation_)
                return; // another folder or a newer refresh owns the page
            KeypadPicture picture = watcher->result();
            drawn_[at] = {true, file, stamp, picture};
            if (!isEditedFile(i))
                thumbnails[at]->setPicture(std::move(picture));
            if (--pending_ == 0)
                emit picturesReady();
        });
        QThreadPool *pool = stamp.size >= kLargeFile ? &largeFileWorkers_ : &workers_;
        watcher->setFuture(
            QtConcurrent::run(pool, [file, palette = QGuiApplication::palette(),
                                     font = layoutGridFont(), generation, latest = generation_] {
                // A picture that a newer refresh made outdated while it waited is not made.
                if (*latest != generation)
                    return KeypadPicture();
                const PaletteForThisThread colours(palette);
                try {
                    return keypadPicture(file, KeypadThumbnail::kPictureBox, font);
                } catch (...) {
                    // Whatever went wrong reading it, the key is shown as one that does not read.
                    KeypadPicture failed;
                    failed.file = file;
                    failed.present = true;
                    return failed;
                }
            }));
    }
    showEdited();
    if (pending_ == 0)
        emit picturesReady();
}

bool KeypadOverview::isEditedFile(int index) const {
    if (!editedLayout_ || editedFile_.isEmpty())
        return false;
    const QString edited = QFileInfo(editedFile_).absoluteFilePath();
    return QFileInfo(keyFileToRead(dataFolder_, index, store_)).absoluteFilePath() == edited ||
           QFileInfo(keyFileName(dataFolder_, index)).absoluteFilePath() == edited;
}

void KeypadOverview::setEditedTable(const QString &file, const Layout *layout) {
    editedFile_ = file;
    editedLayout_ = layout;
    if (isVisible())
        showEdited();
}

void KeypadOverview::showEdited() {
    for (int i = 0; i < kKeyCount; ++i) {
        const auto at = static_cast<size_t>(i);
        KeypadThumbnail &thumbnail = *thumbnails[at];
        if (isEditedFile(i)) {
            KeypadPicture picture =
                keypadPicture(*editedLayout_, KeypadThumbnail::kPictureBox, layoutGridFont());
            picture.file = editedFile_;
            picture.unsaved = true;
            thumbnail.setPicture(std::move(picture));
        } else if (thumbnail.picture().unsaved) {
            // Written or dropped since: the file as last drawn, or read again.
            if (drawn_[at].valid && drawn_[at].stamp == fileStamp(drawn_[at].file))
                thumbnail.setPicture(drawn_[at].picture);
            else
                return refresh();
        }
    }
    if (preview->isVisible())
        showPreview(shownPreview_);
}

void KeypadOverview::showPreview(int index) {
    const KeypadThumbnail &thumbnail = *thumbnails[static_cast<size_t>(index)];
    const QImage &picture = thumbnail.picture().preview;
    shownPreview_ = index;
    if (picture.isNull()) {
        preview->hide();
        return;
    }
    preview->setPixmap(QPixmap::fromImage(picture));
    preview->adjustSize();
    // Left of the page, level with the thumbnail, inside the thumbnail's screen.
    const QRect at = QRect(thumbnail.mapToGlobal(QPoint(0, 0)), thumbnail.size());
    QRect room(QPoint(0, 0), preview->size());
    room.moveTopRight(QPoint(mapToGlobal(QPoint(0, 0)).x() - 8, at.top()));
    if (const QScreen *screen = thumbnail.screen()) {
        const QRect screenRoom = screen->availableGeometry();
        room.moveBottom(std::min(room.bottom(), screenRoom.bottom()));
        room.moveTop(std::max(room.top(), screenRoom.top()));
        room.moveLeft(std::max(room.left(), screenRoom.left()));
    }
    preview->move(room.topLeft());
    preview->show();
}

void KeypadOverview::refreshWhenShown() {
    // Nothing is noted for a hidden page, since showEvent refreshes in any case.
    if (isVisible())
        refresh();
}

void KeypadOverview::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    preview->hide();
}

void KeypadOverview::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Brought to the front: the files may have changed outside the editor too.
    guarded([this] { refresh(); });
}

} // namespace padwright
