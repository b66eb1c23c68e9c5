#include "layout_history.h"

#include "layouts.h"

#include <algorithm>
#include <new>
#include <optional>

namespace padwright {

namespace {

struct TextChange {
    quint64 key;
    QString before;
    QString after;
};

// Consecutive cells (column-major, kAttrTableSize to a column) that changed from one value to
// one other value: a whole-table change of one colour is a run a column.
struct AttrRun {
    int start;
    int length;
    CellAttr before;
    CellAttr after;
};

struct GeometryChange {
    GridModel::Geometry before;
    GridModel::Geometry after;
};

CellAttr &attrAt(CellAttrTable &table, int index) {
    return table[static_cast<size_t>(index / kAttrTableSize)]
                [static_cast<size_t>(index % kAttrTableSize)];
}

void diffTexts(const GridModel::TextMap &before, const GridModel::TextMap &after,
               std::vector<TextChange> &changes) {
    if (before.isSharedWith(after))
        return;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend())
            changes.push_back({it.key(), QString(), it.value()});
        else if (*old != it.value())
            changes.push_back({it.key(), *old, it.value()});
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changes.push_back({it.key(), it.value(), QString()});
}

void diffAttrs(const CellAttrTable &before, const CellAttrTable &after,
               std::vector<AttrRun> &runs) {
    for (int c = 0; c < kAttrTableSize; ++c) {
        const auto &oldColumn = before[static_cast<size_t>(c)];
        const auto &newColumn = after[static_cast<size_t>(c)];
        if (oldColumn == newColumn)
            continue;
        for (int r = 0; r < kAttrTableSize; ++r) {
            const CellAttr &was = oldColumn[static_cast<size_t>(r)];
            const CellAttr &now = newColumn[static_cast<size_t>(r)];
            if (was == now)
                continue;
            const int index = c * kAttrTableSize + r;
            if (!runs.empty()) {
                AttrRun &last = runs.back();
                if (last.start + last.length == index && last.before == was && last.after == now) {
                    ++last.length;
                    continue;
                }
            }
            runs.push_back({index, 1, was, now});
        }
    }
}

std::size_t textBytes(const QString &text) {
    // The characters and the allocation's header; a text shared with the grid counts in full.
    return text.isEmpty() ? 0 : static_cast<std::size_t>(text.capacity()) * 2 + 32;
}

} // namespace

struct LayoutHistory::Step {
    std::vector<TextChange> texts;
    std::vector<AttrRun> attrs;
    std::optional<GeometryChange> geometry;
    TableProps propsBefore{};
    TableProps propsAfter{};
    GridModel::Selection selectionBefore;
    GridModel::Selection selectionAfter;

    bool empty() const {
        return texts.empty() && attrs.empty() && !geometry && propsBefore == propsAfter;
    }

    std::size_t bytes() const {
        std::size_t total = sizeof(Step) + texts.capacity() * sizeof(TextChange) +
                            attrs.capacity() * sizeof(AttrRun);
        for (const TextChange &change : texts)
            total += textBytes(change.before) + textBytes(change.after);
        if (geometry)
            total += (geometry->before.colWidths.capacity() +
                      geometry->before.rowHeights.capacity() +
                      geometry->after.colWidths.capacity() +
                      geometry->after.rowHeights.capacity()) *
                     sizeof(int);
        return total;
    }
};

LayoutHistory::LayoutHistory(Layout &layout) : layout_(&layout) {
    baseline_.attrs = std::make_unique<CellAttrTable>();
    takeBaseline();
}

LayoutHistory::~LayoutHistory() = default;
LayoutHistory::LayoutHistory(LayoutHistory &&) noexcept = default;
LayoutHistory &LayoutHistory::operator=(LayoutHistory &&) noexcept = default;

void LayoutHistory::takeBaseline() {
    const GridModel &grid = layout_->grid;
    baseline_.texts = grid.texts(); // shared until the grid changes a text
    baseline_.geometry = grid.geometry();
    baseline_.selection = grid.selectionCorners();
    baseline_.props = layout_->props;
    *baseline_.attrs = layout_->attrs;
}

int LayoutHistory::redoCount() const {
    return static_cast<int>(steps_.size()) - applied_;
}

