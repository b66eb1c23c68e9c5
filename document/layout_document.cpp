#include "layout_document.h"

#include "error.h"
#include "layout_tables.h"
#include "layout_text.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>

#include <utility>

namespace padwright {

LayoutDocument::LayoutDocument(QObject *parent)
    : QObject(parent), layout_(std::make_unique<Layout>()), history_(*layout_) {
    cleanPoints_.push_back({0, QString()});
}

LayoutDocument::~LayoutDocument() = default;

bool LayoutDocument::edit(const QString &name, const std::function<void(Layout &)> &change) {
    endChangeInParts();
    const TableProps propsBefore = layout_->props;
    try {
        change(*layout_);
    } catch (...) {
        history_.revert();
        changedCells_ = history_.lastRegion();
        emit changed(ContentChanged | TableChanged);
        throw;
    }
    ChangeKinds kinds = ContentChanged;
    if (layout_->props != propsBefore)
        kinds |= TableChanged;
    const qint64 from = place();
    if (!history_.commit(name)) {
        // Nothing to undo, but maybe a new file name all the same (a read of an equal layout):
        // it is the file's from here on, not part of the next step.
        history_.rebase();
        changedCells_ = {};
        tellFileName();
        return false;
    }
    stepMade(from, kinds);
    return true;
}

bool LayoutDocument::setCellText(int col, int row, const QString &text) {
    return edit(QStringLiteral("文字の入力"),
                [&](Layout &layout) { layout.grid.setCell(col, row, text); });
}

void LayoutDocument::changeInParts(const QString &name, const std::function<void(Layout &)> &part) {
    if (partsName_ != name)
        endChangeInParts();
    partsName_ = name;
    part(*layout_);
    changedCells_ = {};
    changedCells_.whole = true;
    emit changed(ContentChanged | PartChanged);
}

bool LayoutDocument::endChangeInParts() {
    const QString name = std::exchange(partsName_, QString());
    if (name.isEmpty())
        return false;
    const qint64 from = place();
    if (!history_.commit(name))
        return false;
    stepMade(from, ContentChanged | TableChanged);
    return true;
}

void LayoutDocument::select(const GridModel::Selection &selection) {
    const GridModel::Selection before = layout_->grid.selectionCorners();
    layout_->grid.setSelection(selection.anchorCol, selection.anchorRow, selection.col,
                               selection.row);
    if (layout_->grid.selectionCorners() != before)
        emit selectionChanged();
}

void LayoutDocument::stepMade(qint64 from, ChangeKinds kinds) {
    // The states undone before the step are gone, and so are the oldest the history let go.
    const qint64 oldest = history_.droppedCount();
    std::erase_if(cleanPoints_,
                  [&](const CleanPoint &p) { return p.place > from || p.place < oldest; });
    settleModified();
    changedCells_ = history_.lastRegion();
    emit changed(kinds);
    emit historyChanged();
    tellFileName();
}

void LayoutDocument::moved(const LayoutHistory::Move &move) {
    if (!move.moved)
        return;
    ChangeKinds kinds = ContentChanged | HistoryMoved;
    if (move.tableChanged)
        kinds |= TableChanged;
    settleModified();
    changedCells_ = history_.lastRegion();
    emit changed(kinds);
    emit historyChanged();
    tellFileName();
}

void LayoutDocument::undo() {
    endChangeInParts();
    moved(history_.undo());
}

void LayoutDocument::redo() {
    endChangeInParts();
    moved(history_.redo());
}

bool LayoutDocument::takeBackLatest(const QString &name) {
    endChangeInParts();
    // The latest step made is the highest of its name: steps above the top were made after
    // the top and then undone, and a new step drops them.
    for (int i = history_.stepCount() - 1; i >= 0; --i) {
        if (history_.stepName(i) != name)
            continue;
        if (i != history_.undoCount() - 1)
            return false;
        undo();
        return true;
    }
    return false;
}

bool LayoutDocument::isModified() const {
    const QString file = fileName();
    const qint64 at = place();
    return std::none_of(cleanPoints_.begin(), cleanPoints_.end(),
                        [&](const CleanPoint &p) { return p.place == at && p.file == file; });
}

void LayoutDocument::setClean() {
    endChangeInParts();
    // The file holds this state now, whatever it held before.
    const QString file = fileName();
    std::erase_if(cleanPoints_, [&](const CleanPoint &p) { return p.file == file; });
    cleanPoints_.push_back({place(), file});
    settleModified();
}

void LayoutDocument::startAfresh() {
    partsName_.clear();
    history_.reset();
    cleanPoints_.assign(1, {0, fileName()});
    settleModified();
    emit historyChanged();
}

void LayoutDocument::startFrom(const Layout &from) {
    copyLayout(from, *layout_);
    startAfresh();
    changedCells_ = {};
    changedCells_.whole = true;
    emit changed(ContentChanged | TableChanged);
}

namespace {

// A layout read into a copy, its errors told with the file's name.
std::unique_ptr<Layout> scratchRead(const Layout &from, const QString &path, QStringView text) {
    try {
        return readLayoutCopy(from, text);
    } catch (const Error &error) {
        // The reader's message says what; the user also needs to know which file and where.
        if (error.line() <= 0)
            throw;
        throw Error(QStringLiteral("%1 の %2 行目を読めません。\n%3")
                        .arg(QFileInfo(path).fileName())
                        .arg(error.line())
                        .arg(error.message()),
                    error.line());
    }
}

} // namespace

void LayoutDocument::read(const QString &path, const std::optional<QString> &text) {
    const QString builtIn = text ? QString() : defaultLayoutLines().join(u'\n');
    const auto scratch = scratchRead(*layout_, path, text ? QStringView(*text) : builtIn);
    const QString file = QFileInfo(path).absoluteFilePath();
    edit(QStringLiteral("読み込み"), [&](Layout &layout) {
        copyLayout(*scratch, layout);
        history_.setOrigin({file, true});
    });
    setClean();
}

void LayoutDocument::restore(const QString &file, const QString &text, const QString &name,
                             const std::vector<CellTextAt> &cells) {
    const auto scratch = scratchRead(*layout_, file, text);
    for (const CellTextAt &cell : cells)
        if (cell.col < scratch->grid.colCount() && cell.row < scratch->grid.rowCount())
            scratch->grid.setCell(cell.col, cell.row, cell.text);
    edit(name, [&](Layout &layout) {
        copyLayout(*scratch, layout);
        history_.setOrigin({file, !file.isEmpty()});
    });
}

void LayoutDocument::write(const QString &path, TextEncoding encoding) {
    endChangeInParts();
    QStringList lines;
    writeLayout(layout_->grid, layout_->props, layout_->attrs, lines);
    FileWriteOptions options;
    options.inPlaceKeepingFile = inPlaceKeepingFile_;
    saveTextFile(path, lines, encoding, options);
    setFile(QFileInfo(path).absoluteFilePath(), false);
    setClean();
}

void LayoutDocument::setFile(const QString &path, bool read) {
    endChangeInParts();
    history_.setOrigin({path, read});
    history_.rebase();
    settleModified();
    changedCells_ = {};
    tellFileName();
}

void LayoutDocument::setStepLimit(int limit) {
    endChangeInParts();
    history_.setStepLimit(limit);
    const qint64 oldest = history_.droppedCount();
    std::erase_if(cleanPoints_, [&](const CleanPoint &p) { return p.place < oldest; });
    settleModified();
    emit historyChanged();
}

void LayoutDocument::tellFileName() {
    if (fileName() != toldFileName_) {
        toldFileName_ = fileName();
        emit fileNameChanged(toldFileName_);
    }
}

void LayoutDocument::settleModified() {
    const bool modified = isModified();
    if (std::exchange(modified_, modified) != modified)
        emit modifiedChanged(modified);
}

} // namespace padwright
