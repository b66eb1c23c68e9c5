#pragma once

#include <QString>
#include <QStringList>

namespace padwright {

// What the settings file carries, and how far reading it came: a file cut short or with a bad
// count keeps what was read before the bad line.
struct SettingsData {
    QString dataFolder;
    QStringList customColors;
    QStringList memo;
    QString charTable; // layout text, a line feed after every line
    bool folderRead = false;
    bool colorsStarted = false; // the colour count was read: the list was emptied
    bool memoStarted = false;   // the memo count was read: the memo was emptied
    bool complete = false;

    friend bool operator==(const SettingsData &, const SettingsData &) = default;
};

// Reads the settings file's text, cut into lines as splitTextLines cuts it: "Ver1" (not
// examined), the data folder, n and n colour lines, m and m memo lines, k and k lines of the
// character table. Throws the list-index or integer message at the first missing line or bad
// count, with `data` holding what came before. Never holds more than the text and what it keeps.
void readSettingsText(QStringView text, SettingsData &data);

// The lines of the settings file for the data. A line break or NUL in any of them fails
// (dataFolderLineBreakError for the data folder): the file would not read back.
QStringList composeSettingsLines(const QString &dataFolder, const QStringList &customColors,
                                 const QStringList &memo, const QStringList &charTable);

// What would cut a line of the settings file in two, or end its text: no data folder holds it.
bool breaksLine(const QString &text);

} // namespace padwright
