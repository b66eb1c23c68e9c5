#include "main_window.h"

#include "cell_attr_panel.h"
#include "char_picker_window.h"
#include "char_table_edit.h"
#include "first_picture.h"
#include "fonts.h"
#include "grid_widget.h"
#include "guarded_connect.h"
#include "help_page.h"
#include "hints.h"
#include "integer_syntax.h"
#include "key_file_panel.h"
#include "key_files.h"
#include "keypads_page.h"
#include "layout_area.h"
#include "layout_grid_pointer.h"
#include "memo_lines.h"
#include "program_icon.h"
#include "question_box.h"
#include "recovery.h"
#include "row_text_panel.h"
#include "settings_page.h"
#include "settings_session.h"
#include "status_bar.h"
#include "system_colors.h"
#include "table_commands.h"
#include "table_setup_panel.h"
#include "text_box_clipboard.h"
#include "text_box_undo.h"
#include "tool_panel.h"
#include "window_keys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace padwright {

namespace {

constexpr int kStatusBarHeight = 31;
const QString kWindowTitle = QStringLiteral("「Pad_wright」for PC　Ver" PADWRIGHT_VERSION);

// A page's contents fill the page. They are shown here, once built: a child made after its
// parent is shown stays hidden until shown itself.
template <typename Content> Content *fillPage(QWidget *page, Content *content) {
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    auto *fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content);
    content->show();
    return content;
}

} // namespace

