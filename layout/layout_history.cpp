/*
 * Builds undo and redo by comparing the layout with a baseline copy, not by recording edits as
 * they happen. commit() turns the differences into a step and moves the baseline forward; undo()
 * and redo() commit pending edits first, then let apply() write one side of a step back into the
 * layout. In steps_, the entries before applied_ are done and those from it on can be redone. The
 * baseline's texts and the grid's list of touched cells form a pair and must be renewed together,
 * or a later diff would miss cells.
 */
#include "layout_history.h"

#include "layouts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <utility>

namespace padwright {

namespace {

// The texts a step changed, before and after, each side's characters in one piece: a read that
// replaces ten thousand texts costs a few allocations, not twenty thousand.
class TextChanges {
public:
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    quint64 key(std::size_t i) const { return keys_[i]; }
    QString before(std::size_t i) const { return piece(before_, beforeEnds_, i); }
    QString after(std::size_t i) const { return piece(after_, afterEnds_, i); }

    // Both sides get an end mark even when a text is empty, so index i means the same cell in all
    // the vectors. The marks are 32 bits wide, which bounds the characters one side can hold.
    void add(quint64 key, const QString &before, const QString &after) {
        keys_.push_back(key);
        before_.append(before);
        beforeEnds_.push_back(static_cast<quint32>(before_.size()));
        after_.append(after);
        afterEnds_.push_back(static_cast<quint32>(after_.size()));
    }

    // Has to run before a step is measured, because bytes() counts capacity, not just the
    // characters and keys in use.
    void shrinkToFit() {
        keys_.shrink_to_fit();
        beforeEnds_.shrink_to_fit();
        afterEnds_.shrink_to_fit();
        before_.squeeze();
        after_.squeeze();
    }

    std::size_t bytes() const {
        return keys_.capacity() * sizeof(quint64) +
               (beforeEnds_.capacity() + afterEnds_.capacity()) * sizeof(quint32) +
               static_cast<std::size_t>(before_.capacity() + after_.capacity()) * sizeof(QChar);
    }

private:
    // A text starts where the previous one ends. "ab" and "c" are pooled as "abc" with ends 2 and
    // 3, so text 1 is mid(2, 1), which is "c".
    static QString piece(const QString &pool, const std::vector<quint32> &ends, std::size_t i) {
        const qsizetype start = i == 0 ? 0 : ends[i - 1];
        return pool.mid(start, ends[i] - start);
    }

