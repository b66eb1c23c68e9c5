/*
 * Turns menu choices and grid keys into edits of the shown document. The constructor builds one
 * action per menu entry plus a few key-only actions; a triggered action runs its command through
 * guarded. An editing command takes the selection clipped to the table and hands a change function
 * to editTable, which runs it as a named edit on the shown document and then refreshes the
 * entries. Each action's status tip serves as both its help and its refusal: setReason swaps in
 * the reason when it disables the action, and the line commands emit that text when called while
 * disabled. Whether paste is possible is learnt separately, by a question to the clipboard watch
 * whose answer arrives by signal.
 */
#include "table_commands.h"

#include "cell_clipboard.h"
#include "clipboard_reader.h"
#include "error_box.h"
#include "grid_widget.h"
#include "hints.h"
#include "layout_grid_pointer.h"
#include "question_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <memory>

namespace padwright {

namespace {

// What a menu entry shows for keys that belong to another action (or to the window).
QString withKeys(const QString &text, const QKeySequence &keys) {
    // QMenu shows what follows the tab in its shortcut column, so the keys are displayed without
    // the action owning them.
    return text + u'\t' + keys.toString(QKeySequence::NativeText);
}

// The menu labels and the key-only actions below share these two constants, so the shown keys and
// the working keys cannot drift apart.
const QKeySequence kInsertKeys(Qt::CTRL | Qt::Key_Plus);
const QKeySequence kDeleteKeys(Qt::CTRL | Qt::Key_Minus);

} // namespace

const QString kTypingOutsideEditModeHint =
    QStringLiteral("文字を入力するには、先に「編集モードへ」を押して下さい。");

TableCommands::TableCommands(LayoutDocuments &layouts, GridWidget *grid,
                             const LayoutGridPointer &pointer, QObject *parent)
    : QObject(parent), layouts_(layouts), grid_(grid), pointer_(pointer) {
    menu = new QMenu(grid_);
    menu->setObjectName(QStringLiteral("tableMenu"));

    // The order of the calls below is the order of the menu, because each call appends its entry.
    // An empty key list gives an action that works from the menu alone.
    const auto command = [this](const QString &text, const QString &hint,
                                const QList<QKeySequence> &keys, auto run) {
        auto *action = new QAction(text, this);
        // The normal help is kept in the action's data as well, since setReason overwrites the
        // status tip and needs the original to put back.
        action->setData(hint);
        action->setStatusTip(hint);
        if (!keys.isEmpty()) {
            action->setShortcuts(keys);
            // A widget shortcut fires only while a widget holding the action has the focus, so the
            // action must be added to the grid too; being in the menu is not enough. It also keeps
            // Delete or Ctrl+V from being taken away from a text box that has the focus.
            action->setShortcutContext(Qt::WidgetShortcut);
            grid_->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, run] { guarded([&] { run(); }); });
        menu->addAction(action);
        return action;
    };
    cutAction = command(QStringLiteral("切り取り"),
                        QStringLiteral("選択したセルをクリップボードに移し、文字を消します"),
                        {QKeySequence::Cut}, [this] { cut(); });
    copyAction = command(QStringLiteral("コピー"),
                         QStringLiteral("選択したセルの文字と書式をクリップボードに写します"),
                         {QKeySequence::Copy}, [this] { copy(); });
    pasteAction = command(QStringLiteral("貼り付け"),
                          QStringLiteral("クリップボードのセルを現在のセルから貼り付けます"),
                          {QKeySequence::Paste}, [this] { paste(); });
    pasteTextsAction = command(
        QStringLiteral("貼り付け (文字のみ)"),
        QStringLiteral("クリップボードのセルの文字だけを貼り付けます（書式はそのままです）"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)}, [this] { paste(true); });
    selectAllAction =
        command(QStringLiteral("すべて選択"), QStringLiteral("表のすべてのセルを選択します"),
                {QKeySequence::SelectAll}, [this] { selectAll(); });
    clearTextsAction = command(QStringLiteral("文字を消去"),
                               QStringLiteral("選択したセルの文字を消します（書式は残ります）"),
                               {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
                               [this] { clearTexts(); });
    resetFormatAction =
        command(QStringLiteral("書式を既定に戻す"),
                QStringLiteral("選択したセルの色・文字サイズ・強調を表の既定に戻します"), {},
                [this] { resetFormat(); });
    menu->addSeparator();
    // Shows the insert keys but does not own them: the entry for columns on the left shows the
    // same keys, and two actions owning one sequence in the same widget would make it ambiguous.
    // The key-only action further down chooses between the two.
    insertRowsAboveAction = command(withKeys(QStringLiteral("行を挿入 (上)"), kInsertKeys),
                                    QStringLiteral("選択した行の上に、同じ数の行を挿入します"), {},
                                    [this] { insertLines(Axis::Rows, false); });
    insertRowsBelowAction = command(QStringLiteral("行を挿入 (下)"),
                                    QStringLiteral("選択した行の下に、同じ数の行を挿入します"), {},
                                    [this] { insertLines(Axis::Rows, true); });
    insertColsLeftAction = command(withKeys(QStringLiteral("列を挿入 (左)"), kInsertKeys),
                                   QStringLiteral("選択した列の左に、同じ数の列を挿入します"), {},
                                   [this] { insertLines(Axis::Columns, false); });
    insertColsRightAction = command(QStringLiteral("列を挿入 (右)"),
                                    QStringLiteral("選択した列の右に、同じ数の列を挿入します"), {},
                                    [this] { insertLines(Axis::Columns, true); });
    deleteRowsAction =
        command(withKeys(QStringLiteral("行を削除"), kDeleteKeys),
                QStringLiteral("選択した行を削除します"), {}, [this] { deleteLines(Axis::Rows); });
    deleteColsAction = command(withKeys(QStringLiteral("列を削除"), kDeleteKeys),
                               QStringLiteral("選択した列を削除します"), {},
                               [this] { deleteLines(Axis::Columns); });
    menu->addSeparator();
    moveRowsUpAction =
        command(QStringLiteral("行を上へ"), QStringLiteral("選択した行を一つ上へ移します"), {},
                [this] { moveLines(Axis::Rows, -1); });
    moveRowsDownAction =
        command(QStringLiteral("行を下へ"), QStringLiteral("選択した行を一つ下へ移します"), {},
                [this] { moveLines(Axis::Rows, 1); });
    moveColsLeftAction =
        command(QStringLiteral("列を左へ"), QStringLiteral("選択した列を一つ左へ移します"), {},
                [this] { moveLines(Axis::Columns, -1); });
    moveColsRightAction =
        command(QStringLiteral("列を右へ"), QStringLiteral("選択した列を一つ右へ移します"), {},
                [this] { moveLines(Axis::Columns, 1); });
    menu->addSeparator();
    // Undo and redo keep their keys in the window, where a text box can have them first.
    undoAction =
        command(withKeys(QStringLiteral("元に戻す"), QKeySequence::Undo),
                QStringLiteral("直前の操作を取り消します"), {}, [this] { emit undoRequested(); });
    redoAction = command(withKeys(QStringLiteral("やり直し"), QKeySequence(Qt::CTRL | Qt::Key_Y)),
                         QStringLiteral("取り消した操作をやり直します"), {},
                         [this] { emit redoRequested(); });

    // Keys without an entry of their own: Ctrl++ (with Shift, as + is typed on US and Japanese
    // keyboards) and Ctrl+- decide rows or columns by the selection; whole rows and columns are
    // selected as in spreadsheets.
    const auto keys = [this](const QList<QKeySequence> &sequences, auto run) {
        auto *action = new QAction(this);
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WidgetShortcut);
        grid_->addAction(action);
        // These actions are not touched by updateEnabled and stay enabled, so the commands they
        // run must check for themselves whether they can apply, as insertLines and deleteLines do.
        connect(action, &QAction::triggered, this, [run] { guarded([&] { run(); }); });
    };
    // One sequence each: the shortcut map tries every form a typed key can have (with and
    // without the Shift that made the +, with and without the keypad), so a second sequence of
    // the same action would match the same key press and make it ambiguous.
    keys({kInsertKeys}, [this] { insertBySelection(); });
    keys({kDeleteKeys}, [this] { deleteBySelection(); });
    keys({QKeySequence(Qt::SHIFT | Qt::Key_Space)}, [this] { selectWholeRows(); });
    keys({QKeySequence(Qt::CTRL | Qt::Key_Space)}, [this] { selectWholeColumns(); });

    connect(menu, &QMenu::hovered, this, [this](QAction *action) {
        setHint(menu, action->statusTip());
        emit hintChanged(action->statusTip());
    });
    // The selection may have changed without a signal connected here, so the entries are brought
    // up to date before the menu is seen. The paste question is only started here; its answer can
    // change the two entries while the menu is already open.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        updateEnabled();
        updatePasteEnabled();
    });
    clipboard_ = new ClipboardWatch(this);
    // Only a definite answer of Nothing disables the pastes; with any other answer they are
    // enabled and paste itself finds out whether there are cells to use.
    connect(clipboard_, &ClipboardWatch::learnt, this, [this](ClipboardWatch::Holds holds) {
        for (QAction *paste : {pasteAction, pasteTextsAction})
            setReason(paste, holds != ClipboardWatch::Holds::Nothing
                                 ? QString()
                                 : QStringLiteral("クリップボードに貼り付けるものがありません"));
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TableCommands::updatePasteEnabled);
    // What can apply follows the shown document: its changes, its selection, its history, and
    // which document is shown.
    for (LayoutDocument *document : layouts_.documents()) {
        // The connections are made once, for the documents that exist at construction. A change in
        // a document that is not shown merely causes a needless refresh, because updateEnabled
        // reads the shown one.
        connect(document, &LayoutDocument::changed, this,
                [this](LayoutDocument::ChangeKinds kinds) {
                    if (!(kinds & LayoutDocument::PartChanged)) // a drag's moves: its end tells
                        updateEnabled();
                });
    }
    connect(&layouts_, &LayoutDocuments::currentDocumentChanged, this,
            &TableCommands::updateEnabled);
    // Key presses are looked for on the grid itself, while context menu requests may reach either
    // the grid or its viewport, so both are watched.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    updateEnabled();
}

