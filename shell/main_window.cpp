#include "main_window.h"

#include "anchors.h"
#include "background_scale.h"
#include "cell_attr_panel.h"
#include "cell_painter.h"
#include "key_cells.h"
#include "cell_text.h"
#include "char_picker_window.h"
#include "char_table_edit.h"
#include "error.h"
#include "error_box.h"
#include "fonts.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "integer_syntax.h"
#include "key_file_panel.h"
#include "key_files.h"
#include "keypad_overview.h"
#include "layout_tables.h"
#include "layout_text.h"
#include "memo_lines.h"
#include "program_icon.h"
#include "push_button.h"
#include "question_box.h"
#include "row_text_panel.h"
#include "scroll_client.h"
#include "settings_file.h"
#include "status_bar.h"
#include "system_colors.h"
#include "table_setup_panel.h"
#include "text_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>

#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace padwright {

namespace {

bool readsBack(const QStringList &layoutText) {
    auto scratch = std::make_unique<Layout>();
    try {
        readLayout(scratch->grid, scratch->props, scratch->attrs, layoutText);
        return true;
    } catch (const Error &) {
        return false;
    }
}

constexpr int kToolPanelWidth = 273;
constexpr int kStatusBarHeight = 31;
const QString kWindowTitle = QStringLiteral("「Pad_wright」for PC　Ver0.91");

QFont tahoma(int height) {
    return fontOfHeight(QStringLiteral("Tahoma"), height);
}

QStringList overviewLines(const QString &defaultDataFolder) {
    return {
        QStringLiteral("  概説"),
        QStringLiteral("説明は各表、ボタン等に移動の動作"),
        QStringLiteral("により画面下のバーに出ます。"),
        QString(),
        QStringLiteral("  データ読み込みフォルダー"),
        QStringLiteral("規定値"),
        defaultDataFolder,
        QStringLiteral("既定値以外を使用する時は"),
        QStringLiteral("フォルダー指定して下さい。"),
    };
}

const QStringList kHistoryLines = {
    QStringLiteral("バージョン　"),
    QStringLiteral("0.70  H21.09.23 一応完成"),
    QStringLiteral("0.80  H21.09.25 "),
    QStringLiteral("    　   表ダブルクリックで文字メニュー"),
    QStringLiteral("         設定等の保存"),
    QStringLiteral("0.90  H21.09.26"),
    QStringLiteral("         表設定を保存しないバク修正"),
    QStringLiteral("         フォルダーの指定で\\記号を"),
    QStringLiteral("　　　　末尾に追加していないバグを"),
    QStringLiteral("　　　　修正  "),
    QStringLiteral("0.91  H22.07.13"),
    QStringLiteral("        バックに目盛りを入れてみた。"),
};

const QStringList kFirstStartCustomColors = {
    QStringLiteral("ColorA=FF9999"), QStringLiteral("ColorB=663399"),
    QStringLiteral("ColorC=CCFFFF"), QStringLiteral("ColorD=FFFFCC"),
    QStringLiteral("ColorE=660066"), QStringLiteral("ColorF=8080FF"),
    QStringLiteral("ColorG=CA5F53"), QStringLiteral("ColorH=FFCCCC"),
    QStringLiteral("ColorI=800000"), QStringLiteral("ColorJ=FF00FF"),
    QStringLiteral("ColorK=00FFFF"), QStringLiteral("ColorL=FFFF00"),
    QStringLiteral("ColorM=800080"), QStringLiteral("ColorN=000080"),
    QStringLiteral("ColorO=808000"), QStringLiteral("ColorP=FF0000"),
};

QTextEdit *makeRichText(QWidget *parent, const char *name, const QStringList &lines,
                        bool readOnly) {
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlainText(lines.join(u'\n'));
    edit->setReadOnly(readOnly);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, toQColor(kMoneyGreen));
    edit->setPalette(palette);
    return edit;
}

} // namespace