    std::vector<quint64> keys_;
    QString before_;
    QString after_;
    std::vector<quint32> beforeEnds_;
    std::vector<quint32> afterEnds_;
};

// Consecutive cells (column-major, kAttrTableSize to a column) whose one field changed from one
// value to one other value. Each field has runs of its own, so a whole table's background set
// to one colour is a run a column even when the font colours differ from cell to cell.
struct FieldRun {
    // Column times kAttrTableSize plus row, as diffAttrs() computes it and attrAt() takes it
    // apart.
    std::uint16_t start;
    std::uint16_t length;
    std::int32_t before;
    std::int32_t after;
};
// A run over the whole table has the square of the table size as its length, and that must fit the
// 16 bits of FieldRun::length.
static_assert(kAttrTableSize * kAttrTableSize <= 0xFFFF);

// kAttrFields comes last so that it equals the number of fields and sizes AttrRuns. A field added
// before it needs its own case in both fieldOf() and setFieldOf(), whose default branches handle
// bold.
enum AttrField { FontColorField, BackColorField, FontSizeField, BoldField, kAttrFields };
using AttrRuns = std::array<std::vector<FieldRun>, kAttrFields>;

// Gives each field as a 32-bit integer so that one run type serves them all; bold becomes 1 or 0.
std::int32_t fieldOf(const CellAttr &attr, int field) {
    switch (field) {
    case FontColorField:
        return attr.fontColor;
    case BackColorField:
        return attr.backColor;
    case FontSizeField:
        return attr.fontSize;
    default:
        return attr.bold ? 1 : 0;
    }
}

void setFieldOf(CellAttr &attr, int field, std::int32_t value) {
    switch (field) {
    case FontColorField:
        attr.fontColor = value;
        break;
    case BackColorField:
        attr.backColor = value;
        break;
    case FontSizeField:
        attr.fontSize = value;
        break;
    default:
        attr.bold = value != 0;
        break;
    }
}

struct GeometryChange {
    GridModel::Geometry before;
    GridModel::Geometry after;
};

CellAttr &attrAt(CellAttrTable &table, int index) {
    return table[static_cast<size_t>(index / kAttrTableSize)]
                [static_cast<size_t>(index % kAttrTableSize)];
}

void diffTexts(const GridModel::TextMap &before, const GridModel &grid, TextChanges &changes) {
    const GridModel::TextMap &after = grid.texts();
    // While both maps still share their data no text has been written since the baseline, so
    // nothing needs comparing.
    if (before.isSharedWith(after))
        return;
    const GridModel::TouchedTexts &touched = grid.touchedTexts();
    if (!touched.all) {
        // Only the cells written since the last commit can differ.
        std::vector<quint64> keys = touched.keys;
        // The touched list keeps repeats, and a cell written three times must still give one
        // change.
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const quint64 key : keys) {
            const auto old = before.constFind(key);
            const auto now = after.constFind(key);
            const QString was = old == before.cend() ? QString() : *old;
            const QString is = now == after.cend() ? QString() : *now;
            // A cell that was changed and then put back is in the touched list but adds nothing to
            // the step.
            if (was != is)
                changes.add(key, was, is);
        }
        return;
    }
    // The full comparison takes two passes: this one finds new and altered texts, the next finds
    // entries that exist only in the old map.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend())
            changes.add(it.key(), QString(), it.value());
        else if (*old != it.value())
            changes.add(it.key(), *old, it.value());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changes.add(it.key(), it.value(), QString());
}

void diffAttrs(const CellAttrTable &before, const CellAttrTable &after, AttrRuns &runs) {
    for (int c = 0; c < kAttrTableSize; ++c) {
        const auto &oldColumn = before[static_cast<size_t>(c)];
        const auto &newColumn = after[static_cast<size_t>(c)];
        // Skips a whole column with one comparison, so an edit in a few columns does not visit
        // each cell's fields.
        if (oldColumn == newColumn)
            continue;
        // Rows run inside columns so that indices only rise; the run test below looks at the last
        // run alone and depends on that order.
        for (int r = 0; r < kAttrTableSize; ++r) {
            const CellAttr &was = oldColumn[static_cast<size_t>(r)];
            const CellAttr &now = newColumn[static_cast<size_t>(r)];
            if (was == now)
                continue;
            const auto index = static_cast<std::uint16_t>(c * kAttrTableSize + r);
            for (int field = 0; field < kAttrFields; ++field) {
                const std::int32_t from = fieldOf(was, field);
                const std::int32_t to = fieldOf(now, field);
                if (from == to)
                    continue;
                std::vector<FieldRun> &list = runs[static_cast<size_t>(field)];
                if (!list.empty()) {
                    FieldRun &last = list.back();
                    // A run grows only if this cell directly follows it and has the same old and
                    // new value. Cells 10, 11 and 12 going from 0 to 5 become {10, 3, 0, 5}; the
                    // same change at cell 14 starts a new run. A run may pass from the bottom of
                    // one column to the top of the next.
                    if (last.start + last.length == index && last.before == from &&
                        last.after == to) {
                        ++last.length;
                        continue;
                    }
                }
                list.push_back({index, 1, from, to});
            }
        }
    }
}

} // namespace

// One undoable change with both its old and new values, so that apply() can play it in either
// direction without the steps around it.
struct LayoutHistory::Step {
    QString name;
    TextChanges texts;
    AttrRuns attrs;
    std::optional<GeometryChange> geometry;
    TableProps propsBefore{};
    TableProps propsAfter{};
    GridModel::Selection selectionBefore;
    GridModel::Selection selectionAfter;
    // Only a step that changed the origin has one (before, after).
    std::unique_ptr<std::pair<Origin, Origin>> origins;
    // Filled in by takeStep() together with origins, and 0 for a step that has none.
    std::size_t originBytes = 0;