// Looks up the shown document on each call, so a switch of documents takes effect at once; do not
// hold the reference across a switch.
const Layout &TableCommands::layout() const {
    return layouts_.shownDocument().layout();
}

// Clips the model's selection to the table's present size. The far edges are clipped first and the
// near ones then held to them, so left never exceeds right. With 5 columns, a selection of columns
// 6 to 8 gives right = 4 and then left = 4: one column, the last.
GridRect TableCommands::selection() const {
    const GridModel &grid = grid_->model();
    GridRect s = grid.selection();
    s.right = std::min(s.right, grid.colCount() - 1);
    s.bottom = std::min(s.bottom, grid.rowCount() - 1);
    s.left = std::min(s.left, s.right);
    s.top = std::min(s.top, s.bottom);
    return s;
}

// True when the selection runs from the first row to the last but not across all columns. A
// selection of the whole table therefore counts as rows, and so does the single column of a
// one-column table.
bool TableCommands::wholeColumnsSelected() const {
    const GridModel &grid = grid_->model();
    const GridRect s = selection();
    const bool allRows = s.top == 0 && s.bottom == grid.rowCount() - 1;
    const bool allColumns = s.left == 0 && s.right == grid.colCount() - 1;
    return allRows && !allColumns;
}

// An empty reason means the command can apply: the action is enabled and gets its own help back.
// Any other text disables it and becomes its status tip.
void TableCommands::setReason(QAction *action, const QString &reason) {
    action->setEnabled(reason.isEmpty());
    action->setStatusTip(reason.isEmpty() ? action->data().toString() : reason);
}

