/*
 * Builds the Help page: four text tabs above an icon, placed at fixed pixel positions and then
 * anchored to the page's edges. Three tabs show line lists turned into text views by
 * makeRichText(); the memo tab shows the text passed in. The constructor does all the work and
 * sends each text through the innerPage lambda, which wraps it in a sheet and adds it as a tab, so
 * the order of those calls fixes the tab indexes. No edit is written back from here: whoever keeps
 * the memo has to read it from the public member.
 */
#include "help_page.h"

#include "anchors.h"
#include "fonts.h"
#include "hints.h"
#include "program_icon.h"
#include "system_colors.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace padwright {

namespace {

// A function rather than a constant list, because one line is the folder passed in. That folder
// has a line to itself under its label, and the empty QString() becomes the blank line between the
// two sections.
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

// The indentation is part of the text and mixes half-width and full-width spaces. It survives
// because the lines are set as plain text, where runs of spaces are not collapsed as they would be
// in HTML.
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

// What the editor does beyond its first version, and its keys.
const QStringList kOperationLines = {
    QStringLiteral("  表の編集"),
    QStringLiteral("選択したセルに対して。右クリック（メニューキー、Shift+F10）のメニューにもあります。"),
    QStringLiteral("Ctrl+C　コピー（文字・色・サイズ・強調。表計算ソフトへも貼り付けられます）"),
    QStringLiteral("Ctrl+X　切り取り"),
    QStringLiteral(
        "Ctrl+V　貼り付け（表計算ソフトの表も、その色・サイズ・強調とともに。表計算ソフトへ"
        "コピーして戻したセルは、元のサイズのまま。表の端を越えるときは、表を広げるか、"
        "収まる分だけにするか尋ねます）"),
    QStringLiteral("Ctrl+Shift+V　貼り付け（文字のみ。セルの書式はそのまま）"),
    QStringLiteral("Ctrl+A　すべてのセルを選択"),
    QStringLiteral("Delete / BackSpace　文字を消去（書式は残ります）"),
    QStringLiteral("書式を既定に戻す（メニュー）　色・サイズ・強調を表の既定に"),
    QStringLiteral("Ctrl++（Shift+= / Shift+; / テンキーの +）　行を挿入（列全体を選択しているとき"
                   "は列）"),
    QStringLiteral("Ctrl+-　行を削除（列全体を選択しているときは列）"),
    QStringLiteral("Shift+Space　行全体を選択"),
    QStringLiteral("Ctrl+Space　列全体を選択"),
    QStringLiteral("Shift+矢印 / PageUp / PageDown / Home / End　選択を広げる（編集モードでも）"),
    QStringLiteral("行・列の挿入（上下左右）、削除、移動はメニューから。行と列は 1～100 です。"),
    QString(),
    QStringLiteral("  編集モード"),
    QStringLiteral("セルで文字を打つと、そのまま入力が始まります（日本語入力も）。"),
    QStringLiteral("F2 / Enter　入力を始める"),
    QStringLiteral("Enter　確定して下へ"),
    QStringLiteral("Tab / Shift+Tab　確定して右へ / 左へ（行の端では次の行へ）"),
    QStringLiteral("Esc　入力を取り消す"),
    QString(),
    QStringLiteral("  そのほか"),
    QStringLiteral("Ctrl+Z　元に戻す"),
    QStringLiteral("Ctrl+Y / Ctrl+Shift+Z　やり直し"),
    QStringLiteral("右クリックのメニューの 元に戻す / やり直し には、その操作の名前が出ます。"),
    QStringLiteral("セル設定の 取消: 直前の 設定 を、その後ほかの操作をしていなければ取り消します"
                   "（Ctrl+Y で戻せます）。"),
    QStringLiteral("Ctrl+S　タイトルのキーのファイルに書き込み（読み込みも書き込みもまだのときは"
                   "選択したキーに。データフォルダー以外のファイルはタイトルにフォルダーも出ます。"
                   "読み込んだ後にほかのプログラムが書き換えていれば、上書きする前に尋ねます）"),
    QStringLiteral("Ctrl+PageUp / Ctrl+PageDown　右のページの切り替え"),
    QStringLiteral("タイトルの * は、書き込まれていない変更があることを示します。"),
    QStringLiteral(
        "一覧のページ: 12 のキーの表を一度に見られます。クリックでキーを選び、ダブルクリックで"
        "読み込み。ポインターを置くと、下のバーに問題のセルと内容、横に実寸の表が出ます。"
        "書き込まれていない変更のある表のキーは、グリッドのとおりに描いて 未保存 と出します。"),
    QStringLiteral("問題のあるセルに印を付ける（一覧のページ）: 文字がはみ出すセルや、文字色と"
                   "背景色の差が小さいセルに赤い印。印の上で何が問題か下のバーに出ます。"),
    QStringLiteral("書き込むとき、キーのファイルの文字コード（シフトJIS）で書けない文字があれば、"
                   "UTF-8 で書くか尋ねます。"),
    QStringLiteral(
        "表と文字表の書き込まれていない変更は、数秒ごとに控えを取ります。異常終了の後の"
        "起動で、復元するか尋ねます。復元した表は、そのキーが選ばれた状態になります"
        "（12 のキーのどれでもないファイルの表なら、キーを選ぶまで 読み込み と 書込保存 は"
        "使えません）。"),
    QStringLiteral(
        "ほかのキーのファイルの表を、まだファイルのないキーに書き込むときは、先に尋ねます。"),
    QStringLiteral(
        "閉じるとき、書き込まれていない変更があれば 書き込んで閉じる / 破棄 / キャンセル"
        "から選べます。ログアウトなどで終了させられたときは、変更を控えて次の起動で尋ねます。"),
    QStringLiteral("クリップボードを持つプログラムが応答しないときは、1.5 秒であきらめて下のバーに"
                   "そう出します。"),
    QStringLiteral("キーのファイルをウィンドウにドロップするか、プログラムに渡す（プログラムから"
                   "開く・送る）と、読み込み と同じに読み込みます。"),
    QStringLiteral("ほかのプログラムが開いているファイルに書き込むときは、再試行 するか尋ねます。"),
};

// The view is returned without a parent, so the caller must pass it on to innerPage(), whose
// layout gives it an owner. Despite the rich text widget the content is plain: a "<" or "&" in a
// folder name shows as typed.
QTextEdit *makeRichText(const char *name, const QStringList &lines, bool readOnly) {
    auto *edit = new QTextEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlainText(lines.join(u'\n'));
    // This resets the text interaction flags to suit the mode, so it has to come before the flags
    // set below; called after them, it would take the keyboard selection away again.
    edit->setReadOnly(readOnly);
    // Read-only, it still takes the keyboard's cursor: arrows, Page Down and Ctrl+End scroll
    // it, and a reader follows the cursor line by line.
    if (readOnly)
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Works on a copy of the palette and changes only the Base role, the background behind the
    // text, so the other colours stay those of the style.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, toQColor(kMoneyGreen));
    edit->setPalette(palette);
    return edit;
}

} // namespace

