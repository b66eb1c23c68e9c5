#include "recovery.h"

#include "cell_text.h"
#include "error.h"
#include "error_box.h"
#include "file_system.h"
#include "key_file_panel.h"
#include "layout_documents.h"
#include "layout_text.h"
#include "question_box.h"
#include "settings_file.h"
#include "table_edit.h"
#include "text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>

#include <functional>
#include <utility>

namespace padwright {

namespace {

const QString kSuffix = QStringLiteral(".recovery");
const QString kInPlaceSuffix = QStringLiteral(".inplace");
// A recovery file is a layout's text and a few names: one far larger is not ours.
// Every text of a layout a key file holds (at most 64 Mi units) and of a character table the
// settings file holds, two bytes a unit, and room for the names: what a keep of work that can be
// written produces. Work beyond that is not kept (and the status bar says so).
constexpr qint64 kMaxRecoveryBytes = 2 * 2 * kMaxTextFileBytes + (1 << 20);

// The parts of a layout its text is written from, copied for the writing thread (the texts are
// shared until the editor changes them).
struct LayoutSnapshot {
    explicit LayoutSnapshot(const Layout &layout)
        : texts(layout.grid.texts()), geometry(layout.grid.geometry()), props(layout.props),
          attrs(std::make_shared<CellAttrTable>(layout.attrs)) {}
    GridModel::TextMap texts;
    GridModel::Geometry geometry;
    TableProps props;
    std::shared_ptr<CellAttrTable> attrs;
};

// The text the writer writes for the layout (the character table's texts made one line first,
// as the settings file takes them). A text the writer refuses is written as it can be and kept
// exactly beside the text (`exact`), so that the work is kept whole all the same; nothing only if
// the writer still refuses.
std::optional<QString> layoutTextOf(const LayoutSnapshot &snapshot, bool oneLineTexts,
                                    std::vector<CellTextAt> &exact) {
    exact.clear();
    GridModel grid;
    grid.setGeometry(snapshot.geometry);
    grid.setTexts(snapshot.texts);
    if (oneLineTexts)
        makeCellTextsSingleLine(grid);
    QStringList lines;
    try {
        writeLayout(grid, snapshot.props, *snapshot.attrs, lines);
    } catch (const Error &) {
        GridModel::TextMap texts = grid.texts();
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            QString written = toWritableText(it.value());
            if (written == it.value())
                continue;
            exact.push_back({GridModel::colOfKey(it.key()), GridModel::rowOfKey(it.key()),
                             std::exchange(it.value(), std::move(written))});
        }
        grid.setTexts(std::move(texts));
        lines.clear();
        try {
            writeLayout(grid, snapshot.props, *snapshot.attrs, lines);
        } catch (const Error &) {
            return std::nullopt;
        }
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Whole or not at all, readable by the user alone, never through a link planted in its place.
bool writeAtomically(const QString &path, const QByteArray &bytes) {
    FileWriteOptions options;
    options.privateFile = true;
    try {
        writeFileAtomically(path, bytes, options);
    } catch (const Error &) {
        return false;
    }
    return true;
}

QString sessionFile(const QString &folder, const QString &id, const QString &suffix) {
    return folder + QStringLiteral("session-") + id + suffix;
}

} // namespace

RecoveryKeeper::RecoveryKeeper(LayoutDocuments &layouts, const KeyFilePanel &keyFiles,
                               QString folder, QObject *parent)
    : QObject(parent), layouts_(layouts), keyFiles_(keyFiles), folder_(std::move(folder)) {
    folder_ = QDir::fromNativeSeparators(folder_);
    if (!folder_.endsWith(u'/'))
        folder_ += u'/';
    disk_.setMaxThreadCount(1);
    timer_.setSingleShot(true);
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, [this] { keepNow(); });

