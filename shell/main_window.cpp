#include "main_window.h"

#include "anchors.h"
#include "background_scale.h"
#include "cell_attr_panel.h"
#include "cell_painter.h"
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
#include "layout_tables.h"
#include "layout_text.h"
#include "memo_lines.h"
#include "program_icon.h"
#include "row_text_panel.h"
#include "scroll_client.h"
#include "settings_file.h"
#include "status_bar.h"
#include "system_colors.h"
#include "table_setup_panel.h"
#include "text_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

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

constexpr int kPanel2Width = 273;
constexpr int kStatusBarHeight = 31;
const QString kWindowTitle = QStringLiteral("「Pad_wright」for PC　Ver0.91");

QFont tahoma(int height) {
    return fontOfHeight(QStringLiteral("Tahoma"), height);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QRect &geometry, const QString &hint) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    setHint(button, hint);
    return button;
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

TForm1::TForm1(LayoutModels &models, ShellPaths paths, QWidget *parent)
    : QMainWindow(parent), models_(models), paths_(std::move(paths)) {
    ColorDialog1CustomColors = kFirstStartCustomColors;
    buildFrame();
    buildToolPanel();
    buildHelpPage();
    cellAttrPanel =
        new CellAttrPanel(models_, StringGrid1, TabSheet1, ColorDialog1CustomColors, this);
    rowTextPanel = new RowTextPanel(models_, StringGrid1, TabSheet1, BitBtn15, this);
    tableSetupPanel = new TableSetupPanel(models_, StringGrid1, PageControl1, TabSheet2,
                                          SettingsSheet, *cellAttrPanel, this);
    keyFilePanel = new KeyFilePanel(
        models_, {StringGrid1, StringGrid2, BitBtn17, BitBtn19, Edit14, SettingsSheet},
        paths_.defaultDataFolder, [this] { showTableProps(); }, this);
    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    // The lists the window owns go with it.
    guarded([this] { SavedMainLayoutLines.clear(); });
}

void TForm1::buildFrame() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kWindowTitle);
    setWindowIcon(programIcon());
    setFont(tahoma(13));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    Panel3 = new QWidget(central);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel2 = new QWidget(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(kPanel2Width);
    row->addWidget(Panel3, 1);
    row->addWidget(Panel2, 0);

    StatusBar1 = new StatusBar(central);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusBarHeight);
    column->addWidget(StatusBar1, 0);

    ScrollBox1 = new QScrollArea(Panel3);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHint(ScrollBox1, QStringLiteral("表中でダブルクリックで文字選択が出ます。"));
    auto *panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->addWidget(ScrollBox1);

    auto *client = new ScrollClient;
    client->setObjectName(QStringLiteral("ScrollBox1Client"));
    Layout &main = models_.mainLayout;
    StringGrid1 = new GridWidget(&main.grid, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setFont(tahoma(20));
    StringGrid1->setRangeSelect(true);
    StringGrid1->setDrawCellHandler(
        [&main](QPainter &canvas, int col, int row, QRect rect, CellState state) {
            drawAttributedCell(canvas, main.grid, col, row, rect, state, main.props, main.attrs);
        });
    setHint(StringGrid1,
            QStringLiteral("マウスの形が変わった場所でマウスダウン移動で表の拡大縮小が出来ます、"
                           "一行文字の変更は該当行に移動後右側に抜けて下さい。"));
    StringGrid1->move(3, 3);
    main.grid.setWidth(366);
    main.grid.setHeight(230);
    PaintBox1 = new BackgroundScale(StringGrid1, client);
    PaintBox1->lower();
    client->setContent(PaintBox1, StringGrid1);
    ScrollBox1->setWidget(client);

    resize(875, 626);
}

