/*
 * Keeps a sample of cell attributes, shows it, and writes it into the selected cells of the shown
 * layout. Colours reach the sample from palettes, the colour dialog or the current cell through
 * setSampleFontColor and setSampleBackColor; sizes go through the text of the size box, whose
 * change signal updates the sample. Those paths end in showSample, which draws the sample members
 * or, while the sample is held, notes that a drawing is due. The 設定 buttons end in applySample,
 * which makes one named edit of the document, and undoAttrs uses the same name to take it back.
 */
#include "cell_attr_panel.h"

#include "color_text.h"
#include "contrast.h"

#include "cell_painter.h"
#include "error.h"
#include "error_box.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "hints.h"
#include "integer_syntax.h"
#include "key_cells.h"
#include "panel_controls.h"
#include "stepper.h"
#include "system_colors.h"

#include <QColorDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace padwright {

namespace {

// These texts are also the button's state: toggleBold compares the text with kBoldOn to learn
// which way to switch.
const QString kBoldOn = QStringLiteral("強調する");
const QString kBoldOff = QStringLiteral("強調しない");

// Makes a grid of 5 by 2 cells that stands for PaletteColors, row by row. The 5 is repeated
// wherever a cell is turned into an index: in the describer below, in pickFontColor and in
// pickBackColor. All of them must change together.
GridWidget *makePalette(QWidget *page, const char *name, const QPoint &at, const QString &hint) {
    auto *palette = new GridWidget(page);
    palette->setObjectName(QString::fromLatin1(name));
    palette->setDefaultDrawing(true);
    GridModel &m = palette->writableModel();
    m.setColCount(5);
    m.setRowCount(2);
    m.setDefaultColWidth(17);
    m.setDefaultRowHeight(18);
    palette->fitToCells();
    palette->move(at);
    // Static because the draw handler uses it at each later painting, long after this function has
    // returned.
    static const KeyFileMarks noMarks{};
    palette->setDrawCellHandler(
        [palette](QPainter &canvas, int col, int row, QRect rect, CellState state) {
            drawKeyOrPaletteCell(canvas, *palette, col, row, rect, state, noMarks);
        });
    setHint(palette, hint);
    // Read by a screen reader as its colours.
    palette->setCellDescriber([](int col, int row) {
        // Column 2 of row 1 is entry 7. A cell past the end of PaletteColors gets an empty
        // description.
        const int index = col + row * 5;
        return index < int(PaletteColors.size()) ? webColorText(PaletteColors[size_t(index)])
                                                 : QString();
    });
    return palette;
}

// Works on a copy of the swatch's own palette, so its other roles stay. A system colour is
// resolved here and now; the swatch keeps that result until it is set again.
void setSwatch(QLineEdit *swatch, Color color) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Base, toQColor(color));
    swatch->setPalette(palette);
}

// "ColorA=BBGGRR" .. "ColorP=BBGGRR" to and from the dialog's sixteen custom colours.
void loadCustomColors(const QStringList &lines) {
    for (const QString &line : lines) {
        // The length test comes first: it guarantees that positions 5 and 6 exist and that at
        // least one digit follows the equals sign. Lines of another form are skipped, and their
        // custom colours stay as they are.
        if (line.size() < 8 || !line.startsWith(u"Color") || line[6] != u'=')
            continue;
        // "ColorC=0000FF" gives index 2 and the value 0xFF, which is pure red as the lowest byte
        // is red. A character before 'A' gives a negative index, refused below together with those
        // past 'P' and values wider than six digits.
        const int index = line[5].unicode() - u'A';
        bool ok = false;
        const uint value = line.mid(7).toUInt(&ok, 16);
        if (ok && index >= 0 && index < 16 && value <= 0xFFFFFF)
            QColorDialog::setCustomColor(index, toQColor(static_cast<Color>(value)));
    }
}