// Works out every state from the present selection, counts and history, so it can be called at any
// time and as often as needed. The line commands call it just before they test their action.
void TableCommands::updateEnabled() {
    const GridModel &grid = grid_->model();
    const GridRect s = selection();
    const int rows = s.bottom - s.top + 1;
    const int cols = s.right - s.left + 1;
    // An insertion adds as many lines as are selected, so the limit is tested against the sum.
    // With 2 rows left before kMaxLines, a selection of 2 rows can still insert, while one of 3
    // cannot.
    const QString tooManyRows =
        grid.rowCount() + rows > kMaxLines
            ? QStringLiteral("行は %1 行までのため、挿入できません").arg(kMaxLines)
            : QString();
    const QString tooManyCols =
        grid.colCount() + cols > kMaxLines
            ? QStringLiteral("列は %1 列までのため、挿入できません").arg(kMaxLines)
            : QString();
    setReason(insertRowsAboveAction, tooManyRows);
    setReason(insertRowsBelowAction, tooManyRows);
    setReason(insertColsLeftAction, tooManyCols);
    setReason(insertColsRightAction, tooManyCols);
    // Deleting is refused when the selection covers every row, which keeps at least one row in the
    // table; columns follow the same rule below.
    setReason(deleteRowsAction, rows >= grid.rowCount()
                                    ? QStringLiteral("表には 1 行以上が必要なため、すべての行は"
                                                     "削除できません")
                                    : QString());
    setReason(deleteColsAction, cols >= grid.colCount()
                                    ? QStringLiteral("表には 1 列以上が必要なため、すべての列は"
                                                     "削除できません")
                                    : QString());
    setReason(moveRowsUpAction,
              s.top == 0 ? QStringLiteral("先頭の行は上へ移せません") : QString());
    setReason(moveRowsDownAction, s.bottom >= grid.rowCount() - 1
                                      ? QStringLiteral("最後の行は下へ移せません")
                                      : QString());
    setReason(moveColsLeftAction,
              s.left == 0 ? QStringLiteral("先頭の列は左へ移せません") : QString());
    setReason(moveColsRightAction, s.right >= grid.colCount() - 1
                                       ? QStringLiteral("最後の列は右へ移せません")
                                       : QString());
    setReason(undoAction, layouts_.shownDocument().canUndo()
                              ? QString()
                              : QStringLiteral("元に戻す操作がありません"));
    setReason(redoAction, layouts_.shownDocument().canRedo()
                              ? QString()
                              : QStringLiteral("やり直す操作がありません"));
    // The entries name the step they take back or bring back, as the history names it.
    const LayoutDocument &history = layouts_.shownDocument();
    // Joins the entry and the step's name, as in 元に戻す: 貼り付け. The text is built afresh each time,
    // so an earlier step's name never lingers, and the bare entry remains when the history has no
    // name to give.
    const auto named = [](const QString &entry, const QString &step) {
        return step.isEmpty() ? entry : entry + QStringLiteral(": ") + step;
    };
    undoAction->setText(
        withKeys(named(QStringLiteral("元に戻す"), history.undoText()), QKeySequence::Undo));
    redoAction->setText(withKeys(named(QStringLiteral("やり直し"), history.redoText()),
                                 QKeySequence(Qt::CTRL | Qt::Key_Y)));
}

