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

// One step of the history in the stack. Pushing it does nothing (the change is already made);
// undoing and redoing it move the history.
class LayoutDocument::StepCommand : public QUndoCommand {
public:
    StepCommand(LayoutDocument *document, const QString &name)
        : QUndoCommand(name), document_(document) {}

    void undo() override {
        if (!document_->replaying_)
            document_->applyMove(false);
    }
    void redo() override {
        if (!std::exchange(pushed_, false) && !document_->replaying_)
            document_->applyMove(true);
    }

private:
    LayoutDocument *document_;
    bool pushed_ = true;
};

LayoutDocument::LayoutDocument(Layout &layout, QObject *parent)
    : QObject(parent), layout_(&layout), history_(layout) {
    stack_.setUndoLimit(stepLimit_);
    // An undo or redo is told once the stack stands at its new place.
    connect(&stack_, &QUndoStack::indexChanged, this, [this] {
        settleModified();
        if (const ChangeKinds kinds = std::exchange(moved_, NoChange)) {
            changedCells_ = movedCells_;
            emit changed(kinds);
            emit movedInHistory(kinds);
        }
        tellFileName();
    });
    cleanPoints_.push_back({0, QString()});
}

LayoutDocument::~LayoutDocument() {
    // The commands must not move a history that is gone.
    replaying_ = true;
    stack_.clear();
}

bool LayoutDocument::edit(const QString &name, const std::function<void()> &change) {
    flushPending();
    const TableProps propsBefore = layout_->props;
    try {
        change();
    } catch (...) {
        history_.revert();
        changedCells_ = history_.lastRegion();
        emit changed(ContentChanged | TableChanged);
        throw;
    }
    ChangeKinds kinds = ContentChanged;
    if (layout_->props != propsBefore)
        kinds |= TableChanged;
    if (!history_.commit()) {
        // Nothing to undo, but maybe a new file name all the same (a read of an equal layout):
        // it is the file's from here on, not part of the next step.
        history_.rebase();
        changedCells_ = {};
        tellFileName();
        return false;
    }
    pushStep(name, kinds);
    return true;
}

void LayoutDocument::changeInParts(const QString &name, const std::function<void()> &part) {
    if (partsName_ != name)
        flushPending();
    partsName_ = name;
    part();
}

bool LayoutDocument::endChangeInParts() {
    const QString name = std::exchange(partsName_, QString());
    if (name.isEmpty() || !history_.commit())
        return false;
    pushStep(name, ContentChanged | TableChanged);
    return true;
}

void LayoutDocument::flushPending() {
    // A change in parts still under way ends here; whatever else changed outside an edit
    // (nothing should) is a step of its own, not part of the next one.
    if (partsName_.isEmpty())
        partsName_ = QStringLiteral("変更");
    endChangeInParts();
}

void LayoutDocument::pushStep(const QString &name, ChangeKinds kinds) {
    // The steps undone go: so do the states they led to.
    std::erase_if(cleanPoints_, [&](const CleanPoint &p) { return p.index > stack_.index(); });
    const int before = stack_.index();
    replaying_ = true; // modified is settled once the clean points are right
    stack_.push(new StepCommand(this, name));
    replaying_ = false;
    // Past the step limit the stack lets its oldest command go, as the history its step.
    if (const int dropped = before + 1 - stack_.index(); dropped > 0)
        forgetOldest(dropped);
    // Past its memory budget the history lets more go: so does the stack.
    if (history_.undoCount() < stack_.index())
        rebuildStack();
    settleModified();
    changedCells_ = history_.lastRegion();
    emit changed(kinds);
    tellFileName();
}

void LayoutDocument::rebuildStack() {
    const int drop = stack_.index() - history_.undoCount();
    QStringList names;
    for (int i = drop; i < stack_.count(); ++i)
        names.append(stack_.text(i));
    const int index = stack_.index() - drop;
    forgetOldest(drop);
    replaying_ = true;
    stack_.clear();
    stack_.setUndoLimit(stepLimit_);
    for (const QString &name : names) {
        auto *command = new StepCommand(this, name);
        stack_.push(command);
    }
    stack_.setIndex(index);
    replaying_ = false;
}

void LayoutDocument::forgetOldest(int count) {
    for (CleanPoint &point : cleanPoints_)
        point.index -= count;
    std::erase_if(cleanPoints_, [](const CleanPoint &p) { return p.index < 0; });
}

void LayoutDocument::applyMove(bool redo) {
    const LayoutHistory::Move move = redo ? history_.redo() : history_.undo();
    if (!move.moved)
        return;
    ChangeKinds kinds = ContentChanged;
    if (move.tableChanged)
        kinds |= TableChanged;
    moved_ |= kinds;
    movedCells_ = history_.lastRegion();
}

void LayoutDocument::undo() {
    flushPending();
    stack_.undo();
}

bool LayoutDocument::takeBackLatest(const QString &name) {
    flushPending();
    // The latest step made is the highest of its name: steps above the top were made after
    // the top and then undone, and a new step drops them.
    for (int i = stack_.count() - 1; i >= 0; --i) {
        if (stack_.command(i)->text() != name)
            continue;
        if (i != stack_.index() - 1)
            return false;
        stack_.undo();
        return true;
    }
    return false;
}

void LayoutDocument::redo() {
    flushPending();
    stack_.redo();
}

bool LayoutDocument::isModified() const {
    const QString file = fileName();
    return std::none_of(cleanPoints_.begin(), cleanPoints_.end(), [&](const CleanPoint &p) {
        return p.index == stack_.index() && p.file == file;
    });
}

void LayoutDocument::setClean() {
    flushPending();
    // The file holds this state now, whatever it held before.
    const QString file = fileName();
    std::erase_if(cleanPoints_, [&](const CleanPoint &p) { return p.file == file; });
    cleanPoints_.push_back({stack_.index(), file});
    settleModified();
}

void LayoutDocument::startAfresh() {
    replaying_ = true;
    stack_.clear();
    replaying_ = false;
    history_.reset();
    cleanPoints_.assign(1, {0, fileName()});
    settleModified();
}

void LayoutDocument::rebase() {
    history_.rebase();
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
    edit(QStringLiteral("読み込み"), [&] {
        copyLayout(*scratch, *layout_);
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
    edit(name, [&] {
        copyLayout(*scratch, *layout_);
        history_.setOrigin({file, !file.isEmpty()});
    });
}

void LayoutDocument::write(const QString &path, TextEncoding encoding) {
    QStringList lines;
    writeLayout(layout_->grid, layout_->props, layout_->attrs, lines);
    FileWriteOptions options;
    options.inPlaceKeepingFile = inPlaceKeepingFile_;
    saveTextFile(path, lines, encoding, options);
    setFile(QFileInfo(path).absoluteFilePath(), false);
    setClean();
}

void LayoutDocument::setFile(const QString &path, bool read) {
    flushPending();
    history_.setOrigin({path, read});
    history_.rebase();
    settleModified();
    changedCells_ = {};
    tellFileName();
}

void LayoutDocument::setStepLimit(int limit) {
    stepLimit_ = std::max(limit, LayoutHistory::kMinSteps);
    history_.setStepLimit(stepLimit_);
    rebuildStack(); // the stack's limit is set while it is empty
}

void LayoutDocument::tellFileName() {
    if (fileName() != toldFileName_) {
        toldFileName_ = fileName();
        emit fileNameChanged(toldFileName_);
    }
}

void LayoutDocument::settleModified() {
    if (replaying_)
        return;
    const bool modified = isModified();
    if (std::exchange(modified_, modified) != modified)
        emit modifiedChanged(modified);
}

} // namespace padwright