QStringList savedCustomColors() {
    QStringList lines;
    for (int i = 0; i < 16; ++i) {
        // Padded to six digits, so red is written as 0000FF. The digits are put in capitals apart
        // from the "Color" prefix, which loadCustomColors matches with its case.
        const QString digits = QStringLiteral("%1").arg(fromQColor(QColorDialog::customColor(i)), 6,
                                                        16, QLatin1Char('0'));
        lines << QStringLiteral("Color%1=%2").arg(QChar(u'A' + i), digits.toUpper());
    }
    return lines;
}

} // namespace

// The documents and the custom colours are kept by reference and the layout grid by pointer, so
// they must outlive the panel. The signals are connected at the end, after the controls have their
// first contents, so that filling them runs no handler.
CellAttrPanel::CellAttrPanel(LayoutDocuments &layouts, GridWidget *layoutGrid, QWidget *page,
                             QStringList &customColors, QObject *parent)
    : QObject(parent), layouts_(layouts), grid_(layoutGrid), customColors_(customColors),
      dialogColor_(toQColor(0xCA5F53)) {
    // セル
    placeLabel(page, QStringLiteral("セル"), QPoint(4, 8));
    setAllButton =
        placeButton(page, "setAllButton", QStringLiteral("設定"), QRect(44, 4, 40, 22),
                    QStringLiteral("セルの設定の全て設定を使って選択セルを設定します。"));
    copyAllButton = placeButton(page, "copyAllButton", QStringLiteral("複写"), QRect(86, 4, 40, 22),
                                QStringLiteral("現在選択されているセルの設定を読み込む"));
    undoAttrsButton =
        placeButton(page, "undoAttrsButton", QStringLiteral("取消"), QRect(128, 4, 40, 22),
                    QStringLiteral("直前のセルの属性の設定変更を取り消します。"));
    sampleEdit = placeEdit(page, "sampleEdit", QStringLiteral("見本"), QRect(44, 28, 190, 32));
    nameBy(sampleEdit, QStringLiteral("見本"));
    sampleEdit->setReadOnly(true);
    sampleEdit->setAlignment(Qt::AlignCenter);
    // Beside the sample when it is shown smaller than it will be: its true size.
    sampleScaleLabel = new QLabel(page);
    sampleScaleLabel->setObjectName(QStringLiteral("sampleScaleLabel"));
    sampleScaleLabel->setGeometry(2, 28, 41, 32);
    sampleScaleLabel->setAlignment(Qt::AlignCenter);
    QFont small = sampleScaleLabel->font();
    small.setPixelSize(10);
    sampleScaleLabel->setFont(small);
    setHint(
        sampleScaleLabel,
        QStringLiteral("見本が枠に入らない大きさは縮小して表示し、実際の大きさをここに示します。"));
    sampleScaleLabel->hide();

    // 文字色
    placeLabel(page, QStringLiteral("文字色"), QPoint(4, 70));
    setFontColorButton =
        placeButton(page, "setFontColorButton", QStringLiteral("設定"), QRect(44, 66, 40, 22),
                    QStringLiteral("選択しているセルに文字色のみを設定します"));
    copyFontColorButton =
        placeButton(page, "copyFontColorButton", QStringLiteral("複写"), QRect(86, 66, 40, 22),
                    QStringLiteral("現在選択されているセルの文字色の設定を読み込む"));
    chooseFontColorButton =
        placeButton(page, "chooseFontColorButton", QStringLiteral("選択"), QRect(44, 90, 40, 20),
                    QStringLiteral("文字色をダイアログを使って選択する。"));
    fontColorSwatch = placeEdit(page, "fontColorSwatch", QString(), QRect(86, 90, 40, 20));
    nameBy(fontColorSwatch, QStringLiteral("文字色"));
    fontColorSwatch->setReadOnly(true);
    fontColorPalette = makePalette(page, "fontColorPalette", QPoint(138, 66),
                                   QStringLiteral("クリックで表示の色を選択します。"));
    fontColorPalette->setAccessibleName(QStringLiteral("文字色のパレット"));

    // 背景色
    placeLabel(page, QStringLiteral("背景色"), QPoint(4, 118));
    setBackColorButton =
        placeButton(page, "setBackColorButton", QStringLiteral("設定"), QRect(44, 114, 40, 22),
                    QStringLiteral("選択しているセルに背景色のみを設定します"));
    copyBackColorButton =
        placeButton(page, "copyBackColorButton", QStringLiteral("複写"), QRect(86, 114, 40, 22),
                    QStringLiteral("現在選択されているセルの背景色の設定を読み込む"));
    chooseBackColorButton =
        placeButton(page, "chooseBackColorButton", QStringLiteral("選択"), QRect(44, 138, 40, 20),
                    QStringLiteral("背景色をダイアログを使って選択する。"));
    backColorSwatch = placeEdit(page, "backColorSwatch", QString(), QRect(86, 138, 40, 20));
    nameBy(backColorSwatch, QStringLiteral("背景色"));
    backColorSwatch->setReadOnly(true);
    backColorPalette = makePalette(page, "backColorPalette", QPoint(138, 114),
                                   QStringLiteral("クリックで表示の色を選択します。"));
    backColorPalette->setAccessibleName(QStringLiteral("背景色のパレット"));

    // 文字 サイズ
    placeLabel(page, QStringLiteral("文字\nサイズ"), QPoint(4, 164));
    setSizeButton =
        placeButton(page, "setSizeButton", QStringLiteral("設定"), QRect(44, 168, 40, 22),
                    QStringLiteral("選択しているセルに文字サイズのみを設定します"));
    copySizeButton =
        placeButton(page, "copySizeButton", QStringLiteral("複写"), QRect(86, 168, 40, 22),
                    QStringLiteral("現在選択されているセルの文字サイズの設定を読み込む"));
    defaultSizeButton =
        placeButton(page, "defaultSizeButton", QStringLiteral("既定"), QRect(128, 168, 40, 22),
                    QStringLiteral("既定の文字サイズを選択する。"));
    sampleSizeEdit =
        placeEdit(page, "sampleSizeEdit", QStringLiteral("8"), QRect(172, 168, 44, 22));
    nameBy(sampleSizeEdit, QStringLiteral("文字サイズ"));
    sampleSizeStepper = placeStepper(sampleSizeEdit, "sampleSizeStepper", 8, 72, 1, 8);

    // 文字 強調
    placeLabel(page, QStringLiteral("文字\n強調"), QPoint(4, 202));
    setBoldButton =
        placeButton(page, "setBoldButton", QStringLiteral("設定"), QRect(44, 206, 40, 22),
                    QStringLiteral("選択しているセルに文字の強調のみを設定します"));
    sampleBoldButton = placeButton(page, "sampleBoldButton", kBoldOff, QRect(86, 206, 82, 22),
                                   QStringLiteral("強調するしないを変更します。"));

    setSwatch(fontColorSwatch, kBlack);
    setSwatch(backColorSwatch, kWindowColor);
    // The sample starts out held, so this draws nothing yet: it marks a drawing as due, and the
    // first holdSample(false) carries it out.
    showSample();

    // Runs a button's handler inside guarded, since a handler may fail, as when the size box holds
    // no number, and an exception must not pass through Qt's signal delivery. With the panel as
    // context, the connection ends when the panel does.
    const auto on = [this](QPushButton *button, void (CellAttrPanel::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    on(setAllButton, &CellAttrPanel::setAllAttrs);
    on(setFontColorButton, &CellAttrPanel::setFontColor);
    on(setBackColorButton, &CellAttrPanel::setBackColor);
    on(setSizeButton, &CellAttrPanel::setSize);
    on(setBoldButton, &CellAttrPanel::setBold);
    on(copyAllButton, &CellAttrPanel::copyAllAttrs);
    on(copyFontColorButton, &CellAttrPanel::copyFontColor);
    on(copyBackColorButton, &CellAttrPanel::copyBackColor);
    on(copySizeButton, &CellAttrPanel::copySize);
    on(defaultSizeButton, &CellAttrPanel::useTableSize);
    on(undoAttrsButton, &CellAttrPanel::undoAttrs);
    on(chooseFontColorButton, &CellAttrPanel::chooseFontColor);
    on(chooseBackColorButton, &CellAttrPanel::chooseBackColor);
    connect(sampleBoldButton, &QPushButton::clicked, this,
            [this] { guarded([this] { toggleBold(sampleBoldButton); }); });
    connect(fontColorPalette, &GridWidget::clicked, this,
            [this] { guarded([this] { pickFontColor(); }); });
    connect(backColorPalette, &GridWidget::clicked, this,
            [this] { guarded([this] { pickBackColor(); }); });
    // textChanged also comes when the program sets the text, unlike textEdited. copySize and
    // useTableSize rely on this to bring their size into the sample.
    connect(sampleSizeEdit, &QLineEdit::textChanged, this,
            [this] { guarded([this] { followSizeBox(); }); });
    // Checked when the user is done with it: Enter, or the focus taken to another control.
    // Focus that goes to another window is not leaving it: the error box that says the text
    // is no number takes the focus itself (on Windows), and must not be asked for again.
    connect(sampleSizeEdit, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { commitSizeBox(); }); });
    sampleSizeEdit->installEventFilter(this);
}