// Only puts the question. The answer comes through the learnt signal connected in the constructor,
// so the two pastes may be unchanged when this returns.
void TableCommands::updatePasteEnabled() {
    clipboard_->ask();
}

// The common way for commands to change the table. One call is one edit under one name, so
// whatever must be undone together belongs in a single change function. The entries are refreshed
// afterwards because counts, selection and history may all have moved.
void TableCommands::editTable(const QString &name, const std::function<void(Layout &)> &change) {
    layouts_.shownDocument().edit(name, change);
    updateEnabled();
}

// Changes no document and so goes past editTable, leaving no step to undo. The clipboard takes
// ownership of the mime data.
void TableCommands::copy() {
    QApplication::clipboard()->setMimeData(cellsToMimeData(copyBlock(layout(), selection())));
}

void TableCommands::cut() {
    // Must come before the edit: once the texts are cleared there would be nothing left to copy.
    copy();
    const GridRect s = selection();
    editTable(QStringLiteral("切り取り"), [&](Layout &l) { padwright::clearTexts(l, s); });
}

void TableCommands::clearTexts() {
    const GridRect s = selection();
    // The namespace has to be written out, because inside the class the plain name finds the
    // member of the same name and hides the free function. The same holds for insertLines,
    // deleteLines and moveLines below.
    editTable(QStringLiteral("文字の消去"), [&](Layout &l) { padwright::clearTexts(l, s); });
}

void TableCommands::resetFormat() {
    const GridRect s = selection();
    editTable(QStringLiteral("書式を既定に戻す"), [&](Layout &l) { resetAttrs(l, s); });
}

