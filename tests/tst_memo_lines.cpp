#include "fonts.h"
#include "memo_lines.h"
#include "system_colors.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using namespace padwright;

namespace {

// The lines of one whole paragraph laid out in one go, as the memo itself lays it out.
QStringList wholeParagraphLines(const QString &text, const QFont &font, const QTextOption &option,
                                qreal width) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

QString repeated(const QString &unit, qsizetype size) {
    QString text;
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

} // namespace

class MemoLinesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        installPaletteSystemColors();
        useJapaneseFace();
    }

    // Long paragraphs are laid out a piece at a time; their lines must be those of the whole
    // paragraph laid out at once, wherever the pieces end.
    void longParagraphsBreakAsWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("no space") << repeated("0123456789abcdefghijABCDEFGHIJ", 40'000);
        QTest::newRow("words") << repeated("lorem ipsum dolor sit amet, consectetur ", 40'000);
        QTest::newRow("Japanese") << repeated("メモに使えます、好きに使って下さい。", 20'000);
        QTest::newRow("long words among short")
            << repeated("a " + QString(3000, u'x') + " bb, " + QString(700, u'y') + "-z ", 40'000);
        QTest::newRow("mixed scripts") << repeated("abc漢字かなカナ123 ｶﾅ「」、。", 30'000);
    }
    void longParagraphsBreakAsWhole() {
        QFETCH(QString, text);
        for (const int width : {120, 273, 900}) {
            QPlainTextEdit memo;
            memo.setFont(fontOfHeight(QStringLiteral("Tahoma"), 20));
            memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
            memo.resize(width, 200);
            memo.setPlainText(text);
            const QStringList lines = memoDisplayedLines(&memo);
            const qreal textWidth = memo.contentsRect().width() -
                                    (memo.verticalScrollBar()->isVisible()
                                         ? memo.verticalScrollBar()->width()
                                         : 0) -
                                    2 * memo.document()->documentMargin();
            QStringList expected = wholeParagraphLines(
                text, memo.font(), memo.document()->defaultTextOption(), textWidth);
            QCOMPARE(lines.size(), expected.size());
            QCOMPARE(lines, expected);
        }
    }

    // A memo on screen has laid out its paragraphs itself, at its width; those lines are the
    // ones it shows, after a resize too, and an edited paragraph is laid out anew.
    void shownMemoGivesTheLinesItShows() {
        const QString text = repeated("lorem ipsum dolor sit amet, consectetur ", 4'000) + "\n\n" +
                             repeated("メモに使えます、好きに使って下さい。", 2'000);
        QPlainTextEdit memo;
        memo.setFont(fontOfHeight(QStringLiteral("Tahoma"), 20));
        memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo.resize(273, 200);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.setPlainText(text);
        const auto expected = [&memo] {
            const qreal width = memo.viewport()->width() - 2 * memo.document()->documentMargin();
            QStringList lines;
            for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
                lines += block.text().isEmpty()
                             ? QStringList{QString()}
                             : wholeParagraphLines(block.text(), memo.font(),
                                                   memo.document()->defaultTextOption(), width);
            return lines;
        };
        QCOMPARE(memoDisplayedLines(&memo), expected());
        memo.resize(500, 300);
        QCoreApplication::processEvents();
        QCOMPARE(memoDisplayedLines(&memo), expected());
        QTextCursor cursor(memo.document());
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 3000);
        cursor.insertText(QStringLiteral("inserted"));
        QCOMPARE(memoDisplayedLines(&memo), expected());
    }

    // What closing writes: the memo as given while it is untouched, whatever its width; an
    // edited memo as it shows; no memo at all, the text's lines.
    void linesToWrite() {
        const QString given = QStringLiteral("メモに使えます、好きに使\nって下さい。\n");
        const QStringList givenLines{QStringLiteral("メモに使えます、好きに使"),
                                     QStringLiteral("って下さい。")};
        QCOMPARE(memoLinesToWrite(nullptr, given), givenLines);
        QCOMPARE(memoLinesToWrite(nullptr, QString()), QStringList());

        QPlainTextEdit memo;
        memo.setFont(fontOfHeight(QStringLiteral("Tahoma"), 20));
        memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo.resize(80, 200); // narrower than either line
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.setPlainText(given);
        QCOMPARE(memoLinesToWrite(&memo, given), givenLines);
        memo.appendPlainText(QStringLiteral("x"));
        const QStringList shown = memoLinesToWrite(&memo, given);
        QCOMPARE(shown, memoDisplayedLines(&memo));
        QVERIFY(shown.size() > 3);
        QCOMPARE(shown.join(QString()), givenLines.join(QString()) + "x");
    }
};

QTEST_MAIN(MemoLinesTest)
#include "tst_memo_lines.moc"