MainWindow::MainWindow(LayoutModels &models, ShellPaths paths, QWidget *parent)
    : QMainWindow(parent), models_(models), paths_(std::move(paths)) {
    customColors = kFirstStartCustomColors;
    buildFrame();
    buildToolPanel();
    cellAttrPanel = new CellAttrPanel(models_, layoutGrid, cellPage, customColors, this);
    rowTextPanel = new RowTextPanel(models_, layoutGrid, cellPage, editModeButton, this);
    tableSetupPanel = new TableSetupPanel(models_, layoutGrid, toolPages, *cellAttrPanel, this);
    keyFilePanel = new KeyFilePanel(
        models_, {layoutGrid, keyPanel, readKeyButton, writeKeyButton}, paths_.defaultDataFolder,
        [this] { showTableProps(); }, this);
    keyFilePanel->confirmDiscard = [this] { return confirmDiscard(); };
    keyFilePanel->keyFilesChanged = [this] {
        keyPanel->viewport()->update(); // its marks
        if (keypadOverview) {
            keypadOverview->setDataFolder(dataFolder());
            keypadOverview->refreshWhenShown();
        }
    };
    // Pages behind the first are built when they first come to the front: the first picture
    // does not wait for them.
    connect(toolPages, &QTabWidget::currentChanged, this,
            [this](int index) { guarded([&] { buildPage(toolPages->widget(index)); }); });
    auto *save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this,
            [this] { guarded([this] { keyFilePanel->saveKeyFile(); }); });
    auto *undoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(undoKey, &QShortcut::activated, this, [this] { guarded([this] { undo(); }); });
    auto *redoKeys = new QShortcut(this);
    redoKeys->setKeys(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redoKeys, &QShortcut::activated, this, [this] { guarded([this] { redo(); }); });
    // The cell editor writes its cell itself: what it wrote is one step.
    connect(layoutGrid, &GridWidget::cellEdited, this, [this] {
        guarded([this] { models_.document().adoptChange(QStringLiteral("文字の入力")); });
    });
    for (LayoutDocument *document : {&models_.mainDocument, &models_.charTableDocument}) {
        connect(document, &LayoutDocument::changed, this,
                [this, document](LayoutDocument::ChangeKinds kinds) {
                    if (document == &models_.document())
                        guarded([&] { showDocumentChange(kinds); });
                });
        connect(document, &LayoutDocument::movedInHistory, this,
                [this, document](LayoutDocument::ChangeKinds kinds) {
                    if (document == &models_.document())
                        guarded([&] { showHistoryMove(kinds); });
                });
        connect(document, &LayoutDocument::modifiedChanged, this, [this, document] {
            if (document == &models_.document())
                updateTitle();
        });
    }
    guarded([this] { initialise(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildFrame() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(kWindowTitle);
    setWindowIcon(programIcon());
    setFont(tahoma(13));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(central);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    layoutArea = new QWidget(central);
    layoutArea->setObjectName(QStringLiteral("layoutArea"));
    toolPanel = new QWidget(central);
    toolPanel->setObjectName(QStringLiteral("toolPanel"));
    toolPanel->setFixedWidth(kToolPanelWidth);
    row->addWidget(layoutArea, 1);
    row->addWidget(toolPanel, 0);

    statusBar = new StatusBar(central);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setFixedHeight(kStatusBarHeight);
    column->addWidget(statusBar, 0);

    layoutScroll = new QScrollArea(layoutArea);
    layoutScroll->setObjectName(QStringLiteral("layoutScroll"));
    layoutScroll->setWidgetResizable(true);
    layoutScroll->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHint(layoutScroll, QStringLiteral("表中でダブルクリックで文字選択が出ます。"));
    auto *panel3Layout = new QVBoxLayout(layoutArea);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->addWidget(layoutScroll);

    auto *client = new ScrollClient;
    client->setObjectName(QStringLiteral("layoutScrollClient"));
    Layout &main = models_.mainLayout;
    layoutGrid = new GridWidget(&main.grid, client);
    layoutGrid->setObjectName(QStringLiteral("layoutGrid"));
    layoutGrid->setFont(layoutGridFont());
    layoutGrid->setRangeSelect(true);
    layoutGrid->setDrawCellHandler(
        [this](QPainter &canvas, int col, int row, QRect rect, CellState state) {
            const Layout &shown = models_.document().layout();
            drawAttributedCell(canvas, shown.grid, col, row, rect, state, shown.props,
                               shown.attrs);
            if (markersOn_ && isMarked(col, row))
                drawFindingMarker(canvas, rect);
        });
    setHint(layoutGrid,
            QStringLiteral("マウスの形が変わった場所でマウスダウン移動で表の拡大縮小が出来ます、"
                           "一行文字の変更は該当行に移動後右側に抜けて下さい。"));
    layoutGrid->move(3, 3);
    main.grid.setWidth(366);
    main.grid.setHeight(230);
    backgroundScale = new BackgroundScale(layoutGrid, client);
    backgroundScale->lower();
    client->setContent(backgroundScale, layoutGrid);
    layoutScroll->setWidget(client);

    resize(875, 626);
}

void MainWindow::buildToolPanel() {
    keyPanel = new GridWidget(toolPanel);
    keyPanel->setObjectName(QStringLiteral("keyPanel"));
    keyPanel->setFont(tahoma(20));
    keyPanel->move(17, 13);
    GridModel &keys = keyPanel->model();
    keys.setColCount(3);
    keys.setRowCount(4);
    keys.setDefaultColWidth(48);
    keys.setDefaultRowHeight(37);
    keys.setWidth(152);
    keys.setHeight(157);
    keyPanel->setDrawCellHandler(
        [this](QPainter &canvas, int col, int row, QRect rect, CellState state) {
            drawKeyOrPaletteCell(canvas, *keyPanel, col, row, rect, state, keyFileExists);
        });
    setHint(keyPanel, QStringLiteral("ここでのクリックは選択のみを行います。"));

    writeKeyButton =
        placeButton(toolPanel, "writeKeyButton", QStringLiteral("書込保存"), QRect(175, 13, 90, 37),
                    QStringLiteral("keyStr+.txtの+の部分に右の表の文字が入ったファイルに対"
                                   "してデータの書き込みを行います。"));
    readKeyButton =
        placeButton(toolPanel, "readKeyButton", QStringLiteral("読み込み"), QRect(175, 53, 90, 37),
                    QStringLiteral("keyStr+.txtの+の部分に右の表の文字が入ったファイルに対"
                                   "してデータの読み込みを行います。"));
    editModeButton = placeButton(
        toolPanel, "editModeButton", QStringLiteral("編集モードへ"), QRect(175, 93, 90, 37),
        QStringLiteral("編集モードでクリック２回で直接文字の変更をします、選択モ"
                       "ードで複数のセルが選択できます。"));
    closeButton = placeButton(toolPanel, "closeButton", QStringLiteral("閉じる(&C)"),
                              QRect(175, 134, 90, 36), QStringLiteral("プログラムを終了します。"));
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(closeButton, &QPushButton::clicked, this, [this] { guarded([this] { close(); }); });

    toolPanel->resize(kToolPanelWidth, 626 - kStatusBarHeight);
    toolPages = new QTabWidget(toolPanel);
    toolPages->setObjectName(QStringLiteral("toolPages"));
    toolPages->setGeometry(17, 176, 249, 413);
    anchorToParent(toolPages, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    const auto page = [this](const char *name, const QString &caption) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromUtf8(name));
        toolPages->addTab(sheet, caption);
        return sheet;
    };
    cellPage = page("cellPage", QStringLiteral("セル設定"));
    tablePage = page("tablePage", QStringLiteral("表設定"));
    settingsPage = page("設定", QStringLiteral("設定"));
    helpPage = page("helpPage", QStringLiteral("Help"));
    keypadsPage = page("keypadsPage", QStringLiteral("一覧"));
    toolPages->setCurrentIndex(0);
}

QWidget *MainWindow::pageContent(QWidget *page) {
    // The contents fill the page; made before they are shown, they show as a page's do.
    auto *content = new QWidget(page);
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    auto *fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content);
    return content;
}