    bool changesAttrs() const {
        return std::any_of(attrs.begin(), attrs.end(),
                           [](const auto &runs) { return !runs.empty(); });
    }

    // A moved selection or a new origin alone does not make a step; both are stored only alongside
    // a change of content.
    bool empty() const {
        return texts.empty() && !changesAttrs() && !geometry && propsBefore == propsAfter;
    }

    // commit() adds this sum and later removals subtract it again, so the result must not change
    // while the step is stored.
    std::size_t bytes() const {
        std::size_t total = sizeof(Step) + texts.bytes() + originBytes +
                            static_cast<std::size_t>(name.size()) * sizeof(QChar);
        for (const auto &runs : attrs)
            total += runs.capacity() * sizeof(FieldRun);
        if (geometry)
            total +=
                (geometry->before.colWidths.capacity() + geometry->before.rowHeights.capacity() +
                 geometry->after.colWidths.capacity() + geometry->after.rowHeights.capacity()) *
                sizeof(int);
        return total;
    }
};

namespace {

// The smallest rectangle around the changed cells. The callers pass whole for a change of geometry
// or table properties, which cannot be pinned to single cells.
LayoutHistory::Region regionOf(const TextChanges &texts, const AttrRuns &attrs, bool whole) {
    LayoutHistory::Region region;
    if (whole) {
        region.whole = true;
        return region;
    }
    // Bounds kept in locals: a whole-table step has a run for every cell.
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    // Stays -1 when no cell is added, which the final test uses to return the default region.
    int right = -1;
    int bottom = -1;
    const auto add = [&](int col, int row) {
        left = std::min(left, col);
        right = std::max(right, col);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    };
    for (std::size_t i = 0; i < texts.size(); ++i)
        add(static_cast<int>(texts.key(i) >> 32), static_cast<int>(texts.key(i) & 0xFFFFFFFF));
    for (const auto &runs : attrs) {
        for (const FieldRun &run : runs) {
            const int first = run.start;
            const int last = run.start + run.length - 1;
            // Within one column the two ends bound the run. A run from column 2, row 3 to column
            // 3, row 1 covers the bottom of one column and the top of the next, so its bounds take
            // all rows of both.
            if (first / kAttrTableSize == last / kAttrTableSize) {
                add(first / kAttrTableSize, first % kAttrTableSize);
                add(last / kAttrTableSize, last % kAttrTableSize);
            } else { // whole columns between
                add(first / kAttrTableSize, 0);
                add(last / kAttrTableSize, kAttrTableSize - 1);
            }
        }
    }
    if (right >= 0)
        region = {false, left, top, right, bottom};
    return region;
}

} // namespace

void LayoutHistory::Region::add(int col, int row) {
    // A right edge left of the left edge marks a region without cells, so the first cell supplies
    // all four edges.
    if (right < left) {
        left = right = col;
        top = bottom = row;
        return;
    }
    left = std::min(left, col);
    right = std::max(right, col);
    top = std::min(top, row);
    bottom = std::max(bottom, row);
}

// Keeps a pointer to the layout, which must outlive the history. The attribute table is allocated
// first because takeBaseline() writes through it.
LayoutHistory::LayoutHistory(Layout &layout) : layout_(&layout) {
    baseline_.attrs = std::make_unique<CellAttrTable>();
    takeBaseline();
}

// Defaulted in this file because Step is complete only here, and destroying or moving the stored
// steps needs the full type.
LayoutHistory::~LayoutHistory() = default;
LayoutHistory::LayoutHistory(LayoutHistory &&) noexcept = default;
LayoutHistory &LayoutHistory::operator=(LayoutHistory &&) noexcept = default;

void LayoutHistory::takeBaseline() {
    const GridModel &grid = layout_->grid;
    baseline_.texts = grid.texts(); // shared until the grid changes a text
    // The touched list must start empty exactly when the texts are copied; keys left over would
    // only cost time, but clearing it at any other moment would lose changes.
    layout_->grid.forgetTouchedTexts();
    baseline_.geometry = grid.geometry();
    baseline_.selection = grid.selectionCorners();
    baseline_.props = layout_->props;
    *baseline_.attrs = layout_->attrs;
    baseline_.origin = origin_;
}

