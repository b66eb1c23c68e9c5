#include "settings_file.h"

#include "error.h"
#include "integer_syntax.h"

namespace padwright {

namespace {

// A line of the file, with the list's own error when it is not there.
const QString &lineAt(const QStringList &lines, qint64 index) {
    if (index < 0 || index >= lines.size())
        throw listIndexError(static_cast<int>(index));
    return lines[index];
}

} // namespace

void readSettingsLines(const QStringList &lines, SettingsData &data) {
    data.dataFolder = lineAt(lines, 1);
    data.folderRead = true;

    const qint64 n = parseInteger(lineAt(lines, 2));
    data.customColors.clear();
    data.colorsStarted = true;
    for (qint64 i = 3; i <= n + 2; ++i)
        data.customColors.append(lineAt(lines, i));

    const qint64 m = parseInteger(lineAt(lines, n + 3));
    data.memo.clear();
    data.memoStarted = true;
    for (qint64 i = n + 4; i <= n + m + 3; ++i)
        data.memo.append(lineAt(lines, i));

    const qint64 k = parseInteger(lineAt(lines, n + m + 4));
    data.charTable.clear();
    for (qint64 i = n + m + 5; i <= n + m + k + 4; ++i)
        data.charTable.append(lineAt(lines, i));
    data.complete = true;
}

namespace {

// What would cut a line of the file in two, or end the file's text.
bool breaksLine(const QString &text) {
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0'));
}

} // namespace

QStringList composeSettingsLines(const QString &dataFolder, const QStringList &customColors,
                                 const QStringList &memo, const QStringList &charTable) {
    // Nothing is written that would not read back as written.
    if (breaksLine(dataFolder))
        throw dataFolderLineBreakError();
    for (const QStringList *part : {&customColors, &memo, &charTable})
        for (const QString &line : *part)
            if (breaksLine(line))
                throw Error(QStringLiteral("改行を含む行は設定ファイルに書けません"));
    QStringList s;
    s.append(QStringLiteral("Ver1"));
    s.append(dataFolder);
    s.append(integerText(static_cast<int>(customColors.size())));
    s.append(customColors);
    s.append(integerText(static_cast<int>(memo.size())));
    s.append(memo);
    s.append(integerText(static_cast<int>(charTable.size())));
    s.append(charTable);
    return s;
}

} // namespace padwright
