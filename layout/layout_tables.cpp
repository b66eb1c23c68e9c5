#include "layout_tables.h"

namespace padwright {

const std::array<QString, 6> &sectionNames() {
    static const std::array<QString, 6> names = {
        QStringLiteral("文字色"), QStringLiteral("背景色"), QStringLiteral("文字サイズ"),
        QStringLiteral("縦幅"),   QStringLiteral("横幅"),   QStringLiteral("強調"),
    };
    return names;
}

int sectionIndex(QStringView field) {
    const auto &names = sectionNames();
    // Every name begins with a kanji, which no ASCII character folds to: the entry lines,
    // tens of thousands of them, begin with digits and stop here.
    if (field.isEmpty() || field.front().unicode() < 0x80)
        return -1;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        // Case folding keeps the length, so other lengths never match.
        if (field.size() == names[static_cast<size_t>(i)].size() &&
            field.compare(names[static_cast<size_t>(i)], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QStringList &defaultLayoutLines() {
    // Lines 1 to 7 are a whole keypad; 8 to 41 its attribute part with the comments that every
    // written layout repeats. Lines 12 to 14 hold ideographic spaces; line 33 ends in a space.
    static const QStringList lines = {
        QStringLiteral("縦,5,800,20,"),
        QStringLiteral("横,4,800,20,"),
        QStringLiteral("7,8,9,×,"),
        QStringLiteral("4,5,6,BS,"),
        QStringLiteral("1,2,3,CE,"),
        QStringLiteral("0,.,-,ENT,"),
        QStringLiteral(",←,→,,"),
        QStringLiteral(";-----------------------"),
        QStringLiteral("; ; はコメントです。コメントは以降で使用できます。"),
        QStringLiteral("文字色"),
        QStringLiteral(";列番号,行番号,文字色"),
        QStringLiteral(";例　2 , 2 , &H333333"),
        QStringLiteral(";色は　&H　の後に　0から9迄の数字又はAからF迄の１６進数"),
        QStringLiteral(";&H000000　～　&HFFFFFF"),
        QStringLiteral(";"),
        QStringLiteral(";&h000000 Black"),
        QStringLiteral(";&h0000FF Red"),
        QStringLiteral(";&h00FF00 Green"),
        QStringLiteral(";&h00FFFF Yellow"),
        QStringLiteral(";&hFF0000 Blue"),
        QStringLiteral(";&hFF00FF Magenta"),
        QStringLiteral(";&hFFFF00 Cyan"),
        QStringLiteral(";&hFFFFFF White"),
        QStringLiteral(";"),
        QStringLiteral("背景色"),
        QStringLiteral(";列番号,行番号,背景色"),
        QStringLiteral("2,5,&HDDDDDD"),
        QStringLiteral("3,5,&HDDDDDD"),
        QStringLiteral(";"),
        QStringLiteral("文字サイズ"),
        QStringLiteral(";列番号,行番号,サイズ"),
        QStringLiteral("4,4,20,"),
        QStringLiteral("; "),
        QStringLiteral("縦幅"),
        QStringLiteral(";行番号,幅"),
        QStringLiteral(";"),
        QStringLiteral("横幅"),
        QStringLiteral(";列番号,幅"),
        QStringLiteral(";"),
        QStringLiteral("強調"),
        QStringLiteral(";列番号,行番号,強調"),
    };
    return lines;
}

QStringList defaultLayoutLines(int first, int last) {
    return defaultLayoutLines().mid(first - 1, last - first + 1);
}

} // namespace padwright