void MainWindow::buildPage(QWidget *page) {
    if (!page || builtPages_.contains(page))
        return;
    builtPages_.insert(page);
    if (page == tablePage) {
        QWidget *content = pageContent(page);
        tableSetupPanel->buildTablePage(content);
        content->show();
    } else if (page == settingsPage) {
        buildSettingsPage();
    } else if (page == helpPage) {
        buildHelpPage();
    } else if (page == keypadsPage) {
        buildKeypadsPage();
    }
}

void MainWindow::buildSettingsPage() {
    QWidget *content = pageContent(settingsPage);
    tableSetupPanel->buildSettingsGroup(content);
    dataFolderLabel = new QLabel(QStringLiteral("データフォルダー名"), content);
    dataFolderLabel->setObjectName(QStringLiteral("dataFolderLabel"));
    dataFolderLabel->setFont(tahoma(15));
    dataFolderLabel->move(24, 171);
    dataFolderEdit = new QLineEdit(QStringLiteral("dataFolderEdit"), content);
    dataFolderEdit->setObjectName(QStringLiteral("dataFolderEdit"));
    dataFolderEdit->setGeometry(16, 199, 217, 24);
    dataFolderEdit->setReadOnly(true);
    setHint(dataFolderEdit, QStringLiteral("フォルダ－名の表示、直接編集はできません。"));
    keyFilePanel->buildFolderControls(content, dataFolderEdit);
    settingsContent_ = content;
    if (charTableEditHooks_)
        makeCharTableEdit();
    content->show();
}