void TForm1::buildToolPanel() {
    StringGrid2 = new GridWidget(Panel2);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setFont(tahoma(20));
    StringGrid2->move(17, 13);
    GridModel &keys = StringGrid2->model();
    keys.setColCount(3);
    keys.setRowCount(4);
    keys.setDefaultColWidth(48);
    keys.setDefaultRowHeight(37);
    keys.setWidth(152);
    keys.setHeight(157);
    StringGrid2->setDrawCellHandler(
        [this](QPainter &canvas, int col, int row, QRect rect, CellState state) {
            drawKeyOrPaletteCell(canvas, *StringGrid2, col, row, rect, state, keyFileExists);
        });
    setHint(StringGrid2, QStringLiteral("ここでのクリックは選択のみを行います。"));

    BitBtn19 = makeButton(Panel2, "BitBtn19", QStringLiteral("書込保存"), QRect(175, 13, 90, 37),
                          QStringLiteral("keyStr+.txtの+の部分に右の表の文字が入ったファイルに対"
                                         "してデータの書き込みを行います。"));
    BitBtn17 = makeButton(Panel2, "BitBtn17", QStringLiteral("読み込み"), QRect(175, 53, 90, 37),
                          QStringLiteral("keyStr+.txtの+の部分に右の表の文字が入ったファイルに対"
                                         "してデータの読み込みを行います。"));
    BitBtn15 =
        makeButton(Panel2, "BitBtn15", QStringLiteral("編集モードへ"), QRect(175, 93, 90, 37),
                   QStringLiteral("編集モードでクリック２回で直接文字の変更をします、選択モ"
                                  "ードで複数のセルが選択できます。"));
    BitBtn20 = makeButton(Panel2, "BitBtn20", QStringLiteral("閉じる(&C)"), QRect(175, 134, 90, 36),
                          QStringLiteral("プログラムを終了します。"));
    BitBtn20->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(BitBtn20, &QPushButton::clicked, this, [this] { guarded([this] { close(); }); });

    Panel2->resize(kPanel2Width, 626 - kStatusBarHeight);
    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(17, 176, 249, 413);
    anchorToParent(PageControl1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    const auto page = [this](const char *name, const QString &caption) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromUtf8(name));
        PageControl1->addTab(sheet, caption);
        return sheet;
    };
    TabSheet1 = page("TabSheet1", QStringLiteral("セル設定"));
    TabSheet2 = page("TabSheet2", QStringLiteral("表設定"));
    SettingsSheet = page("設定", QStringLiteral("設定"));
    HelpSheet = page("TabSheet4", QStringLiteral("Help"));
    PageControl1->setCurrentIndex(0);

    Label20 = new QLabel(QStringLiteral("データフォルダー名"), SettingsSheet);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setFont(tahoma(15));
    Label20->move(24, 171);
    Edit14 = new QLineEdit(QStringLiteral("Edit14"), SettingsSheet);
    Edit14->setObjectName(QStringLiteral("Edit14"));
    Edit14->setGeometry(16, 199, 217, 24);
    Edit14->setReadOnly(true);
    setHint(Edit14, QStringLiteral("フォルダ－名の表示、直接編集はできません。"));
}

void TForm1::buildHelpPage() {
    // The Help page at its design size, so its contents keep their anchors as it grows.
    HelpSheet->resize(241, 385);
    HelpPages = new QTabWidget(HelpSheet);
    HelpPages->setObjectName(QStringLiteral("PageControl2"));
    HelpPages->setGeometry(8, 8, 225, 317);
    anchorToParent(HelpPages, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    const auto innerPage = [this](const char *name, const QString &caption, QWidget *content) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        auto *fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(content);
        HelpPages->addTab(sheet, caption);
        return sheet;
    };
    RichEdit1 = makeRichText(nullptr, "RichEdit1", overviewLines(paths_.defaultDataFolder), false);
    innerPage("TabSheet5", QStringLiteral("概説"), RichEdit1);

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(tahoma(20));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setPlainText(QStringLiteral("メモに使えます、好きに使\nって下さい。"));
    setHint(Memo1, QStringLiteral("メモに使えます、好きに使って下さい。"));
    QWidget *memoPage = innerPage("TabSheet6", QStringLiteral("メモ"), Memo1);
    setHint(memoPage, QStringLiteral("各自の覚え書きとしてのメモ及び一時書きとして使って下さい。"));

    RichEdit2 = makeRichText(nullptr, "RichEdit2", kHistoryLines, true);
    innerPage("TabSheet7", QStringLiteral("履歴"), RichEdit2);
    HelpPages->setCurrentIndex(2);

    Image1 = new QLabel(HelpSheet);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(programIconImage(32)));
    Image1->setGeometry(8, 385 - 32 - 8, 32, 32);
    anchorToParent(Image1, Qt::LeftEdge | Qt::BottomEdge);
}