// Watches the size box lose the focus. The event is passed on in either case, so the box still
// does its own work on losing it.
bool CellAttrPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == sampleSizeEdit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded([this] { commitSizeBox(); });
    }
    return QObject::eventFilter(watched, event);
}

// The flag must be cleared before showSample is called, or that call would again just mark the
// drawing as due. However many changes came while held, the release draws once, and not at all if
// none came.
void CellAttrPanel::holdSample(bool hold) {
    sampleHeld_ = hold;
    if (!hold && std::exchange(sampleDue_, false))
        showSample();
}

// Brings the sample box, the scale label and the spoken description into line with the sample
// members, which it leaves unchanged. Whoever changes one of those members has to call this
// afterwards.
void CellAttrPanel::showSample() {
    if (sampleHeld_) {
        sampleDue_ = true;
        return;
    }
    QPalette palette = sampleEdit->palette();
    palette.setColor(QPalette::Text, toQColor(sampleFontColor_));
    palette.setColor(QPalette::Base, toQColor(sampleBackColor_));
    sampleEdit->setPalette(palette);
    QFont font = sampleEdit->font();
    // Set before measuring, because bold glyphs are usually wider.
    font.setBold(sampleBold_);
    const int pixels = pointsToPixels(sampleFontSize_);
    int shown = pixels;
    // followSizeBox takes any whole number, so the size may be zero or negative. QFont refuses
    // such a pixel size; the box then keeps the font size it had, and the scale label stays
    // hidden.
    if (pixels > 0) {
        // A size the box cannot hold is shown scaled down to fit, its true size beside it.
        const QSize room = sampleEdit->size() - QSize(10, 4); // inside the frame
        // Changes the shared font as a side effect: after a call it has the size that was tried
        // last.
        const auto fits = [&](int size) {
            // The glyphs themselves must fit; the line's spacing above and below may not.
            font.setPixelSize(size);
            const QFontMetrics metrics(font);
            return metrics.tightBoundingRect(sampleEdit->text()).height() <= room.height() &&
                   metrics.horizontalAdvance(sampleEdit->text()) <= room.width();
        };
        if (!fits(pixels)) {
            // Halves the range between a size taken to fit and one known not to. For 40 pixels
            // where 24 is the largest that fits, it tries 20, 30, 25, 22, 23 and 24, and stops
            // with low at 24 and high at 25. If nothing fits, low stays 1.
            int low = 1; // the largest size known to fit (or the least there is)
            int high = pixels;
            while (high - low > 1) {
                const int middle = (low + high) / 2;
                (fits(middle) ? low : high) = middle;
            }
            shown = low;
        }
        // Needed after the search too, whose last try may have been a size that did not fit.
        font.setPixelSize(shown);
    }
    sampleEdit->setFont(font);
    sampleScaleLabel->setVisible(shown < pixels);
    sampleScaleLabel->setText(QStringLiteral("縮小\n%1pt").arg(sampleFontSize_));
    // What a screen reader says of the sample: what it shows.
    sampleEdit->setAccessibleDescription(
        QStringLiteral("文字色 %1、背景色 %2、サイズ %3%4%5")
            .arg(webColorText(resolveSystemColor(sampleFontColor_)),
                 webColorText(resolveSystemColor(sampleBackColor_)))
            .arg(sampleFontSize_)
            .arg(sampleBold_ ? QStringLiteral("、強調") : QString(),
                 shown < pixels ? QStringLiteral("、縮小して表示") : QString()));
}