// Takes effect in the history at the next commit(): stored with the step if content changed too,
// otherwise just taken into the baseline.
void LayoutHistory::setOrigin(Origin origin) {
    origin_ = std::move(origin);
}

int LayoutHistory::redoCount() const {
    return static_cast<int>(steps_.size()) - applied_;
}

int LayoutHistory::stepCount() const {
    return static_cast<int>(steps_.size());
}

QString LayoutHistory::stepName(int index) const {
    return index >= 0 && index < stepCount() ? steps_[static_cast<size_t>(index)].name : QString();
}

void LayoutHistory::reset() {
    steps_.clear();
    applied_ = 0;
    dropped_ = 0;
    bytes_ = 0;
    takeBaseline();
}

// Accepts the present layout as the starting point. Changes made since the last baseline will not
// show up as a step, while the existing steps and applied_ stay.
void LayoutHistory::rebase() {
    takeBaseline();
}

bool LayoutHistory::commit(const QString &name) {
    Step step;
    // Cleared first, so that a commit that finds nothing also reports no changed region.
    region_ = {};
    if (!takeStep(step))
        return false;
    step.name = name;
    region_ = regionOf(step.texts, step.attrs,
                       step.geometry.has_value() || step.propsBefore != step.propsAfter);
    // Steps that could still be redone are discarded by a new change. With 10 steps and applied_
    // at 7, the last three go, and their bytes must be subtracted while they still exist.
    for (auto it = steps_.begin() + applied_; it != steps_.end(); ++it)
        bytes_ -= it->bytes();
    steps_.erase(steps_.begin() + applied_, steps_.end());
    step.texts.shrinkToFit();
    for (auto &runs : step.attrs)
        runs.shrink_to_fit();
    bytes_ += step.bytes();
    steps_.push_back(std::move(step));
    ++applied_;
    // Runs after the new step has been counted, so the limits apply to the list including it.
    trim();
    return true;
}

// Throws away uncommitted changes by taking them as a temporary step and applying its old side.
// steps_ is not touched, so redo remains possible.
void LayoutHistory::revert() {
    Step step;
    region_ = {};
    if (!takeStep(step))
        return;
    apply(step, false);
    region_ = regionOf(step.texts, step.attrs,
                       step.geometry.has_value() || step.propsBefore != step.propsAfter);
}

bool LayoutHistory::takeStep(Step &step) {
    const GridModel &grid = layout_->grid;
    // The comparisons must come before the baseline is moved on below; afterwards the old texts
    // and the touched keys are gone.
    diffTexts(baseline_.texts, grid, step.texts);
    diffAttrs(*baseline_.attrs, layout_->attrs, step.attrs);
    GridModel::Geometry geometry = grid.geometry();
    if (geometry != baseline_.geometry)
        step.geometry = GeometryChange{baseline_.geometry, geometry};
    step.propsBefore = baseline_.props;
    step.propsAfter = layout_->props;
    step.selectionBefore = baseline_.selection;
    step.selectionAfter = grid.selectionCorners();
    const bool originChanged = !(baseline_.origin == origin_);

    // The next step starts here, whether this one holds anything or not.
    baseline_.texts = grid.texts();
    layout_->grid.forgetTouchedTexts();
    baseline_.geometry = std::move(geometry);
    baseline_.selection = step.selectionAfter;
    baseline_.props = layout_->props;
    // Without runs the two tables are equal, so copying the whole table can be skipped.
    if (step.changesAttrs())
        *baseline_.attrs = layout_->attrs;
    if (step.empty()) {
        baseline_.origin = origin_;
        return false;
    }
    if (originChanged) {
        // The exchange hands the old origin to the pair and moves the baseline to the new one in
        // the same expression.
        step.origins = std::make_unique<std::pair<Origin, Origin>>(
            std::exchange(baseline_.origin, origin_), origin_);
        step.originBytes =
            sizeof(*step.origins) + static_cast<std::size_t>(step.origins->first.file.size() +
                                                             step.origins->second.file.size()) *
                                        sizeof(QChar);
    }
    return true;
}