QString TForm1::dataFolder() const {
    return Edit14->text();
}

void TForm1::setCharPicker(TForm2 *picker) {
    form2_ = picker;
    CharTableEditMode::Hooks hooks;
    hooks.savedMainLayoutLines = &SavedMainLayoutLines;
    hooks.layoutGrid = StringGrid1;
    hooks.picker = picker;
    hooks.refreshLayoutView = [this] { refreshLayoutView(); };
    hooks.setScrollBoxColor = [this](Color color) { setScrollBoxColor(color); };
    charTableEdit = new CharTableEditMode(models_, SettingsSheet, std::move(hooks), this);
    connect(StringGrid1, &GridWidget::doubleClicked, this,
            [this] { guarded([this] { StringGrid1DblClick(); }); });
}

void TForm1::StringGrid1DblClick() {
    if (form2_)
        form2_->exec();
}

void TForm1::setScrollBoxColor(Color color) {
    QPalette palette = ScrollBox1->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    ScrollBox1->setPalette(palette);
    PaintBox1->setBackground(toQColor(color));
}

void TForm1::trackPointer() {
    // The pointer's own position now, not the event's.
    const QPoint viewportPoint = StringGrid1->viewport()->mapFromGlobal(QCursor::pos());
    const QPoint at = StringGrid1->toClient(viewportPoint);
    const GridModel &grid = StringGrid1->model();
    const GridCoord cell = hitTest(grid, at);
    if (cell.col < 0 || cell.row < 0)
        return;
    rowTextPanel->Edit3->setText(grid.rowText(cell.row));
    rowTextPanel->Edit13->setText(integerText(cell.row + 1));
    StatusBar1->setPanelText(1, QStringLiteral("%1列%2行").arg(cell.col + 1).arg(cell.row + 1));
    StringGrid1->setPointerShape(pointerShapeAt(grid, at.x(), at.y(), cell.col, cell.row));
}

void TForm1::StringGrid1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint at) {
    // Any button starts a drag where a resize shape shows.
    startDrag(Drag, StringGrid1->model(), StringGrid1->pointerShape(), at.x(), at.y());
}

void TForm1::StringGrid1MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) {
    trackPointer();
    dragStep(StringGrid1->model(), Drag, at.x(), at.y());
}

void TForm1::StringGrid1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    Drag.DragMode = 0;
    fitGridToCells(StringGrid1->model());
}

void TForm1::FormCreate() {
    Edit14->setText(paths_.defaultDataFolder);
    SavedMainLayoutLines.clear();
    resetCellAttrs(models_.mainLayout.attrs);
    // The section keywords are a constant table of the layout reader.
    for (int i = 0; i < kKeyCount; ++i) {
        StringGrid2->model().setCell(i % 3, i / 3, keyNames[static_cast<size_t>(i)]);
        const QFileInfo file(keyFileName(dataFolder(), i));
        keyFileExists[static_cast<size_t>(i)] = file.exists() && !file.isDir();
    }
    connect(StringGrid1, &GridWidget::mousePressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) {
                guarded([&] { StringGrid1MouseDown(b, m, at); });
            });
    connect(StringGrid1, &GridWidget::mouseMoved, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers m, QPoint at) {
                guarded([&] { StringGrid1MouseMove(b, m, at); });
            });
    connect(StringGrid1, &GridWidget::mouseReleased, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) {
                guarded([&] { StringGrid1MouseUp(b, m, at); });
            });
    hoverHelp_ = new HoverHelp(this);
    connect(hoverHelp_, &HoverHelp::hintChanged, this, &TForm1::showHintInStatusBar);
}