void MainWindow::makeCharTableEdit() {
    charTableEdit =
        new CharTableEditMode(models_, settingsContent_, std::move(*charTableEditHooks_), this);
    charTableEditHooks_.reset();
}

void MainWindow::buildKeypadsPage() {
    auto *fill = new QVBoxLayout(keypadsPage);
    fill->setContentsMargins(0, 0, 0, 0);
    keypadOverview = new KeypadOverview(keypadsPage);
    keypadOverview->setObjectName(QStringLiteral("keypadOverview"));
    keypadOverview->setDataFolder(dataFolder());
    if (markersOn_)
        keypadOverview->markProblemCellsBox->setChecked(true);
    fill->addWidget(keypadOverview);
    connect(keypadOverview, &KeypadOverview::keyClicked, this,
            [this](int index) { guarded([&] { selectKey(index); }); });
    connect(keypadOverview, &KeypadOverview::keyDoubleClicked, this, [this](int index) {
        guarded([&] {
            selectKey(index);
            keyFilePanel->readKeyFile();
        });
    });
    connect(keypadOverview, &KeypadOverview::markersToggled, this,
            [this](bool on) { guarded([&] { setProblemMarkers(on); }); });
    keypadOverview->show();
}

void MainWindow::buildHelpPage() {
    // The Help page at its design size, so its contents keep their anchors as it grows.
    QWidget *content = pageContent(helpPage);
    content->resize(241, 385);
    helpPages = new QTabWidget(content);
    helpPages->setObjectName(QStringLiteral("helpPages"));
    helpPages->setGeometry(8, 8, 225, 317);
    anchorToParent(helpPages, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    const auto innerPage = [this](const char *name, const QString &caption, QWidget *content) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        auto *fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(content);
        helpPages->addTab(sheet, caption);
        return sheet;
    };
    overviewText =
        makeRichText(nullptr, "overviewText", overviewLines(paths_.defaultDataFolder), false);
    innerPage("overviewPage", QStringLiteral("概説"), overviewText);

    memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memo"));
    memo->setFont(tahoma(20));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setPlainText(memoText_);
    setHint(memo, QStringLiteral("メモに使えます、好きに使って下さい。"));
    QWidget *memoPage = innerPage("memoPage", QStringLiteral("メモ"), memo);
    setHint(memoPage, QStringLiteral("各自の覚え書きとしてのメモ及び一時書きとして使って下さい。"));

    historyText = makeRichText(nullptr, "historyText", kHistoryLines, true);
    innerPage("historyPage", QStringLiteral("履歴"), historyText);
    helpPages->setCurrentIndex(2);

    programIconLabel = new QLabel(content);
    programIconLabel->setObjectName(QStringLiteral("programIconLabel"));
    programIconLabel->setPixmap(QPixmap::fromImage(programIconImage(32)));
    programIconLabel->setGeometry(8, 385 - 32 - 8, 32, 32);
    anchorToParent(programIconLabel, Qt::LeftEdge | Qt::BottomEdge);
    content->show();
}

