/*
 * Carries out edits, undo, reads and saves on one layout, and tells listeners in a single changed
 * signal per operation. Operations open a Telling; nested ones only count depth, and the outermost
 * sends the collected kinds of change when it ends. Changes go through the history as named steps,
 * and a change made in parts is committed before the next step is made. Whether the document is
 * modified is found by comparing its place in the history and its file name with remembered clean
 * points.
 */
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

// history_ is bound to the object layout_ owns, so layout_ must be constructed first. The first
// clean point, place 0 without a file, stands for the new, still unmodified document.
LayoutDocument::LayoutDocument(QObject *parent)
    : QObject(parent), layout_(std::make_unique<Layout>()), history_(*layout_) {
    cleanPoints_.push_back({0, QString()});
}

LayoutDocument::~LayoutDocument() = default;

LayoutDocument::Telling::Telling(LayoutDocument &document) : document_(document) {
    if (document_.depth_++ == 0) {
        document_.changedCells_ = {};
        document_.modifiedAtStart_ = document_.modified_;
    }
}

LayoutDocument::Telling::~Telling() {
    if (--document_.depth_ != 0)
        return;
    // Modified as the operation leaves it: a read is modified for a moment, then clean again.
    if (document_.modified_ != document_.modifiedAtStart_)
        document_.note(ModifiedChanged);
    // toTell_ is emptied before the signal goes out and depth_ is already 0, so a listener that
    // edits the document starts a round of its own with its own signal.
    if (document_.toTell_ != NoChange)
        emit document_.changed(std::exchange(document_.toTell_, NoChange));
}

// Runs change and commits it as one undo step, returning whether there was one. When change
// throws, the history puts the layout back, listeners are told, and the exception goes on to the
// caller.
bool LayoutDocument::edit(const QString &name, const std::function<void(Layout &)> &change) {
    const Telling telling(*this);
    endChangeInParts();
    const TableProps propsBefore = layout_->props;
    try {
        change(*layout_);
    } catch (...) {
        history_.revert();
        noteCells(history_.lastRegion());
        note(ContentChanged | TableChanged);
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
        noteFileName();
        return false;
    }
    stepMade(from, kinds);
    return true;
}

bool LayoutDocument::setCellText(int col, int row, const QString &text) {
    return edit(QStringLiteral("文字の入力"),
                [&](Layout &layout) { layout.grid.setCell(col, row, text); });
}

// Parts under the same name gather into one step, which endChangeInParts commits later; another
// name ends the earlier change first. The name must not be empty, because an empty partsName_
// means that no change is going on.
void LayoutDocument::changeInParts(const QString &name, const std::function<void(Layout &)> &part) {
    const Telling telling(*this);
    if (partsName_ != name)
        endChangeInParts();
    partsName_ = name;
    part(*layout_);
    noteCells(LayoutHistory::Region{.whole = true});
    note(ContentChanged | PartChanged);
}

bool LayoutDocument::endChangeInParts() {
    const Telling telling(*this);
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
    const Telling telling(*this);
    const GridModel::Selection before = layout_->grid.selectionCorners();
    layout_->grid.setSelection(selection.anchorCol, selection.anchorRow, selection.col,
                               selection.row);
    if (layout_->grid.selectionCorners() != before)
        note(SelectionChanged);
}

void LayoutDocument::stepMade(qint64 from, ChangeKinds kinds) {
    // The states undone before the step are gone, and so are the oldest the history let go.
    const qint64 oldest = history_.droppedCount();
    // With a save at place 5 and two steps undone, a new step starts from 3: place 5 will be
    // reached again with other content, so its clean point must go, or that content would pass for
    // saved.
    std::erase_if(cleanPoints_,
                  [&](const CleanPoint &p) { return p.place > from || p.place < oldest; });
    settleModified();
    noteCells(history_.lastRegion());
    note(kinds | StepsChanged);
    noteFileName();
}

void LayoutDocument::moved(const LayoutHistory::Move &move) {
    if (!move.moved)
        return;
    ChangeKinds kinds = ContentChanged | HistoryMoved;
    if (move.tableChanged)
        kinds |= TableChanged;
    settleModified();
    noteCells(history_.lastRegion());
    note(kinds | StepsChanged);
    noteFileName();
}

void LayoutDocument::undo() {
    const Telling telling(*this);
    endChangeInParts();
    moved(history_.undo());
}

void LayoutDocument::redo() {
    const Telling telling(*this);
    endChangeInParts();
    moved(history_.redo());
}