// The swatch is coloured at once even while the sample is held; the sample box alone waits.
void CellAttrPanel::setSampleFontColor(Color color) {
    sampleFontColor_ = color;
    showSample();
    setSwatch(fontColorSwatch, color);
}

void CellAttrPanel::setSampleBackColor(Color color) {
    sampleBackColor_ = color;
    showSample();
    setSwatch(backColorSwatch, color);
}

namespace {

// The name ties two methods together: applySample records its edit under it, and undoAttrs asks to
// take back the latest step of that name.
const QString kCellSetStep = QStringLiteral("セル設定");

} // namespace

// fields is a sum of SampleField bits: FontColorField | SizeField is 0x5 and leaves the background
// and emphasis of each cell as they were. The whole selection is changed within one edit, so it is
// undone as a whole.
void CellAttrPanel::applySample(int fields) {
    // One 設定: 取消 takes it back while it is the last thing done, Ctrl+Z too.
    // The selection always lies inside the grid, whose counts never pass 100.
    const GridRect sel = grid_->model().selection();
    layouts_.shownDocument().edit(kCellSetStep, [&](Layout &layout) {
        for (int c = sel.left; c <= sel.right; ++c) {
            for (int r = sel.top; r <= sel.bottom; ++r) {
                // The selection may reach past the attribute table; such cells are skipped, which
                // also keeps the indexing below in range.
                if (!isInAttrTable(c, r))
                    continue;
                CellAttr &a = layout.attrs[static_cast<size_t>(c)][static_cast<size_t>(r)];
                if (fields & FontColorField)
                    a.fontColor = sampleFontColor_;
                if (fields & BackColorField)
                    a.backColor = sampleBackColor_;
                if (fields & SizeField)
                    a.fontSize = sampleFontSize_;
                if (fields & BoldField)
                    a.bold = sampleBold_;
            }
        }
    });
}