QString MainWindow::dataFolder() const {
    return keyFilePanel->dataFolder();
}

void MainWindow::setMemoText(const QString &text) {
    memoText_ = text;
    if (memo)
        memo->setPlainText(text);
}

void MainWindow::setCharPicker(CharPickerWindow *picker) {
    form2_ = picker;
    CharTableEditMode::Hooks hooks;
    hooks.layoutGrid = layoutGrid;
    hooks.picker = picker;
    hooks.refreshLayoutView = [this] { refreshLayoutView(); };
    hooks.setScrollBoxColor = [this](Color color) { setScrollBoxColor(color); };
    hooks.modeChanged = [this](bool editing) { charTableEditChanged(editing); };
    // The mode's controls live on the "設定" page, made when the page is.
    charTableEditHooks_ = std::move(hooks);
    if (settingsContent_)
        makeCharTableEdit();
    connect(layoutGrid, &GridWidget::doubleClicked, this,
            [this] { guarded([this] { openCharPicker(); }); });
}

void MainWindow::openCharPicker() {
    if (form2_)
        form2_->exec();
}

void MainWindow::setScrollBoxColor(Color color) {
    QPalette palette = layoutScroll->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    layoutScroll->setPalette(palette);
    backgroundScale->setBackground(toQColor(color));
}

void MainWindow::trackPointer() {
    // The pointer's own position now, not the event's.
    const QPoint viewportPoint = layoutGrid->viewport()->mapFromGlobal(QCursor::pos());
    const QPoint at = layoutGrid->toClient(viewportPoint);
    const GridModel &grid = layoutGrid->model();
    const GridCoord cell = hitTest(grid, at);
    if (cell.col < 0 || cell.row < 0)
        return;
    rowTextPanel->showRow(cell.row);
    statusBar->setPanelText(1, QStringLiteral("%1列%2行").arg(cell.col + 1).arg(cell.row + 1));
    // Over a marked cell the status bar says what was found there.
    if (markersOn_ && isMarked(cell.col, cell.row)) {
        statusBar->setPanelText(2, findingsAt(cell.col, cell.row));
        showingFinding_ = true;
    } else if (std::exchange(showingFinding_, false)) {
        statusBar->setPanelText(2, longHint(hintOf(layoutGrid)));
    }
    layoutGrid->setPointerShape(pointerShapeAt(grid, at.x(), at.y(), cell.col, cell.row));
}

void MainWindow::pressLayoutGrid(Qt::MouseButton, Qt::KeyboardModifiers, QPoint at) {
    // Any button starts a drag where a resize shape shows.
    startDrag(drag, layoutGrid->model(), layoutGrid->pointerShape(), at.x(), at.y());
}

void MainWindow::movePointerOverLayoutGrid(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) {
    trackPointer();
    dragStep(layoutGrid->model(), drag, at.x(), at.y());
}