MainWindow::MainWindow(LayoutDocuments &layouts, ShellPaths paths, QWidget *parent)
    : QMainWindow(parent), layouts_(layouts), paths_(std::move(paths)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(kWindowTitle);
    setAcceptDrops(true);
    setFont(fontOfHeight(QStringLiteral("Tahoma"), 13));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(central);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);
    layoutArea_ = new LayoutArea(layouts_, central);
    layoutGrid_ = layoutArea_->layoutGrid;
    toolPanel_ = new ToolPanel(central);
    row->addWidget(layoutArea_, 1);
    row->addWidget(toolPanel_, 0);
    statusBar_ = new StatusBar(central);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setFixedHeight(kStatusBarHeight);
    column->addWidget(statusBar_, 0);
    toolPages_ = toolPanel_->toolPages;
    keypadsPage_ = toolPanel_->keypadsPage;
    resize(875, 626);

    keyFilePanel_ = new KeyFilePanel(
        layouts_,
        {layoutGrid_, toolPanel_->keyPanel, toolPanel_->readKeyButton, toolPanel_->writeKeyButton},
        paths_.defaultDataFolder, this);
    onSignal(keyFilePanel_, &KeyFilePanel::layoutRead, this,
             [this] { tableSetupPanel_->showTableProps(); });
    keypads_ =
        new KeypadsPage(keypadsPage_, *keyFilePanel_, layouts_.mainDocument(), *layoutArea_, this);
    onSignal(keyFilePanel_, &KeyFilePanel::keyFilesChanged, this, [this] {
        updateTitle(); // the data folder may be another
        keypads_->followDataFolder(true);
    });
    settings_ = new SettingsSession(paths_, layouts_, *keyFilePanel_, this);
    onSignal(settings_, &SettingsSession::dataFolderRead, this,
             [this] { keyFilePanel_->refreshMarks(); });
    onSignal(settings_, &SettingsSession::memoRead, this,
             [this](const QString &text) { helpContent_->memo->setPlainText(text); });
    cellAttrPanel_ = new CellAttrPanel(layouts_, layoutGrid_, toolPanel_->cellPage,
                                       settings_->customColors, this);
    rowTextPanel_ = new RowTextPanel(layouts_, layoutGrid_, toolPanel_->cellPage,
                                     toolPanel_->editModeButton, this);
    tableSetupPanel_ = new TableSetupPanel(layouts_, layoutGrid_, toolPages_, this);
    onSignal(tableSetupPanel_, &TableSetupPanel::tableFontSizeShown, this,
             [this](int size) { cellAttrPanel_->sampleSizeEdit->setText(integerText(size)); });
    onSignal(tableSetupPanel_, &TableSetupPanel::boldToggled, this,
             [this](QPushButton *button) { cellAttrPanel_->toggleBold(button); });
    pointer_ = new LayoutGridPointer(layoutGrid_, layouts_, layoutArea_->markers(), this);
    onSignal(pointer_, &LayoutGridPointer::overCell, this, [this](int col, int row) {
        rowTextPanel_->showRow(row);
        statusBar_->setText(StatusBar::Position,
                            QStringLiteral("%1列%2行").arg(col + 1).arg(row + 1));
    });
    // The position names the current cell whenever the selection changes without a button
    // held (the keyboard's arrows, Tab, Enter, Home/End, the Page keys, Ctrl+A; a command that
    // selects): a drag that stretches the selection leaves the pointer's cell shown.
    for (LayoutDocument *document : layouts_.documents())
        connect(document, &LayoutDocument::changed, this,
                [this, document](LayoutDocument::ChangeKinds kinds) {
                    if (!(kinds & LayoutDocument::SelectionChanged) ||
                        document != &layouts_.shownDocument() ||
                        QGuiApplication::mouseButtons() != Qt::NoButton)
                        return;
                    const GridModel &grid = document->layout().grid;
                    statusBar_->setText(
                        StatusBar::Position,
                        QStringLiteral("%1列%2行").arg(grid.col() + 1).arg(grid.row() + 1));
                });
    connect(pointer_, &LayoutGridPointer::longHintChanged, this,
            [this](const QString &text) { statusBar_->setText(StatusBar::Hint, text); });
    onSignal(keyFilePanel_, &KeyFilePanel::statusMessage, this,
             [this](const QString &text) { pointer_->showHint(text); });
    hoverHelp_ = new HoverHelp(this);
    connect(hoverHelp_, &HoverHelp::hintChanged, pointer_, &LayoutGridPointer::showHint);
    tableCommands_ = new TableCommands(layouts_, layoutGrid_, *pointer_, this);
    connect(tableCommands_, &TableCommands::hintChanged, pointer_, &LayoutGridPointer::showHint);
    onSignal(tableCommands_, &TableCommands::undoRequested, this, [this] { undo(); });
    onSignal(tableCommands_, &TableCommands::redoRequested, this, [this] { redo(); });
    // Every text box of the program's windows pastes within the same bound as the table.
    QApplication::instance()->installEventFilter(new TextBoxClipboard(
        tableCommands_->clipboardWatch(), [this](const QString &text) { pointer_->showHint(text); },
        this));

    buildPages();
    // The 一覧 page reads every key file: it is made when it first comes to the front.
    onSignal(toolPages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (toolPages_->widget(index) == keypadsPage_)
            keypads_->build();
    });
    onSignal(toolPanel_->closeButton, &QPushButton::clicked, this, [this] { close(); });
    auto *keys = new WindowKeys(this, toolPages_);
    onSignal(keys, &WindowKeys::saveRequested, this, [this] { keyFilePanel_->saveKeyFile(); });
    onSignal(keys, &WindowKeys::undoRequested, this, [this] { undo(); });
    onSignal(keys, &WindowKeys::redoRequested, this, [this] { redo(); });
    wireDocuments();

    guarded([this] {
        keyFilePanel_->setDataFolder(paths_.defaultDataFolder);
        layouts_.mainDocument().edit(QString(),
                                     [](Layout &layout) { resetCellAttrs(layout.attrs); });
        keyFilePanel_->refreshMarks();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::wireDocuments() {
    // What the cell editor kept is one step of the document the grid shows.
    onSignal(layoutGrid_, &GridWidget::cellTextEntered, this,
             [this](int col, int row, const QString &text) {
                 layouts_.shownDocument().setCellText(col, row, text);
             });
    for (LayoutDocument *document : layouts_.documents()) {
        const auto shown = [this, document] { return layouts_.isShown(*document); };
        onSignal(
            document, &LayoutDocument::changed, this,
            [this, shown](LayoutDocument::ChangeKinds kinds) {
                if ((kinds & (LayoutDocument::ModifiedChanged | LayoutDocument::FileChanged)) &&
                    shown())
                    updateTitle();
            });
    }
}

void MainWindow::buildPages() {
    auto *table = new QWidget;
    tableSetupPanel_->buildTablePage(table);
    fillPage(toolPanel_->tablePage, table);
    settingsContent_ = new SettingsPage(*tableSetupPanel_, *keyFilePanel_, nullptr);
    fillPage(toolPanel_->settingsPage, settingsContent_);
    helpContent_ = fillPage(toolPanel_->helpPage,
                            new HelpPage(paths_.defaultDataFolder, settings_->memoText(), nullptr));
}

void MainWindow::setCharPicker(CharPickerWindow *picker) {
    picker_ = picker;
    makeCharTableEdit(); // its controls live on the "設定" page
    onSignal(layoutGrid_, &GridWidget::doubleClicked, this, [this] { picker_->exec(); });
}

void MainWindow::makeCharTableEdit() {
    charTableEdit_ = new CharTableEditMode(layouts_, settingsContent_, this);
    onSignal(charTableEdit_, &CharTableEditMode::modeChanged, this, [this](bool editing) {
        layoutArea_->setScrollBoxColor(editing ? kMoneyGreen : kButtonFace);
        refreshLayoutView();
        picker_->charGrid->viewport()->update();
        if (!editing)
            picker_->refitShowing();
    });
}

QString MainWindow::dataFolder() const {
    return keyFilePanel_->dataFolder();
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (std::exchange(shown_, true))
        return;
    if (const QScreen *screen = QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    guarded([this] {
        settings_->restore(this);
        tableSetupPanel_->showTableProps();
    });
    // The grid shows whole from the start, as after a read, whatever start-up got through.
    guarded([this] { layoutArea_->showWholeLayout(); });
    // The sample as start-up left it.
    guarded([this] { cellAttrPanel_->holdSample(false); });
    // What start-up left, read in full or not, is where unsaved changes and the history start.
    guarded([this] {
        layouts_.mainDocument().startAfresh();
        updateTitle();
    });
    // Once the window's first picture is out: its icon (on X11 every size of it is painted and
    // sent when given, about 1 ms), whether the clipboard holds anything to paste, and work a
    // crashed editor left is offered back, this one's kept.
    afterFirstPicture(*this, [this] {
        setWindowIcon(programIcon());
        guarded([this] { tableCommands_->updatePasteEnabled(); });
        guarded([this] { startRecovery(); });
        if (!fileAtStart_.isEmpty())
            openFile(std::exchange(fileAtStart_, QString()));
    });
}

namespace {

// The one local file a drag carries, or nothing.
QString droppedFile(const QMimeData *data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

} // namespace

void MainWindow::openFile(const QString &path) {
    raise();
    activateWindow();
    guarded([this, &path] { keyFilePanel_->openFile(path); });
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the source is not held while a question is open.
    QTimer::singleShot(0, this, [this, file] { openFile(file); });
}

void MainWindow::startRecovery() {
    recovery_ = new RecoveryKeeper(layouts_, *keyFilePanel_, paths_.recoveryFolder, this);
    settings_->setInPlaceKeepingFile(recovery_->inPlaceFile());
    onSignal(recovery_, &RecoveryKeeper::restored, this, [this](const QString &folder) {
        // The data folder the work was done in, its keys' marks and the title all follow.
        if (!folder.isEmpty() && folder != dataFolder())
            keyFilePanel_->setDataFolder(folder);
        // The key panel shows the table's key, as after 読み込み, or none.
        keyFilePanel_->selectKeyOf(layouts_.shownDocument().fileName());
        keyFilePanel_->refreshMarks();
        refreshLayoutView();
    });
    onSignal(recovery_, &RecoveryKeeper::note, this,
             [this](const QString &text) { pointer_->showHint(text); });
    recovery_->offerLeftWork(this);
}

QStringList &MainWindow::customColors() {
    return settings_->customColors;
}

void MainWindow::refreshLayoutView() {
    tableSetupPanel_->showTableProps();
    layoutArea_->showWholeLayout();
    updateTitle();
}

void MainWindow::writeSettingsFile() {
    settings_->write(memoLinesToWrite(helpContent_->memo, settings_->memoText()));
}

void MainWindow::updateTitle() {
    // The file's name, and a star while the layout differs from it; its folder too when that is
    // not the data folder shown, so that where Ctrl+S writes is seen before it writes.
    const QString file = layouts_.shownDocument().fileName();
    QString title = kWindowTitle + QStringLiteral("[*]");
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        title = info.fileName() + QStringLiteral("[*] — ") + kWindowTitle;
        if (QDir::cleanPath(info.absolutePath()) !=
            QDir::cleanPath(QFileInfo(dataFolder()).absoluteFilePath()))
            title = info.fileName() + QStringLiteral("[*] (") +
                    QDir::toNativeSeparators(info.absolutePath()) + QStringLiteral(") — ") +
                    kWindowTitle;
    }
    setWindowTitle(title);
    setWindowModified(layouts_.shownDocument().isModified());
}

void MainWindow::undo() {
    if (!undoInFocusedTextBox(false) && !pointer_->dragging())
        layouts_.shownDocument().undo();
}

void MainWindow::redo() {
    if (!undoInFocusedTextBox(true) && !pointer_->dragging())
        layouts_.shownDocument().redo();
}

bool MainWindow::settleChangesBeforeClosing() {
    const LayoutDocument &document = layouts_.shownDocument();
    if (!document.isModified())
        return true;
    if (document.fileName().isEmpty())
        return askDiscardChanges(this);
    // A table of a file: written first, as Ctrl+S writes it, when the user says so.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("確認"),
                    QStringLiteral("%1 への変更が書き込まれていません。閉じる前に書き込みますか")
                        .arg(QFileInfo(document.fileName()).fileName()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("CloseQuestion"));
    QPushButton *write = box.addButton(QStringLiteral("書き込んで閉じる"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    execBox(box);
    if (box.clickedButton() == discard)
        return true;
    if (box.clickedButton() != write)
        return false;
    keyFilePanel_->saveKeyFile();  // its questions and errors as ever
    return !document.isModified(); // closed only once the table is in its file
}

void MainWindow::closeEvent(QCloseEvent *event) {
    bool close = false;
    guarded([&] { close = settleChangesBeforeClosing(); });
    if (close && !settings_->settled())
        close = settings_->settleAtClose(this, [this] { writeSettingsFile(); });
    if (!close) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    emit closed();
}

// Run by the picker's destroy handler after the event loop has ended. It writes when no close has
// settled the settings, and needs this window and its Help page still alive, which is why the
// picker is destroyed first.
void MainWindow::writeSettingsAtExit() {
    if (!settings_->settled())
        writeSettingsFile();
}

void MainWindow::keepAllForNextStart() {
    if (recovery_)
        recovery_->keepForNextStart();
    if (settings_ && !settings_->settled())
        settings_->settleWithoutAsking([this] { writeSettingsFile(); });
}

} // namespace padwright