// Counts first and erases once. With a limit of 100 and 103 done steps, three go; if only two of
// the 103 are done, just those two go and the list stays above the limit. The byte budget works
// the same way and can reach the newest done step when that alone exceeds it.
void LayoutHistory::trim() {
    std::size_t drop = 0;
    std::size_t freed = 0;
    const std::size_t kept = steps_.size();
    // Only done steps go, from the oldest on; undone ones stay redoable.
    while (
        drop < static_cast<std::size_t>(applied_) &&
        (kept - drop > static_cast<std::size_t>(stepLimit_) || bytes_ - freed > kStepBudgetBytes)) {
        freed += steps_[drop].bytes();
        ++drop;
    }
    if (drop == 0)
        return;
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
    applied_ -= static_cast<int>(drop);
    // A running total of the steps trimmed away, kept until reset().
    dropped_ += static_cast<qint64>(drop);
    bytes_ -= freed;
}

void LayoutHistory::setStepLimit(int limit) {
    stepLimit_ = std::max(limit, kMinSteps);
    trim();
}

void LayoutHistory::apply(const Step &step, bool forward) {
    GridModel &grid = layout_->grid;
    // Geometry goes first because setSelection() at the end clamps to the counts; with the old,
    // smaller counts a restored selection would be cut short.
    if (step.geometry)
        grid.setGeometry(forward ? step.geometry->after : step.geometry->before);
    if (!step.texts.empty()) {
        std::vector<GridModel::CellText> cells;
        cells.reserve(step.texts.size());
        for (std::size_t i = 0; i < step.texts.size(); ++i)
            cells.push_back(
                {step.texts.key(i), forward ? step.texts.after(i) : step.texts.before(i)});
        // Passed in one call so that listeners get a single cellsChanged.
        grid.setCellTexts(cells);
    }
    for (int field = 0; field < kAttrFields; ++field) {
        for (const FieldRun &run : step.attrs[static_cast<size_t>(field)]) {
            const std::int32_t value = forward ? run.after : run.before;
            // Only the run's own field is written, so the other fields of these cells keep their
            // values.
            for (int i = run.start; i < run.start + run.length; ++i)
                setFieldOf(attrAt(layout_->attrs, i), field, value);
        }
    }
    layout_->props = forward ? step.propsAfter : step.propsBefore;
    if (step.origins)
        origin_ = forward ? step.origins->second : step.origins->first;
    const GridModel::Selection &selection = forward ? step.selectionAfter : step.selectionBefore;
    grid.setSelection(selection.anchorCol, selection.anchorRow, selection.col, selection.row);
    // The restored state becomes the baseline; otherwise the next commit() would record the undo
    // or redo itself as a new change.
    takeBaseline();
}

LayoutHistory::Move LayoutHistory::undo() {
    // Pending edits become a step of their own first, so this undo takes back exactly those and
    // they can be redone.
    commit();
    if (applied_ == 0)
        return {};
    // applied_ drops before it is used: at 3 it becomes 2 and steps_[2], the latest done step, is
    // reversed.
    const Step &step = steps_[static_cast<size_t>(--applied_)];
    apply(step, false);
    region_ = regionOf(step.texts, step.attrs,
                       step.geometry.has_value() || step.propsBefore != step.propsAfter);
    return {true, step.propsBefore != step.propsAfter, step.origins != nullptr};
}

LayoutHistory::Move LayoutHistory::redo() {
    // If there were pending edits, this commit discards the steps that could be redone, and the
    // test below then finds nothing left to redo.
    commit();
    if (applied_ == static_cast<int>(steps_.size()))
        return {};
    // The mirror of undo(): with applied_ at 2, steps_[2] is applied and applied_ becomes 3.
    const Step &step = steps_[static_cast<size_t>(applied_++)];
    apply(step, true);
    region_ = regionOf(step.texts, step.attrs,
                       step.geometry.has_value() || step.propsBefore != step.propsAfter);
    return {true, step.propsBefore != step.propsAfter, step.origins != nullptr};
}

} // namespace padwright
