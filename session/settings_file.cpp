#include "settings_file.h"

#include "error.h"
#include "integer_syntax.h"
#include "text_file.h"

namespace padwright {

namespace {

// The file's lines by number, found by walking the text: forward from the last line asked for,
// or from the start again when a count sends the reader back (a negative count), which happens
// at most once per count.
class LineSeeker {
public:
    explicit LineSeeker(QStringView text) : text_(text), reader_(text) {}

    // Line `index`, with the list's own error when it is not there.
    QStringView at(qint64 index) {
        if (index < 0)
            throw listIndexError(static_cast<int>(index));
        if (index < next_) {
            reader_ = TextLineReader(text_);
            next_ = 0;
        }
        while (next_ <= index) {
            if (!reader_.next(line_))
                throw listIndexError(static_cast<int>(index));
            ++next_;
        }
        return line_;
    }

private:
    QStringView text_;
    TextLineReader reader_;
    QStringView line_;
    qint64 next_ = 0; // the number of the line reader_ gives next
};

} // namespace

void readSettingsText(QStringView text, SettingsData &data) {
    LineSeeker lines(text);
    data.dataFolder = lines.at(1).toString();
    data.folderRead = true;

    const qint64 n = parseInteger(lines.at(2));
    data.customColors.clear();
    data.colorsStarted = true;
    for (qint64 i = 3; i <= n + 2; ++i)
        data.customColors.append(lines.at(i).toString());

    const qint64 m = parseInteger(lines.at(n + 3));
    data.memo.clear();
    data.memoStarted = true;
    for (qint64 i = n + 4; i <= n + m + 3; ++i)
        data.memo.append(lines.at(i).toString());

    const qint64 k = parseInteger(lines.at(n + m + 4));
    data.charTable.clear();
    for (qint64 i = n + m + 5; i <= n + m + k + 4; ++i) {
        data.charTable += lines.at(i);
        data.charTable += u'\n';
    }
    data.complete = true;
}

bool breaksLine(const QString &text) {
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0'));
}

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
