#pragma once

#include "cell_text.h"
#include "layout_history.h"
#include "layouts.h"
#include "text_file.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <vector>

namespace padwright {

// One layout being edited: every change to it goes through here and becomes one named command
// of its undo stack, and whoever shows the layout is told what changed. Modified is told by the
// stack too, never by comparing texts: the layout is clean where the stack stands at a read or
// write of the file it now names (undoing a read names the file before it again, and is clean
// where that file was).
//
// The commands are markers in Qt's undo stack; the changes themselves are kept by the layout's
// history as differences, which also keeps their memory within its budget (the stack drops the
// commands whose steps the history let go).
class LayoutDocument : public QObject {
    Q_OBJECT

public:
    // What a change touched, for the views to refresh.
    enum ChangeKind {
        NoChange = 0,
        ContentChanged = 0x1, // texts, attributes, sizes: the cells repaint
        TableChanged = 0x2,   // the table's properties: the boxes showing them refresh
    };
    Q_DECLARE_FLAGS(ChangeKinds, ChangeKind)

    explicit LayoutDocument(Layout &layout, QObject *parent = nullptr);
    ~LayoutDocument() override;

    Layout &layout() { return *layout_; }
    const Layout &layout() const { return *layout_; }
    QUndoStack *undoStack() { return &stack_; }

    // Runs change on the layout; what it changed becomes one command named name (false: it
    // changed nothing). A change that throws is taken back whole before the exception goes on:
    // an action stopped by an error changes nothing.
    bool edit(const QString &name, const std::function<void()> &change);
    // A change the user makes in parts, press to release (a drag of a border): each part is
    // made through here as the act goes on, and all of them become one command named name when
    // it ends (endChangeInParts; an undo, a redo or another edit meanwhile ends it first).
    void changeInParts(const QString &name, const std::function<void()> &part);
    bool endChangeInParts();

    void undo();
    void redo();
    // Takes back the latest step named name when it is the one just made (the top of the
    // history, nothing made after it undone); false, and nothing changes, otherwise. Once taken
    // back it is no longer the latest made: asking again takes nothing more back.
    bool takeBackLatest(const QString &name);
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    int undoCount() const { return stack_.index(); }
    int redoCount() const { return stack_.count() - stack_.index(); }

    // Unsaved changes: the stack is not where the last read, write or start of the file that
    // the layout now names left it.
    bool isModified() const;
    // The layout as it is now is what its file holds (after a write).
    void setClean();
    // The layout as it is now is where editing starts: no history, nothing modified.
    void startAfresh();
    // The layout was put back from an equal copy (its text): the history goes on from it.
    void rebase();

    // Reads a key file's text (none: the built-in layout, the file being gone) into a scratch
    // layout, then the layout becomes it as one command: a bad line changes nothing, and the
    // error names the file and the line. Undoing the read names the file before it again.
    void read(const QString &path, const std::optional<QString> &text);
    // Brings back unwritten work kept for a crash (the layout's text, the key file it belonged
    // to) as one command named name: it belongs to that file again, with changes not written.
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

    // While changed is told: the cells the change touched (whole when sizes, counts or the
    // table's properties changed), for a view to repaint only them.
    const LayoutHistory::Region &changedCells() const { return changedCells_; }

signals:
    // After an edit, an undo or a redo changed the layout.
    void changed(padwright::LayoutDocument::ChangeKinds kinds);
    // After an undo or a redo (also signalled as changed).
    void movedInHistory(padwright::LayoutDocument::ChangeKinds kinds);
    void modifiedChanged(bool modified);
    // The file the layout belongs to is another one (a read, a write elsewhere, the undo of a
    // read).
    void fileNameChanged(const QString &fileName);

private:
    QString inPlaceKeepingFile_;
    QString partsName_; // of the change in parts under way; empty when none is
    class StepCommand;

    void pushStep(const QString &name, ChangeKinds kinds);
    void flushPending();
    void applyMove(bool redo);
    void rebuildStack();
    void forgetOldest(int count); // the stack's oldest commands went: so do their clean points
    void settleModified();
    void tellFileName(); // fileNameChanged, when the file is not the one last told

    Layout *layout_;
    LayoutHistory history_;
    QUndoStack stack_;
    int stepLimit_ = LayoutHistory::kDefaultStepLimit;
    bool replaying_ = false; // the stack is being rebuilt: its commands do nothing
    bool modified_ = false;
    QString toldFileName_;
    ChangeKinds moved_ = NoChange; // what the undo or redo under way changed
    LayoutHistory::Region movedCells_;
    LayoutHistory::Region changedCells_;
    // Where in the stack the layout was as a file holds it: the stack's index and the file.
    struct CleanPoint {
        int index;
        QString file;
    };
    std::vector<CleanPoint> cleanPoints_;
};

} // namespace padwright

Q_DECLARE_OPERATORS_FOR_FLAGS(padwright::LayoutDocument::ChangeKinds)