// The size box is checked first, so that a size typed but not yet confirmed is the one written. If
// the check throws, applySample is not reached and no cell changes.
void CellAttrPanel::setAllAttrs() {
    commitSizeBox();
    applySample(FontColorField | BackColorField | SizeField | BoldField);
}

void CellAttrPanel::setFontColor() {
    applySample(FontColorField);
}
void CellAttrPanel::setBackColor() {
    applySample(BackColorField);
}
// Commits the size box before writing, for the same reason as setAllAttrs. The colour and emphasis
// buttons do not depend on its text and skip this.
void CellAttrPanel::setSize() {
    commitSizeBox();
    applySample(SizeField);
}
void CellAttrPanel::setBold() {
    applySample(BoldField);
}

// Refers into the shown layout itself, so the result must not be kept across an edit or a change
// of the shown document. For a current cell outside the attribute table it refers to a static set
// of default attributes, which outlives the call.
const CellAttr &CellAttrPanel::currentCellAttr() const {
    const GridModel &grid = grid_->model();
    static const CellAttr outside{};
    if (!isInAttrTable(grid.col(), grid.row()))
        return outside;
    return layouts_.shownDocument().layout().attrs[static_cast<size_t>(grid.col())]
                                                  [static_cast<size_t>(grid.row())];
}

void CellAttrPanel::copyFontColor() {
    setSampleFontColor(currentCellAttr().fontColor);
}

void CellAttrPanel::copyBackColor() {
    setSampleBackColor(currentCellAttr().backColor);
}