void MainWindow::releaseLayoutGrid(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    if (drag.mode == 0)
        return;
    drag.mode = 0;
    fitGridToCells(layoutGrid->model());
    // A whole drag, press to release, is one step.
    models_.document().adoptChange(QStringLiteral("サイズの変更"));
}

void MainWindow::initialise() {
    keyFilePanel->setDataFolder(paths_.defaultDataFolder);
    resetCellAttrs(models_.mainLayout.attrs);
    // The section keywords are a constant table of the layout reader.
    for (int i = 0; i < kKeyCount; ++i) {
        keyPanel->model().setCell(i % 3, i / 3, keyNames[static_cast<size_t>(i)]);
        const QFileInfo file(keyFileName(dataFolder(), i));
        keyFileExists[static_cast<size_t>(i)] = file.exists() && !file.isDir();
    }
    connect(layoutGrid, &GridWidget::mousePressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) {
                guarded([&] { pressLayoutGrid(b, m, at); });
            });
    connect(layoutGrid, &GridWidget::mouseMoved, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers m, QPoint at) {
                guarded([&] { movePointerOverLayoutGrid(b, m, at); });
            });
    connect(layoutGrid, &GridWidget::mouseReleased, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) {
                guarded([&] { releaseLayoutGrid(b, m, at); });
            });
    hoverHelp_ = new HoverHelp(this);
    connect(hoverHelp_, &HoverHelp::hintChanged, this, &MainWindow::showHintInStatusBar);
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
    guarded([this] { restoreState(); });
    // Both grids show whole from the start, as after a read, whatever start-up got through.
    guarded([this] {
        fitGridToCells(models_.mainLayout.grid);
        fitGridToCells(models_.charTable.grid);
        layoutGrid->viewport()->update();
    });
    // The sample as start-up left it.
    guarded([this] { cellAttrPanel->holdSample(false); });
    // What start-up left, read in full or not, is where unsaved changes and the history start.
    guarded([this] {
        models_.mainDocument.startAfresh();
        updateTitle();
    });
}

void MainWindow::applySettingsFile(QStringView settings, QString &charTableText) {
    SettingsData data;
    // What was read before a bad line is applied all the same.
    const auto apply = [&] {
        if (data.folderRead) {
            keyFilePanel->setDataFolder(data.dataFolder);
            if (keypadOverview)
                keypadOverview->setDataFolder(dataFolder());
            refreshKeyFileMarks(dataFolder());
            keyPanel->viewport()->update();
        }
        if (data.colorsStarted)
            customColors = data.customColors;
        if (data.memoStarted)
            setMemoText(data.memo.join(u'\n'));
    };
    try {
        readSettingsText(settings, data);
    } catch (...) {
        apply();
        throw;
    }
    apply();
    charTableText = data.charTable;
}

void MainWindow::restoreState() {
    QString charTableText;
    Layout &table = models_.charTable;
    // A start that finds only the backup (the last close stopped between keeping the old file
    // and writing the new one) starts from the backup rather than from nothing.
    QString settingsFile = paths_.settingsFile;
    if (!QFileInfo::exists(settingsFile) && QFileInfo(settingsBackupFile()).isFile()) {
        settingsFile = settingsBackupFile();
        QMessageBox box(QMessageBox::Information, applicationTitle(),
                        QStringLiteral("%1 がありません。%2 から設定を読み込みます。")
                            .arg(QFileInfo(paths_.settingsFile).fileName(),
                                 QFileInfo(settingsFile).fileName()),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("SettingsFromBackupBox"));
        box.exec();
    }
    if (QFileInfo::exists(settingsFile)) {
        try {
            applySettingsFile(loadText(settingsFile), charTableText);
            readLayout(table.grid, table.props, table.attrs, QStringView(charTableText));
            // The table's texts become keys' texts, which are one line each.
            makeCellTextsSingleLine(table.grid);
        } catch (Error &error) {
            // What could not be read is the user's: keep the file rather than overwrite it.
            if (settingsFile == paths_.settingsFile && QFileInfo(settingsFile).isFile()) {
                keepSettingsBackup_ = true;
                error.setNote(QStringLiteral("終了時に元のファイルを %1 として残します。")
                                  .arg(QFileInfo(settingsBackupFile()).fileName()));
            }
            throw;
        }
    } else {
        keyFilePanel->setDataFolder(paths_.defaultDataFolder);
        readLayout(table.grid, table.props, table.attrs, defaultLayoutLines());
    }

    Layout &main = models_.mainLayout;
    resetCellAttrs(main.attrs);
    if (QFileInfo::exists(paths_.startupKeyFile))
        readLayout(main.grid, main.props, main.attrs, QStringView(loadText(paths_.startupKeyFile)));
    else
        readLayout(main.grid, main.props, main.attrs, defaultLayoutLines());
    showTableProps();
}

