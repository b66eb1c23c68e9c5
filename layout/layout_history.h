#pragma once

#include "cell_attr.h"
#include "grid_model.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

namespace padwright {

struct Layout;

// The undo and redo history of one layout. A step is whatever changed between two commits:
// texts (inside the counts or not), attributes, counts and sizes, the table's properties. The
// history keeps a copy of the layout as it was at the last commit and stores each step as the
// difference from it, so a step that changes one cell holds one cell, and a whole-table change
// holds runs of equal values. The selection is not a change, but each step restores the one it
// started and ended with.
class LayoutHistory {
public:
    // The file the layout belongs to: the one last read or written (empty before any) and
    // whether it was read. A step that changes it (a read) gives the one it started with back on
    // undo.
    struct Origin {
        QString file;
        bool read = false;
        friend bool operator==(const Origin &, const Origin &) = default;
    };

    // The steps never hold more than kStepBudgetBytes, all they hold counted: beyond it the
    // oldest go first, so the last kMinSteps are kept when they fit and fewer when single steps
    // are huge. A step limit below kMinSteps is not taken.
    static constexpr int kMinSteps = 100;
    static constexpr int kDefaultStepLimit = 1000;
    static constexpr std::size_t kStepBudgetBytes = std::size_t{64} << 20;

    explicit LayoutHistory(Layout &layout);
    ~LayoutHistory();
    LayoutHistory(LayoutHistory &&) noexcept;
    LayoutHistory &operator=(LayoutHistory &&) noexcept;

    // The layout as it is now is where the history starts: no steps.
    void reset();
    // The layout as it is now is where the next step starts; the steps stay (the layout was
    // replaced by an equal one, e.g. read back from its own text).
    void rebase();

    // What changed since the last commit, reset, rebase, undo or redo becomes one step named
    // name; false when nothing did. Steps that were undone cannot be redone after a new step.
    bool commit(const QString &name = QString());
    // What changed since the last commit is taken back; no step is made.
    void revert();

    // The origin now. Setting it is no step of its own: it joins the step the next commit makes,
    // if that makes one.
    const Origin &origin() const { return origin_; }
    void setOrigin(Origin origin);

    // What an undo or redo did, for the view to refresh as the change itself did.
    struct Move {
        bool moved = false;         // there was a step to take
        bool tableChanged = false;  // the table's properties changed: the setup boxes show them
        bool originChanged = false; // origin() is another file's (or its text another)
    };
    // Both commit what is pending first, so nothing done is lost.
    Move undo();
    Move redo();

    // The cells the last commit, undo, redo or revert changed, by column and row; whole when
    // it changed counts, sizes or the table's properties (then every cell may look different).
    struct Region {
        bool whole = false;
        int left = 0;
        int top = 0;
        int right = -1; // below left: no cell
        int bottom = -1;
        bool isEmpty() const { return !whole && right < left; }
        void add(int col, int row);
        friend bool operator==(const Region &, const Region &) = default;
    };
    const Region &lastRegion() const { return region_; }

    int undoCount() const { return applied_; }
    int redoCount() const;
    // The steps kept, oldest first (done ones, then undone ones), by the names they were made
    // with.
    int stepCount() const;
    QString stepName(int index) const;
    // How many of the oldest steps went since the last reset (the limit, the budget): a place in
    // the history counted from the reset is droppedCount() + undoCount().
    qint64 droppedCount() const { return dropped_; }

    // How many steps are kept at most (never below kMinSteps).
    void setStepLimit(int limit);
    // The memory the steps hold, in bytes (the copy of the last commit not counted).
    std::size_t bytesHeld() const { return bytes_; }

private:
    struct Step;
    struct Baseline {
        GridModel::TextMap texts;
        GridModel::Geometry geometry;
        GridModel::Selection selection;
        TableProps props;
        std::unique_ptr<CellAttrTable> attrs;
        Origin origin;
    };

    void takeBaseline();
    bool takeStep(Step &step); // the difference from the last commit, which moves here
    void apply(const Step &step, bool forward);
    void trim();

    Layout *layout_;
    Baseline baseline_;
    Origin origin_;
    std::vector<Step> steps_; // oldest first
    int applied_ = 0;         // steps_[0, applied_) are done, the rest undone
    qint64 dropped_ = 0;
    int stepLimit_ = kDefaultStepLimit;
    std::size_t bytes_ = 0;
    Region region_;
};

} // namespace padwright