    // The folder is the user's alone: a real folder of the user's, closed to others. A link, or
    // a folder of anyone else, is not used (nor changed): without it nothing is kept.
    if (!makePrivateFolder(folder_))
        return;
    const QString id = QStringLiteral("%1-%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    lock_ = ProcessLock::tryFile(sessionFile(folder_, id, QStringLiteral(".lock")));
    if (!lock_)
        return;
    recoveryFile_ = sessionFile(folder_, id, kSuffix);
    inPlaceFile_ = sessionFile(folder_, id, kInPlaceSuffix);
    layouts_.mainDocument().setInPlaceKeepingFile(inPlaceFile_);
    // A drag's moves are kept with the step its release makes, not one copy a delay mid-drag.
    // The selection alone is not work to keep.
    const auto keepChange = [this](LayoutDocument::ChangeKinds kinds) {
        if (!(kinds & LayoutDocument::PartChanged) &&
            (kinds & (LayoutDocument::LayoutChanged | LayoutDocument::ModifiedChanged |
                      LayoutDocument::FileChanged)))
            schedule();
    };
    connect(&layouts_.mainDocument(), &LayoutDocument::changed, this, keepChange);
    // The character table is written only at closing: what differs from the table this session
    // read is unwritten, the edit mode's working copy included.
    std::vector<CellTextAt> unwritable;
    charTableAsRead_ =
        layoutTextOf(LayoutSnapshot(layouts_.charTable()), true, unwritable).value_or(QString());
    connect(&layouts_.charTableDocument(), &LayoutDocument::changed, this, keepChange);
}

RecoveryKeeper::~RecoveryKeeper() {
    // A normal end: nothing to recover, whatever was unwritten was the user's to throw away.
    timer_.stop();
    disk_.waitForDone();
    if (!recoveryFile_.isEmpty() && !leftForNextStart_)
        QFile::remove(recoveryFile_);
    if (!inPlaceFile_.isEmpty()) {
        layouts_.mainDocument().setInPlaceKeepingFile(QString());
        QFile::remove(inPlaceFile_);
    }
    lock_.releaseAndRemove();
}

void RecoveryKeeper::waitForDisk() {
    disk_.waitForDone();
}

void RecoveryKeeper::schedule() {
    // At most one delay after the first change not yet kept, however fast the next ones come.
    if (!recoveryFile_.isEmpty() && !timer_.isActive())
        timer_.start();
}

void RecoveryKeeper::keepNow() {
    if (!recoveryFile_.isEmpty())
        disk_.start(keepingJob());
}

void RecoveryKeeper::keepForNextStart() {
    if (recoveryFile_.isEmpty())
        return;
    timer_.stop();
    disk_.waitForDone();
    keepingJob()();
    leftForNextStart_ = true;
}

std::function<void()> RecoveryKeeper::keepingJob() {
    // Only copies are taken here (the texts are shared); the texts are written, compared and
    // the disk waited for on the thread.
    std::optional<LayoutSnapshot> layout;
    if (layouts_.mainDocument().isModified())
        layout.emplace(layouts_.mainDocument().layout());
    LayoutSnapshot table(layouts_.showsCharTable() ? layouts_.charTableDocument().layout()
                                                   : layouts_.charTable());
    const RecoveredWork work{layouts_.mainDocument().fileName(),
                             keyFiles_.dataFolder(),
                             QDateTime::currentDateTime(),
                             QString(),
                             QString(),
                             {},
                             {}};
    return [this, path = recoveryFile_, layout = std::move(layout), table = std::move(table),
            asRead = charTableAsRead_, work] {
        RecoveredWork kept = work;
        if (layout) {
            if (const std::optional<QString> text =
                    layoutTextOf(*layout, false, kept.layoutCells)) {
                kept.layoutText = *text;
            } else {
                // A layout no file can hold: its last copy kept stays, beside the table's.
                if (const OwnFile last = readOwnFile(path, kMaxRecoveryBytes); last.bytes)
                    if (const auto previous = readRecoveryFile(*last.bytes))
                        kept = {previous->keyFile,
                                previous->dataFolder,
                                previous->time,
                                previous->layoutText,
                                QString(),
                                previous->layoutCells,
                                {}};
            }
        }
        std::vector<CellTextAt> tableCells;
        if (const std::optional<QString> text = layoutTextOf(table, true, tableCells);
            text && (*text != asRead || !tableCells.empty())) {
            kept.charTableText = *text;
            kept.charTableCells = std::move(tableCells);
        }
        if (kept.layoutText.isEmpty() && kept.charTableText.isEmpty()) {
            QFile::remove(path);
            return;
        }
        // Never more than a start reads back: past that nothing is written, and the box says so.
        const QByteArray bytes = recoveryFileText(kept);
        const Kept result = bytes.size() > kMaxRecoveryBytes ? Kept::TooLarge
                            : writeAtomically(path, bytes)   ? Kept::Written
                                                             : Kept::Failed;
        // The keeper outlives its writes (its end waits for them).
        QMetaObject::invokeMethod(
            this, [this, result] { keptOrNot(result); }, Qt::QueuedConnection);
    };
}

void RecoveryKeeper::keptOrNot(Kept result) {
    // A full disk or a folder gone read-only: said once, and tried again after the delay,
    // until keeping works again. Work too large to keep is said once too, and kept again at
    // the next change (it may have shrunk).
    if (result == Kept::Written) {
        failureSaid_ = false;
        return;
    }
    if (std::exchange(failureSaid_, true))
        return schedule();
    if (result == Kept::TooLarge) {
        emit note(
            QStringLiteral("変更が大きすぎて復元用のコピーを保存できません（%1 MiB を超えます）")
                .arg(kMaxRecoveryBytes >> 20));
        return;
    }
    emit note(QStringLiteral("復元用のコピーを保存できません（%1）。続けて再試行します")
                  .arg(QDir::toNativeSeparators(folder_)));
    schedule();
}

namespace {

// Kept aside as .bad, with a box saying why.
void keepAside(const QString &path, const QString &why) {
    const QString bad = path + QStringLiteral(".bad");
    replaceFile(path, bad);
    showErrorBox(QStringLiteral("前回の変更を復元できません。%1\n%2 として残しました")
                     .arg(why, QDir::toNativeSeparators(bad)));
}

// Each file of that kind a dead editor left, newest first, with its bytes (none when it could not
// be read), while that editor's lock is held; the files of running editors and `own` are passed.
void forEachLeftBehind(const QString &folder, const QString &suffix, const QString &own,
                       const std::function<void(const QString &path,
                                                const std::optional<QByteArray> &bytes)> &handle) {
    const QFileInfoList left =
        QDir(folder).entryInfoList({QStringLiteral("session-*") + suffix}, QDir::Files, QDir::Time);
    for (const QFileInfo &file : left) {
        if (file.absoluteFilePath() == QFileInfo(own).absoluteFilePath())
            continue;
        const QString id = file.completeBaseName().mid(QStringLiteral("session-").size());
        ProcessLock owner = ProcessLock::tryFile(sessionFile(folder, id, QStringLiteral(".lock")));
        if (!owner)
            continue; // its editor still runs: the file is that editor's
        // Listed before the lock was ours: another editor starting too may have taken it since.
        // Only a regular file of the user's is ours to read (a link or a pipe planted in its
        // place is not even opened).
        const OwnFile left = readOwnFile(file.absoluteFilePath(), kMaxRecoveryBytes);
        if (left.ours)
            handle(file.absoluteFilePath(), left.bytes);
        owner.releaseAndRemove();
    }
}

} // namespace

void RecoveryKeeper::offerUnfinishedWrites(QWidget *window) {
    forEachLeftBehind(
        folder_, kInPlaceSuffix, inPlaceFile_,
        [&](const QString &path, const std::optional<QByteArray> &bytes) {
            QString target;
            QByteArray old;
            if (!bytes || !readInPlaceKeeping(*bytes, target, old)) {
                keepAside(path, QStringLiteral("書き込み前のファイルを読めません。"));
                return;
            }
            QMessageBox box(
                QMessageBox::NoIcon, QStringLiteral("確認"),
                QStringLiteral("%1 の書き込みが途中で終わりました。元に戻しますか\n(%2)")
                    .arg(QFileInfo(target).fileName(), QDir::toNativeSeparators(target)),
                QMessageBox::NoButton, window);
            box.setObjectName(QStringLiteral("UnfinishedWriteQuestion"));
            QPushButton *back = box.addButton(QStringLiteral("元に戻す"), QMessageBox::AcceptRole);
            QPushButton *leave = box.addButton(QStringLiteral("そのまま"), QMessageBox::RejectRole);
            box.setDefaultButton(back);
            box.setEscapeButton(leave);
            execBox(box);
            if (box.clickedButton() == back) {
                // Only over the file it names, and only when that is a regular file of the
                // user's: a kept copy never writes anywhere else.
                if (!isOwnRegularFile(target)) {
                    keepAside(path, QStringLiteral("%1 はあなたの通常のファイルではありません。")
                                        .arg(QDir::toNativeSeparators(target)));
                    return;
                }
                try {
                    saveFileBytes(target, old);
                } catch (const Error &error) {
                    keepAside(path, error.message());
                    return;
                }
            }
            QFile::remove(path);
        });
}

void RecoveryKeeper::offerLeftWork(QWidget *window) {
    if (recoveryFile_.isEmpty())
        return;
    // One left work is brought back at a time: a second would replace the first. The others
    // stay where they are, to be offered at the next start.
    bool restoredOne = false;
    int waiting = 0;
    forEachLeftBehind(
        folder_, kSuffix, recoveryFile_,
        [&](const QString &path, const std::optional<QByteArray> &bytes) {
            if (restoredOne) {
                ++waiting;
                return;
            }
            std::optional<RecoveredWork> work = bytes ? readRecoveryFile(*bytes) : std::nullopt;
            if (!work) {
                keepAside(path, QStringLiteral("復元用のファイルを読めません。"));
                return;
            }

            // A key file is taken only where this user could have written it; its whole path is
            // shown, so that where the work belongs is seen before it comes back.
            if (!work->keyFile.isEmpty() && !couldHaveWritten(work->keyFile))
                work->keyFile.clear();
            // A data folder as the settings file takes one: none it could not hold.
            if (breaksLine(work->dataFolder))
                work->dataFolder.clear();
            QStringList named;
            if (!work->layoutText.isEmpty())
                named << (work->keyFile.isEmpty()
                              ? QStringLiteral("新しい表")
                              : QDir::toNativeSeparators(
                                    QFileInfo(work->keyFile).absoluteFilePath()));
            if (!work->charTableText.isEmpty())
                named << QStringLiteral("文字表");
            QMessageBox box(
                QMessageBox::NoIcon, QStringLiteral("確認"),
                // The date as Japanese writes it, whatever the locale's own form.
                QStringLiteral("前回、書き込まれていない変更が残っています。復元しますか\n"
                               "(%1、%2)")
                    .arg(named.join(QStringLiteral("と")),
                         work->time.toString(QStringLiteral("yyyy/MM/dd HH:mm"))),
                QMessageBox::NoButton, window);
            box.setObjectName(QStringLiteral("RecoveryQuestion"));
            QPushButton *restore = box.addButton(QStringLiteral("復元"), QMessageBox::AcceptRole);
            QPushButton *discard =
                box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
            box.setDefaultButton(restore);
            box.setEscapeButton(discard);
            execBox(box);
            if (box.clickedButton() != restore) {
                QFile::remove(path);
                return;
            }
            // Both read before either is taken: a file that does not read changes nothing.
            auto table = std::make_unique<Layout>();
            try {
                if (!work->charTableText.isEmpty()) {
                    readLayout(table->grid, table->props, table->attrs,
                               QStringView(work->charTableText));
                    for (const CellTextAt &cell : work->charTableCells)
                        if (cell.col < table->grid.colCount() && cell.row < table->grid.rowCount())
                            table->grid.setCell(cell.col, cell.row, cell.text);
                }
                if (!work->layoutText.isEmpty())
                    layouts_.mainDocument().restore(work->keyFile, work->layoutText,
                                                    QStringLiteral("復元"), work->layoutCells);
            } catch (const Error &error) {
                keepAside(path, error.message());
                return;
            }
            if (!work->charTableText.isEmpty()) {
                copyLayout(*table, layouts_.charTable());
                makeCellTextsSingleLine(layouts_.charTable().grid);
            }
            // Kept as this session's until the work is written or thrown away.
            disk_.waitForDone();
            replaceFile(path, recoveryFile_);
            restoredOne = true;
            emit restored(work->dataFolder);
            schedule();
        });
    if (waiting > 0)
        emit note(QStringLiteral("ほかにも書き込まれていない変更が %1 件残っています。"
                                 "次に起動したときに尋ねます")
                      .arg(waiting));
    offerUnfinishedWrites(window);
    // Temporary files of writes that a dead editor did not finish: never a whole state.
    for (const QFileInfo &file :
         QDir(folder_).entryInfoList({QStringLiteral("session-*.tmp")}, QDir::Files)) {
        const QString id =
            file.fileName().mid(QStringLiteral("session-").size()).section(u'.', 0, 0);
        if (sessionFile(folder_, id, kSuffix) == recoveryFile_)
            continue; // this editor's own
        if (ProcessLock owner =
                ProcessLock::tryFile(sessionFile(folder_, id, QStringLiteral(".lock")))) {
            QFile::remove(file.absoluteFilePath());
            owner.releaseAndRemove();
        }
    }
    // Locks of editors that ended without leaving work behind.
    for (const QFileInfo &file :
         QDir(folder_).entryInfoList({QStringLiteral("session-*.lock")}, QDir::Files)) {
        // Taken only from a dead editor (this one's own is held), and removed at once.
        ProcessLock::tryFile(file.absoluteFilePath()).releaseAndRemove();
    }
}

} // namespace padwright