// Reads the clipboard, asks about growing if needed, and only then starts the edit, so that each
// early return leaves the table and its history as they were. Only a clipboard that gives no
// answer is reported; one without usable cells ends the paste silently.
void TableCommands::paste(bool textsOnly) {
    const ClipboardRead read = readClipboard();
    if (!read.answered) {
        emit hintChanged(kClipboardNoAnswer);
        return;
    }
    if (!read.data)
        return;
    CellBlock block = cellsFromMimeData(*read.data);
    if (block.isEmpty())
        return;
    // With the formats taken out of the block, the paste below has only the texts to bring, and
    // the cells' own formats stay.
    if (textsOnly) {
        block.attrs.clear();
        block.known.clear();
    }
    const GridRect s = selection();
    const GridModel &grid = grid_->model();
    // Width stands for columns and height for rows, to match what countsToHold returns. If the two
    // sizes are equal the block fits and no question is asked.
    const QSize counts(grid.colCount(), grid.rowCount());
    const QSize hold = countsToHold(layout(), s.left, s.top, block);
    bool grow = false;
    if (hold != counts) {
        const int answer =
            askTwoWays(grid_->window(), "PasteGrowQuestion",
                       QStringLiteral("貼り付けるセル (%1 列 %2 行) が表の端を越えます。"
                                      "表を %3 列 %4 行に広げて貼り付けますか")
                           .arg(block.cols)
                           .arg(block.rows)
                           .arg(hold.width())
                           .arg(hold.height()),
                       QStringLiteral("表を広げる"), QStringLiteral("収まる分だけ"));
        // A negative answer gives up the whole paste. 0 is the first button, which widens the
        // table; the other pastes without growing it.
        if (answer < 0)
            return;
        grow = answer == 0;
    }
    // Growing and pasting share one edit, so a single undo takes back both. The table must grow
    // first, so that the later calls see the cells the block is to fill.
    editTable(QStringLiteral("貼り付け"), [&](Layout &l) {
        if (grow)
            growTable(l, hold);
        keepSizesRoundedOnTheWay(block, l, s.left, s.top);
        pasteBlock(l, s.left, s.top, block);
    });
}

void TableCommands::insertLines(Axis axis, bool after) {
    const bool rows = axis == Axis::Rows;
    QAction *action = rows ? (after ? insertRowsBelowAction : insertRowsAboveAction)
                           : (after ? insertColsRightAction : insertColsLeftAction);
    // A key can bring us here without the menu having been opened, so the state is refreshed
    // before it is trusted. Testing the action keeps the rule and its wording in one place,
    // updateEnabled.
    updateEnabled();
    if (!action->isEnabled()) {
        emit hintChanged(action->statusTip());
        return;
    }
    const GridRect s = selection();
    const int count = rows ? s.bottom - s.top + 1 : s.right - s.left + 1;
    // Lines are counted from 0. With rows 2 to 4 selected the count is 3: inserting above puts the
    // new rows at 2 to 4 and pushes the old ones down, inserting below puts them at 5 to 7.
    const int at = rows ? (after ? s.bottom + 1 : s.top) : (after ? s.right + 1 : s.left);
    editTable(rows ? QStringLiteral("行の挿入") : QStringLiteral("列の挿入"), [&](Layout &l) {
        padwright::insertLines(l, axis, at, count);
        // The new lines are selected, the current cell at their start.
        if (rows)
            l.grid.setSelection(s.right, at + count - 1, s.left, at);
        else
            l.grid.setSelection(at + count - 1, s.bottom, at, s.top);
    });
}

void TableCommands::deleteLines(Axis axis) {
    const bool rows = axis == Axis::Rows;
    QAction *action = rows ? deleteRowsAction : deleteColsAction;
    updateEnabled();
    if (!action->isEnabled()) {
        emit hintChanged(action->statusTip());
        return;
    }
    const GridRect s = selection();
    const int first = rows ? s.top : s.left;
    const int count = rows ? s.bottom - s.top + 1 : s.right - s.left + 1;
    editTable(rows ? QStringLiteral("行の削除") : QStringLiteral("列の削除"), [&](Layout &l) {
        padwright::deleteLines(l, axis, first, count);
        // Runs after the deletion, so the counts are already the smaller ones. Deleting rows 3 and
        // 4 of 5 leaves 3 rows, and min(3, 2) puts the current cell on row 2, the new last row.
        // When the deleted lines were not at the end, it lands on the line that moved into their
        // place.
        l.grid.setCurrentCell(rows ? s.left : std::min(first, l.grid.colCount() - 1),
                              rows ? std::min(first, l.grid.rowCount() - 1) : s.top);
    });
}

// The delta must be -1 or 1: the enabled state tested here only makes sure that there is one line
// to spare on that side, so a longer step could run past the edge.
void TableCommands::moveLines(Axis axis, int delta) {
    const bool rows = axis == Axis::Rows;
    QAction *action = rows ? (delta < 0 ? moveRowsUpAction : moveRowsDownAction)
                           : (delta < 0 ? moveColsLeftAction : moveColsRightAction);
    updateEnabled();
    if (!action->isEnabled()) {
        emit hintChanged(action->statusTip());
        return;
    }
    const GridRect s = selection();
    // Taken before the move, as corners and not as a rectangle, so that the selection follows its
    // lines and keeps its direction. With the anchor on row 3 and the current cell on row 2, a
    // move up gives anchor 2 and current cell 1.
    const GridModel::Selection corners = grid_->model().selectionCorners();
    editTable(rows ? QStringLiteral("行の移動") : QStringLiteral("列の移動"), [&](Layout &l) {
        if (rows) {
            padwright::moveLines(l, axis, s.top, s.bottom - s.top + 1, delta);
            l.grid.setSelection(corners.anchorCol, corners.anchorRow + delta, corners.col,
                                corners.row + delta);
        } else {
            padwright::moveLines(l, axis, s.left, s.right - s.left + 1, delta);
            l.grid.setSelection(corners.anchorCol + delta, corners.anchorRow, corners.col + delta,
                                corners.row);
        }
    });
}