void MainWindow::showTableProps() {
    tableSetupPanel->showTableProps();
}

void MainWindow::refreshLayoutView() {
    tableSetupPanel->showTableProps();
    fitGridToCells(layoutGrid->model());
    refreshFindings();
    layoutGrid->viewport()->update();
    updateTitle();
}

void MainWindow::writeSettingsFile() {
    QStringList charTable;
    Layout &table = models_.charTable;
    makeCellTextsSingleLine(table.grid);
    writeLayout(table.grid, table.props, table.attrs, charTable);
    if (!readsBack(charTable)) {
        // The table was never read (the start-up read stopped before it): what it holds would
        // stop the next start too, so the built-in table is kept instead.
        charTable = defaultLayoutLines();
    }
    // The memo's lines are the lines it shows, which its page decides.
    buildPage(helpPage);
    const QStringList lines =
        composeSettingsLines(dataFolder(), customColors, memoDisplayedLines(memo), charTable);
    if (keepSettingsBackup_ && QFileInfo(paths_.settingsFile).isFile()) {
        // rename() replaces an older backup in one step.
        if (::rename(QFile::encodeName(paths_.settingsFile).constData(),
                     QFile::encodeName(settingsBackupFile()).constData()) != 0)
            throw fileCreateError(QFileInfo(settingsBackupFile()).absoluteFilePath(),
                                  QString::fromLocal8Bit(std::strerror(errno)));
        keepSettingsBackup_ = false;
    }
    // The settings file is ours alone: text code page 932 cannot hold exactly is kept as UTF-8.
    saveTextFile(paths_.settingsFile, lines, exactEncodingFor(lines));
}

bool MainWindow::isModified() const {
    return models_.document().isModified();
}

void MainWindow::selectKey(int index) {
    keyPanel->model().setCurrentCell(index % 3, index / 3);
    keyPanel->viewport()->update();
}

void MainWindow::setProblemMarkers(bool on) {
    markersOn_ = on;
    refreshFindings();
    layoutGrid->viewport()->update();
}

void MainWindow::refreshFindings() {
    if (!markersOn_)
        return;
    const Layout &main = models_.document().layout();
    findings_ = checkLayout(main.grid, main.props, main.attrs, layoutGrid->font());
    markedRows_ = main.grid.rowCount();
    marked_.assign(static_cast<size_t>(main.grid.colCount()) * markedRows_, false);
    for (const CellFinding &finding : findings_)
        marked_[static_cast<size_t>(finding.col - 1) * markedRows_ + (finding.row - 1)] = true;
    layoutGrid->viewport()->update();
}

bool MainWindow::isMarked(int col, int row) const {
    const size_t index = static_cast<size_t>(col) * markedRows_ + row;
    return row < markedRows_ && index < marked_.size() && marked_[index];
}

QString MainWindow::findingsAt(int col, int row) const {
    QStringList hints;
    for (const CellFinding &finding : findings_)
        if (finding.col == col + 1 && finding.row == row + 1)
            hints << findingHint(finding);
    return hints.join(QStringLiteral("、"));
}

void MainWindow::markClean() {
    models_.document().setClean();
    updateTitle();
}