// A cell size of 0 means that the table's size applies, so that size is shown instead: with 0 in
// the cell and 10 in the table the box gets "10". A later 設定 then writes 10 into the cells, not 0.
// The sample itself follows through the box's textChanged signal.
void CellAttrPanel::copySize() {
    const int size = currentCellAttr().fontSize;
    sampleSizeEdit->setText(
        integerText(size != 0 ? size : layouts_.shownDocument().layout().props.fontSize));
}

// The sample's emphasis is left as it was. The size goes last and by way of the size box, as in
// copySize.
void CellAttrPanel::copyAllAttrs() {
    const CellAttr a = currentCellAttr();
    setSampleBackColor(a.backColor);
    setSampleFontColor(a.fontColor);
    copySize();
}

// Sets just the box; followSizeBox then updates the sample. If the box already shows this text, no
// signal comes and nothing is redrawn.
void CellAttrPanel::useTableSize() {
    sampleSizeEdit->setText(integerText(layouts_.shownDocument().layout().props.fontSize));
}

void CellAttrPanel::undoAttrs() {
    // The last 設定, when nothing was done after it: Ctrl+Y brings it back.
    layouts_.shownDocument().takeBackLatest(kCellSetStep);
}

// Returns false on cancel and leaves chosen, the remembered colour and the saved custom colours
// untouched. QColorDialog keeps its custom colours for the whole program, so they are loaded from
// the list before it opens and read back once it is accepted.
bool CellAttrPanel::runColorDialog(Color &chosen) {
    loadCustomColors(customColors_);
    QColorDialog dialog(dialogColor_, grid_->window());
    dialog.setObjectName(QStringLiteral("colorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Remembered for both choosers: the next dialog opens on the colour accepted last, whether
    // that was for the font or the background, and not on the sample's present colour.
    dialogColor_ = dialog.selectedColor();
    customColors_ = savedCustomColors();
    chosen = fromQColor(dialogColor_);
    return true;
}

void CellAttrPanel::chooseFontColor() {
    Color chosen = 0;
    if (runColorDialog(chosen))
        setSampleFontColor(chosen);
}

void CellAttrPanel::chooseBackColor() {
    Color chosen = 0;
    if (runColorDialog(chosen))
        setSampleBackColor(chosen);
}

// Takes the colour from the palette grid's current cell: column 3 of row 1 is entry 8. The chosen
// entry goes into the sample; the layout changes with the next 設定.
void CellAttrPanel::pickFontColor() {
    const GridModel &m = fontColorPalette->model();
    setSampleFontColor(PaletteColors[static_cast<size_t>(m.col() + m.row() * 5)]);
}

void CellAttrPanel::pickBackColor() {
    const GridModel &m = backColorPalette->model();
    setSampleBackColor(PaletteColors[static_cast<size_t>(m.col() + m.row() * 5)]);
}

// Never complains: an empty or half-typed text leaves the sample at its last size. An unchanged
// number returns early, which saves a needless redraw.
void CellAttrPanel::followSizeBox() {
    // While the box is typed in, only whole numbers show; what is half-typed waits.
    const auto size = tryParseInteger(sampleSizeEdit->text());
    if (!size || *size == sampleFontSize_)
        return;
    sampleFontSize_ = *size;
    showSample();
}

// The strict counterpart of followSizeBox. parseInteger runs before the assignment, so if it
// throws, the sample keeps its former size.
void CellAttrPanel::commitSizeBox() {
    sampleFontSize_ = parseInteger(sampleSizeEdit->text());
    showSample();
}

// Reads the state from the text of the button it is given, and counts anything but kBoldOn as off.
// The text and sampleBold_ are changed together, so that the next click and the sample agree.
void CellAttrPanel::toggleBold(QPushButton *sender) {
    if (sender->text() != kBoldOn) {
        sender->setText(kBoldOn);
        sampleBold_ = true;
    } else {
        sender->setText(kBoldOff);
        sampleBold_ = false;
    }
    showSample();
}

} // namespace padwright