HelpPage::HelpPage(const QString &defaultDataFolder, const QString &memoText, QWidget *parent)
    : QWidget(parent) {
    // At its design size, so its contents keep their anchors as it grows.
    resize(241, 385);
    helpPages = new QTabWidget(this);
    helpPages->setObjectName(QStringLiteral("helpPages"));
    // On the 241 x 385 page this leaves 8 pixels at the left, top and right, and 385 - 8 - 317 =
    // 60 below, where the icon goes.
    helpPages->setGeometry(8, 8, 225, 317);
    anchorToParent(helpPages, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // The style draws no focus on a text's frame: the frame shows it.
    helpPages->setStyleSheet(QStringLiteral(
        "QTextEdit:focus, QPlainTextEdit:focus { border: 1px solid palette(highlight); }"));

    // Adds one tab holding content and returns the sheet around it, so that a caller can give the
    // sheet a hint of its own. The layout makes the sheet the content's parent and addTab() hands
    // the sheet to the tab widget, so everything is deleted with the page.
    const auto innerPage = [this](const char *name, const QString &caption, QWidget *content) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        auto *fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(content);
        content->setAccessibleName(caption); // a screen reader names the text by its tab
        helpPages->addTab(sheet, caption);
        return sheet;
    };
    // The only one of the three line lists left editable; it therefore keeps the editor's normal
    // interaction flags.
    overviewText = makeRichText("overviewText", overviewLines(defaultDataFolder), false);
    innerPage("overviewPage", QStringLiteral("概説"), overviewText);

    memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memo"));
    memo->setFont(fontOfHeight(QStringLiteral("Tahoma"), 20));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Setting the whole text also clears the undo history, so the user's first undo cannot wipe
    // out the memo that was loaded.
    memo->setPlainText(memoText);
    setHint(memo, QStringLiteral("メモに使えます、好きに使って下さい。"));
    QWidget *memoPage = innerPage("memoPage", QStringLiteral("メモ"), memo);
    setHint(memoPage, QStringLiteral("各自の覚え書きとしてのメモ及び一時書きとして使って下さい。"));

    historyText = makeRichText("historyText", kHistoryLines, true);
    innerPage("historyPage", QStringLiteral("履歴"), historyText);
    operationsText = makeRichText("operationsText", kOperationLines, true);
    innerPage("operationsPage", QStringLiteral("操作"), operationsText);
    // Index 2 is the history tab, counting overview 0 and memo 1. A tab added before it shifts
    // this number, and the call must come after that tab exists, since an index out of range is
    // ignored.
    helpPages->setCurrentIndex(2);

    programIconLabel = new QLabel(this);
    programIconLabel->setObjectName(QStringLiteral("programIconLabel"));
    programIconLabel->setAccessibleName(QStringLiteral("Pad_wright"));
    programIconLabel->setPixmap(QPixmap::fromImage(programIconImage(32)));
    // The top is 385 - 32 - 8 = 345, so the icon ends at 377, 8 pixels above the page's bottom,
    // and starts 20 below the tabs, which end at 325.
    programIconLabel->setGeometry(8, 385 - 32 - 8, 32, 32);
    anchorToParent(programIconLabel, Qt::LeftEdge | Qt::BottomEdge);
}

} // namespace padwright