void MainWindow::updateTitle() {
    // The file's name, and a star while the layout differs from it.
    const QString file = models_.document().fileName();
    const QString title = file.isEmpty()
                              ? kWindowTitle + QStringLiteral("[*]")
                              : QFileInfo(file).fileName() + QStringLiteral("[*] — ") + kWindowTitle;
    if (title != windowTitle())
        setWindowTitle(title);
    setWindowModified(models_.document().isModified());
}

bool MainWindow::confirmDiscard() {
    if (!isModified())
        return true;
    return askOkCancel(this, "DiscardQuestion",
                       QStringLiteral("変更が書き込まれていません。破棄してもいいですか"),
                       QStringLiteral("破棄"));
}

void MainWindow::charTableEditChanged(bool) {
    // In the mode the question and the title concern the character table.
    updateTitle();
    if (form2_)
        form2_->charGrid->viewport()->update();
}

void MainWindow::undo() {
    if (!passToTextBox(false) && drag.mode == 0)
        models_.document().undo();
}

void MainWindow::redo() {
    if (!passToTextBox(true) && drag.mode == 0)
        models_.document().redo();
}

void MainWindow::showDocumentChange(LayoutDocument::ChangeKinds kinds) {
    if (kinds & LayoutDocument::ContentChanged) {
        fitGridToCells(layoutGrid->model());
        refreshFindings();
        layoutGrid->viewport()->update();
    }
    if (kinds & LayoutDocument::FileChanged)
        updateTitle();
}

void MainWindow::showHistoryMove(LayoutDocument::ChangeKinds kinds) {
    // 取消 takes back the last 設定 from where the user now is: after an undo or redo that is
    // nothing, never a state undone or the redo steps dropped.
    takeAttrUndoSnapshot(models_.document().layout().attrs, models_.attrUndoSnapshot);
    rowTextPanel->forgetRowUndo();
    if (kinds & LayoutDocument::TableChanged)
        tableSetupPanel->showPropsInBoxes();
}

bool MainWindow::passToTextBox(bool redo) {
    // A box being edited keeps its own undo; it takes Ctrl+Z itself, but not every redo key.
    QWidget *focus = QApplication::focusWidget();
    const auto step = [redo](auto *box) {
        if (box->isReadOnly())
            return false;
        redo ? box->redo() : box->undo();
        return true;
    };
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return step(line);
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus))
        return step(text);
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return step(text);
    return false;
}

void MainWindow::closeEvent(QCloseEvent *event) {
    bool close = true;
    guarded([&] { close = confirmDiscard(); });
    if (close && !settingsSettled_)
        close = writeSettingsAtClose();
    if (!close) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool MainWindow::writeSettingsAtClose() {
    try {
        writeSettingsFile();
        settingsSettled_ = true;
        return true;
    } catch (...) {
        reportEscapedError();
    }
    // The memo and the character table exist nowhere else: the window stays open, so the user
    // can make room and close again, unless they choose to lose them.
    if (!askOkCancel(this, "CloseWithoutSettingsQuestion",
                     QStringLiteral("設定ファイルを書き込めませんでした。メモと文字表の変更は失われます。"
                                    "書き込まずに終了しますか"),
                     QStringLiteral("書き込まずに終了")))
        return false;
    settingsSettled_ = true;
    return true;
}

void MainWindow::writeSettingsAtExit() {
    // Closing the window has written them, or the user chose not to.
    if (!settingsSettled_)
        writeSettingsFile();
}

QString MainWindow::settingsBackupFile() const {
    return paths_.settingsFile + QStringLiteral(".bak");
}

void MainWindow::showHintInStatusBar(const QString &hint) {
    // Over a marked cell the finding stays, even when the grid's hint arrives after it.
    if (showingFinding_ && hint == hintOf(layoutGrid))
        return;
    showingFinding_ = false;
    statusBar->setPanelText(2, longHint(hint));
}

} // namespace padwright