void TableCommands::insertBySelection() {
    // False means above or left, which matches the two menu entries that show these keys.
    insertLines(wholeColumnsSelected() ? Axis::Columns : Axis::Rows, false);
}

void TableCommands::deleteBySelection() {
    // With the whole table selected this takes the rows branch, where deleteLines refuses and
    // tells why.
    deleteLines(wholeColumnsSelected() ? Axis::Columns : Axis::Rows);
}

void TableCommands::selectAll() {
    const GridModel &grid = grid_->model();
    grid_->select(0, 0, grid.colCount() - 1, grid.rowCount() - 1);
}

void TableCommands::selectWholeRows() {
    const GridModel &grid = grid_->model();
    const GridModel::Selection c = grid.selectionCorners();
    // Keeps the selected rows and stretches them over all columns, with the last column as the
    // first corner and column 0 as the second. In a table of 6 columns with one cell of row 2
    // selected, the call is select(5, 2, 0, 2).
    grid_->select(grid.colCount() - 1, c.anchorRow, 0, c.row);
}

void TableCommands::selectWholeColumns() {
    const GridModel &grid = grid_->model();
    const GridModel::Selection c = grid.selectionCorners();
    // The same for columns: with 4 rows and one cell of column 1 selected, the call is select(1,
    // 3, 1, 0). Unless that covers the whole table, wholeColumnsSelected is then true, and the
    // insert and delete keys act on columns.
    grid_->select(c.anchorCol, grid.rowCount() - 1, c.col, 0);
}

void TableCommands::openMenu(QPoint globalPosition) {
    updateEnabled();
    // Returns at once without waiting for a choice; the chosen command runs later from its
    // action's signal.
    menu->popup(globalPosition);
}

// Swallows the context menu requests of the grid and its viewport and opens the table's menu
// instead. Typed keys are only looked at and passed on, apart from Shift+F10 where that is handled
// here.
bool TableCommands::eventFilter(QObject *watched, QEvent *event) {
#ifndef Q_OS_WIN
    // Shift+F10 asks for the menu as the menu key does (Windows makes that request of it itself).
    if (event->type() == QEvent::KeyPress && watched == grid_ && !grid_->editing()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            // The request goes to the grid and so comes back through this same filter, into the
            // context menu branch below. Its position does not matter, because a request with the
            // Keyboard reason is placed at the current cell. sendEvent delivers before it returns,
            // so the event can live on the stack.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(),
                                      grid_->mapToGlobal(QPoint()));
            QCoreApplication::sendEvent(grid_, &request);
            return true;
        }
    }
#endif
    if (event->type() == QEvent::KeyPress && watched == grid_ && !grid_->editing()) {
        // Typing on the table outside the edit mode changes nothing: say where texts are edited.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow and function keys carry no text, and Enter or Escape carry a control character, so
        // none of them brings the hint. Ctrl and Alt combinations are left out as commands, while
        // Shift still counts as typing.
        const QString text = key->text();
        if (!text.isEmpty() && text.front().isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            emit hintChanged(kTypingOutsideEditModeHint);
    }
    if (event->type() == QEvent::ContextMenu &&
        (watched == grid_ || watched == grid_->viewport())) {
        auto *request = static_cast<QContextMenuEvent *>(event);
        // A right-button drag of an edge is not a request for the menu.
        if (!pointer_.dragging()) {
            QPoint at = request->globalPos();
            if (request->reason() == QContextMenuEvent::Keyboard) {
                const GridModel &grid = grid_->model();
                // A request from the keyboard has no useful pointer position, so the menu opens
                // under the current cell, whose rectangle is in viewport coordinates.
                at = grid_->viewport()->mapToGlobal(
                    grid_->visualCellRect(grid.col(), grid.row()).bottomLeft());
            }
            openMenu(at);
        }
        // Consumed even when a drag kept the menu shut, so that the request does not go on to the
        // widget and its own handling.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace padwright