bool LayoutDocument::takeBackLatest(const QString &name) {
    const Telling telling(*this);
    endChangeInParts();
    // The latest step made is the highest of its name: steps above the top were made after
    // the top and then undone, and a new step drops them.
    for (int i = history_.stepCount() - 1; i >= 0; --i) {
        if (history_.stepName(i) != name)
            continue;
        // Undo can take back only the step on top. With steps A, B, A all in force, A is undone,
        // but asking for B gives false because it lies below.
        if (i != history_.undoCount() - 1)
            return false;
        undo();
        return true;
    }
    return false;
}

// The file counts as well as the place: undoing back to a saved state is clean again, but only
// under the name it was saved or read with.
bool LayoutDocument::isModified() const {
    const QString file = fileName();
    const qint64 at = place();
    return std::none_of(cleanPoints_.begin(), cleanPoints_.end(),
                        [&](const CleanPoint &p) { return p.place == at && p.file == file; });
}

void LayoutDocument::setClean() {
    const Telling telling(*this);
    endChangeInParts();
    // The file holds this state now, whatever it held before.
    const QString file = fileName();
    std::erase_if(cleanPoints_, [&](const CleanPoint &p) { return p.file == file; });
    cleanPoints_.push_back({place(), file});
    settleModified();
}

void LayoutDocument::startAfresh() {
    const Telling telling(*this);
    partsName_.clear();
    history_.reset();
    cleanPoints_.assign(1, {0, fileName()});
    settleModified();
    note(StepsChanged);
}

void LayoutDocument::startFrom(const Layout &from) {
    const Telling telling(*this);
    copyLayout(from, *layout_);
    startAfresh();
    noteCells(LayoutHistory::Region{.whole = true});
    note(ContentChanged | TableChanged);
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
    const Telling telling(*this);
    const QString builtIn = text ? QString() : defaultLayoutLines().join(u'\n');
    // Parsing happens in a scratch copy before edit begins, so text that cannot be read leaves the
    // document as it was. builtIn is a named string because the view passed here points into it.
    const auto scratch = scratchRead(*layout_, path, text ? QStringView(*text) : builtIn);
    const QString file = QFileInfo(path).absoluteFilePath();
    edit(QStringLiteral("読み込み"), [&](Layout &layout) {
        copyLayout(*scratch, layout);
        history_.setOrigin({file, true});
    });
    setClean();
}

// Unlike read, this does not call setClean, so restored content is not recorded as saved in its
// file. Cells beyond the size of the restored grid are skipped.
void LayoutDocument::restore(const QString &file, const QString &text, const QString &name,
                             const std::vector<CellTextAt> &cells) {
    const Telling telling(*this);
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
    const Telling telling(*this);
    endChangeInParts();
    QStringList lines;
    writeLayout(layout_->grid, layout_->props, layout_->attrs, lines);
    FileWriteOptions options;
    options.inPlaceKeepingFile = inPlaceKeepingFile_;
    saveTextFile(path, lines, encoding, options);
    // The file name is set only after the text is written, and before setClean, which records the
    // clean point under the current name.
    setFile(QFileInfo(path).absoluteFilePath(), false);
    setClean();
}

void LayoutDocument::setFile(const QString &path, bool read) {
    const Telling telling(*this);
    endChangeInParts();
    history_.setOrigin({path, read});
    history_.rebase();
    settleModified();
    noteFileName();
}

void LayoutDocument::setStepLimit(int limit) {
    const Telling telling(*this);
    endChangeInParts();
    history_.setStepLimit(limit);
    const qint64 oldest = history_.droppedCount();
    std::erase_if(cleanPoints_, [&](const CleanPoint &p) { return p.place < oldest; });
    settleModified();
    note(StepsChanged);
}

// Must run before ContentChanged is noted, because that flag tells whether an earlier step left a
// region here. Two regions are joined by adding the corners of the second; if either is whole or
// empty, the whole table is told.
void LayoutDocument::noteCells(const LayoutHistory::Region &cells) {
    // Two steps in one operation (a drag's end, then the edit that ended it): both are told.
    if (!(toTell_ & ContentChanged)) {
        changedCells_ = cells;
    } else if (changedCells_.whole || cells.whole || changedCells_.isEmpty() || cells.isEmpty()) {
        changedCells_ = LayoutHistory::Region{.whole = true};
    } else {
        changedCells_.add(cells.left, cells.top);
        changedCells_.add(cells.right, cells.bottom);
    }
}

void LayoutDocument::noteFileName() {
    if (fileName() != toldFileName_) {
        toldFileName_ = fileName();
        note(FileChanged);
    }
}

// modified_ is a stored answer, to be renewed after the place, the file name or the clean points
// change; Telling compares it with its value at the start.
void LayoutDocument::settleModified() {
    modified_ = isModified();
}

} // namespace padwright