void LayoutHistory::reset() {
    steps_.clear();
    applied_ = 0;
    bytes_ = 0;
    takeBaseline();
}

void LayoutHistory::rebase() {
    takeBaseline();
}

bool LayoutHistory::commit() {
    const GridModel &grid = layout_->grid;
    Step step;
    diffTexts(baseline_.texts, grid.texts(), step.texts);
    diffAttrs(*baseline_.attrs, layout_->attrs, step.attrs);
    GridModel::Geometry geometry = grid.geometry();
    if (geometry != baseline_.geometry)
        step.geometry = GeometryChange{baseline_.geometry, geometry};
    step.propsBefore = baseline_.props;
    step.propsAfter = layout_->props;
    step.selectionBefore = baseline_.selection;
    step.selectionAfter = grid.selectionCorners();

    // The next step starts here, whether this one holds anything or not.
    baseline_.texts = grid.texts();
    baseline_.geometry = std::move(geometry);
    baseline_.selection = step.selectionAfter;
    baseline_.props = layout_->props;
    if (!step.attrs.empty())
        *baseline_.attrs = layout_->attrs;
    if (step.empty())
        return false;

    for (auto it = steps_.begin() + applied_; it != steps_.end(); ++it)
        bytes_ -= it->bytes();
    steps_.erase(steps_.begin() + applied_, steps_.end());
    step.texts.shrink_to_fit();
    step.attrs.shrink_to_fit();
    bytes_ += step.bytes();
    steps_.push_back(std::move(step));
    ++applied_;
    trim();
    return true;
}

void LayoutHistory::trim() {
    std::size_t drop = 0;
    std::size_t freed = 0;
    const std::size_t kept = steps_.size();
    // Only done steps go, from the oldest on; undone ones stay redoable.
    while (drop < static_cast<std::size_t>(applied_) &&
           (kept - drop > static_cast<std::size_t>(stepLimit_) ||
            (bytes_ - freed > kStepBudgetBytes && kept - drop > static_cast<std::size_t>(kMinSteps)))) {
        freed += steps_[drop].bytes();
        ++drop;
    }
    if (drop == 0)
        return;
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
    applied_ -= static_cast<int>(drop);
    bytes_ -= freed;
}

void LayoutHistory::setStepLimit(int limit) {
    stepLimit_ = std::max(limit, kMinSteps);
    trim();
}

void LayoutHistory::apply(const Step &step, bool forward) {
    GridModel &grid = layout_->grid;
    if (step.geometry)
        grid.setGeometry(forward ? step.geometry->after : step.geometry->before);
    if (!step.texts.empty()) {
        std::vector<GridModel::CellText> cells;
        cells.reserve(step.texts.size());
        for (const TextChange &change : step.texts)
            cells.push_back({change.key, forward ? change.after : change.before});
        grid.setCellTexts(cells);
    }
    for (const AttrRun &run : step.attrs) {
        const CellAttr &value = forward ? run.after : run.before;
        for (int i = run.start; i < run.start + run.length; ++i)
            attrAt(layout_->attrs, i) = value;
    }
    layout_->props = forward ? step.propsAfter : step.propsBefore;
    const GridModel::Selection &selection = forward ? step.selectionAfter : step.selectionBefore;
    grid.setSelection(selection.anchorCol, selection.anchorRow, selection.col, selection.row);
    takeBaseline();
}

LayoutHistory::Move LayoutHistory::undo() {
    commit();
    if (applied_ == 0)
        return {};
    const Step &step = steps_[static_cast<size_t>(--applied_)];
    apply(step, false);
    return {true, step.propsBefore != step.propsAfter};
}

LayoutHistory::Move LayoutHistory::redo() {
    commit();
    if (applied_ == static_cast<int>(steps_.size()))
        return {};
    const Step &step = steps_[static_cast<size_t>(applied_++)];
    apply(step, true);
    return {true, step.propsBefore != step.propsAfter};
}

HistoryStep::~HistoryStep() {
    try {
        history_.commit();
    } catch (const std::bad_alloc &) {
        // Out of memory: the change stays in the layout and joins the next step.
    }
}

} // namespace padwright
