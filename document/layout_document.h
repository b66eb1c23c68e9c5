#pragma once

#include "cell_text.h"
#include "layout_history.h"
#include "layouts.h"
#include "text_file.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace padwright {

// One layout being edited, which it owns and gives out to read only: every change to it goes
// through here and becomes one named step of its history, and whoever shows the layout is told
// what changed. Modified is told by the history too, never by comparing texts: the layout is
// clean where the history stands at a read or write of the file it now names (undoing a read
// names the file before it again, and is clean where that file was).
//
// The history is the layout's own (LayoutHistory): each step holds its difference and the name
// it was made with, and its memory stays within the history's budget.
class LayoutDocument : public QObject {
    Q_OBJECT

public:
    // What a change touched, for the views to refresh: one operation is told once, with all
    // it changed.
    enum ChangeKind {
        NoChange = 0,
        ContentChanged = 0x1, // texts, attributes, sizes: the cells repaint
        TableChanged = 0x2,   // the table's properties: the boxes showing them refresh
        // One part of a change made in parts (a drag's move): the sizes may be others, and the
        // grid shows them as they go; the step, and its changed, come at the change's end.
        PartChanged = 0x4,
        HistoryMoved = 0x8,      // an undo or a redo made it
        StepsChanged = 0x10,     // what an undo or a redo would take, or whether there is one
        SelectionChanged = 0x20, // the selection's anchor or current cell
        ModifiedChanged = 0x40,  // isModified() is the other value
        FileChanged = 0x80,      // fileName() is another file
        // What the layout holds (its cells, sizes, counts or properties).
        LayoutChanged = ContentChanged | TableChanged | PartChanged,
    };
    Q_DECLARE_FLAGS(ChangeKinds, ChangeKind)

    // All-zero to start with (a grid's first state, every attribute zero).
    explicit LayoutDocument(QObject *parent = nullptr);
    ~LayoutDocument() override;

    const Layout &layout() const { return *layout_; }

    // Runs change on the layout; what it changed becomes one step named name (false: it
    // changed nothing). A change that throws is taken back whole before the exception goes on:
    // an action stopped by an error changes nothing.
    bool edit(const QString &name, const std::function<void(Layout &)> &change);
    // The cell's text as typed in it, as one step.
    bool setCellText(int col, int row, const QString &text);
    // A change the user makes in parts, press to release (a drag of a border): each part is
    // made through here as the act goes on, and all of them become one step named name when it
    // ends (endChangeInParts; an undo, a redo, a write or another edit meanwhile ends it first).
    void changeInParts(const QString &name, const std::function<void(Layout &)> &part);
    bool endChangeInParts();
    // Where the grid's selection is (its anchor and current cell): no step, but each step
    // brings back the selection it started and ended with.
    void select(const GridModel::Selection &selection);

    void undo();
    void redo();
    // Takes back the latest step named name when it is the one just made (the top of the
    // history, nothing made after it undone); false, and nothing changes, otherwise. Once taken
    // back it is no longer the latest made: asking again takes nothing more back.
    bool takeBackLatest(const QString &name);
    bool canUndo() const { return history_.undoCount() > 0; }
    bool canRedo() const { return history_.redoCount() > 0; }
    int undoCount() const { return history_.undoCount(); }
    int redoCount() const { return history_.redoCount(); }
    // The names of the steps an undo and a redo would take (empty when there is none).
    QString undoText() const { return history_.stepName(history_.undoCount() - 1); }
    QString redoText() const { return history_.stepName(history_.undoCount()); }
    // The steps kept, oldest first, by name.
    int stepCount() const { return history_.stepCount(); }
    QString stepName(int index) const { return history_.stepName(index); }

    // Unsaved changes: the history is not where the last read, write or start of the file that
    // the layout now names left it.
    bool isModified() const;
    // The layout as it is now is what its file holds (after a write).
    void setClean();
    // The layout as it is now is where editing starts: no history, nothing modified.
    void startAfresh();
    // The layout becomes a copy of from, and editing starts there (as startAfresh).
    void startFrom(const Layout &from);

    // Reads a key file's text (none: the built-in layout, the file being gone) into a scratch
    // layout, then the layout becomes it as one step: a bad line changes nothing, and the
    // error names the file and the line. Undoing the read names the file before it again.
    void read(const QString &path, const std::optional<QString> &text);
    // Brings back unwritten work kept for a crash (the layout's text, the key file it belonged
    // to) as one step named name: it belongs to that file again, with changes not written.
    // Text that does not read changes nothing.
    // `cells` are texts the layout's text could not hold as they are, set over it.
    void restore(const QString &file, const QString &text, const QString &name,
                 const std::vector<CellTextAt> &cells = {});
    // Writes the layout to path: the file becomes the layout's, and the layout clean.
    void write(const QString &path, TextEncoding encoding);
    // Where a write in place keeps the file's old bytes first (see FileWriteOptions).
    void setInPlaceKeepingFile(const QString &path) { inPlaceKeepingFile_ = path; }

    // The file the layout belongs to, and whether it was read (rather than written) there.
    QString fileName() const { return history_.origin().file; }
    bool fileWasRead() const { return history_.origin().read; }
    // The file's name without a read or a write (the layout as it is comes from it): no step.
    void setFile(const QString &path, bool read);

    // How many steps are kept at most (never below the history's minimum).
    void setStepLimit(int limit);
    std::size_t bytesHeld() const { return history_.bytesHeld(); }

    // While changed is told with ContentChanged: the cells the change touched (whole when sizes,
    // counts or the table's properties changed, or when empty), for a view to repaint only them.
    const LayoutHistory::Region &changedCells() const { return changedCells_; }

signals:
    // After any operation that changed something (an edit, an undo, a redo, a part of a change
    // in parts, a select, a read, a write), once, with everything it changed; the document
    // already stands where the operation left it.
    void changed(padwright::LayoutDocument::ChangeKinds kinds);

private:
    // Gathers what an operation changes, nested operations included, and tells it once as the
    // outermost one ends (also when it ends by an exception).
    class Telling {
    public:
        explicit Telling(LayoutDocument &document);
        ~Telling();
        Telling(const Telling &) = delete;
        Telling &operator=(const Telling &) = delete;

    private:
        LayoutDocument &document_;
    };
    void note(ChangeKinds kinds) { toTell_ |= kinds; }
    void noteCells(const LayoutHistory::Region &cells); // before note(ContentChanged)

    void stepMade(qint64 from, ChangeKinds kinds);
    void moved(const LayoutHistory::Move &move);
    qint64 place() const { return history_.droppedCount() + history_.undoCount(); }
    void settleModified();
    void noteFileName(); // FileChanged, when the file is not the one last told

    std::unique_ptr<Layout> layout_;
    LayoutHistory history_;
    QString inPlaceKeepingFile_;
    QString partsName_; // of the change in parts under way; empty when none is
    bool modified_ = false;
    bool modifiedAtStart_ = false; // of the operation being told
    QString toldFileName_;
    LayoutHistory::Region changedCells_;
    int depth_ = 0; // operations under way (Telling)
    ChangeKinds toTell_;
    // Where in the history the layout was as a file holds it: the place (counted from the
    // history's start, dropped steps included) and the file.
    struct CleanPoint {
        qint64 place;
        QString file;
    };
    std::vector<CleanPoint> cleanPoints_;
};

} // namespace padwright

Q_DECLARE_OPERATORS_FOR_FLAGS(padwright::LayoutDocument::ChangeKinds)
