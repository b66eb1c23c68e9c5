#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace padwright {

class VirtualStore;

constexpr int kKeyCount = 12;

// Labels of the key panel, entry i at column i % 3, row i / 3.
extern const std::array<QString, kKeyCount> keyNames;

// Key index of a key panel cell.
constexpr int keyIndex(int col, int row) {
    return col + row * 3;
}

// The key file of a key: the data folder followed by keyStr1.txt ... keyStr9.txt, keyStr0.txt,
// keyNum.txt or keyStr.txt, by plain concatenation.
QString keyFileName(const QString &dataFolder, int index);

// A folder's path as a data folder: with the separator keyFileName expects at its end.
QString asDataFolder(const QString &folder);

// Whether a key's file is there; a folder by that name is no key file.
bool keyFilePresent(const QString &dataFolder, int index);

// Whatever stands in a folder under the key files' names, in the key panel's order: files, and
// also folders and links, which reading then refuses.
QStringList presentKeyFiles(const QString &folder);

// Whether each key's file is there, in the key panel's order.
using KeyFileMarks = std::array<bool, kKeyCount>;

// The twelve marks for the data folder: the files the host reads there (Windows' redirected
// copies where the store holds them).
KeyFileMarks keyFileMarks(const QString &dataFolder, const VirtualStore &store);

} // namespace padwright