void TForm1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (std::exchange(shown_, true))
        return;
    if (const QScreen *screen = QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    guarded([this] { FormShow(); });
}

void TForm1::applySettingsFile(const QStringList &settings, QStringList &charTableText) {
    SettingsData data;
    // What was read before a bad line is applied all the same.
    const auto apply = [&] {
        if (data.folderRead) {
            Edit14->setText(data.dataFolder);
            refreshKeyFileMarks(dataFolder());
            StringGrid2->viewport()->update();
        }
        if (data.colorsStarted)
            ColorDialog1CustomColors = data.customColors;
        if (data.memoStarted)
            Memo1->setPlainText(data.memo.join(u'\n'));
    };
    try {
        readSettingsLines(settings, data);
    } catch (...) {
        apply();
        throw;
    }
    apply();
    charTableText = data.charTable;
}

void TForm1::FormShow() {
    QStringList charTableText;
    Layout &table = models_.charTable;
    if (QFileInfo::exists(paths_.settingsFile)) {
        try {
            applySettingsFile(loadTextFile(paths_.settingsFile), charTableText);
            readLayout(table.grid, table.props, table.attrs, charTableText);
        } catch (Error &error) {
            // What could not be read is the user's: keep the file rather than overwrite it.
            if (QFileInfo(paths_.settingsFile).isFile()) {
                keepSettingsBackup_ = true;
                error.setNote(QStringLiteral("終了時に元のファイルを %1 として残します。")
                                  .arg(QFileInfo(settingsBackupFile()).fileName()));
            }
            throw;
        }
    } else {
        Edit14->setText(paths_.defaultDataFolder);
        readLayout(table.grid, table.props, table.attrs, defaultLayoutLines());
    }

    Layout &main = models_.mainLayout;
    resetCellAttrs(main.attrs);
    const QStringList mainText = QFileInfo::exists(paths_.startupKeyFile)
                                     ? loadTextFile(paths_.startupKeyFile)
                                     : defaultLayoutLines();
    readLayout(main.grid, main.props, main.attrs, mainText);
    showTableProps();
}

void TForm1::showTableProps() {
    tableSetupPanel->showTableProps();
}

void TForm1::refreshLayoutView() {
    tableSetupPanel->refreshLayoutView();
}

void TForm1::writeSettingsFile() {
    QStringList charTable;
    const Layout &table = models_.charTable;
    writeLayout(table.grid, table.props, table.attrs, charTable);
    if (!readsBack(charTable)) {
        // The table was never read (the start-up read stopped before it): what it holds would
        // stop the next start too, so the built-in table is kept instead.
        charTable = defaultLayoutLines();
    }
    const QStringList lines = composeSettingsLines(Edit14->text(), ColorDialog1CustomColors,
                                                   memoDisplayedLines(Memo1), charTable);
    if (keepSettingsBackup_ && QFileInfo(paths_.settingsFile).isFile()) {
        // rename() replaces an older backup in one step.
        if (::rename(QFile::encodeName(paths_.settingsFile).constData(),
                     QFile::encodeName(settingsBackupFile()).constData()) != 0)
            throw fileCreateError(QFileInfo(settingsBackupFile()).absoluteFilePath(),
                                  QString::fromLocal8Bit(std::strerror(errno)));
        keepSettingsBackup_ = false;
    }
    // The settings file is ours alone: text code page 932 cannot hold is kept as UTF-8.
    saveTextFile(paths_.settingsFile, lines, encodingFor(lines));
}

QString TForm1::settingsBackupFile() const {
    return paths_.settingsFile + QStringLiteral(".bak");
}

void TForm1::FormClose() {}

void TForm1::closeEvent(QCloseEvent *event) {
    guarded([this] { FormClose(); });
    QMainWindow::closeEvent(event);
}

void TForm1::showHintInStatusBar(const QString &hint) {
    StatusBar1->setPanelText(2, longHint(hint));
}

} // namespace padwright
