#pragma once

#include "cell_text.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace padwright {

// Unwritten work as a recovery file read it back.
struct RecoveredWork {
    QString keyFile;       // the key file the layout belonged to (empty: none yet)
    QString dataFolder;    // the data folder then
    QDateTime time;        // when it was kept
    QString layoutText;    // the main layout, as the writer writes it (empty: it was written)
    QString charTableText; // the character table, likewise (empty: as the settings file has it)
    // The texts of cells that the writer could not write as they are (a lone surrogate, a line
    // break), exactly: the texts above hold them as they can be written.
    std::vector<CellTextAt> layoutCells;
    std::vector<CellTextAt> charTableCells;
};

// The recovery file's text, and back (nothing when it does not read as one).
QByteArray recoveryFileText(const RecoveredWork &work);
std::optional<RecoveredWork> readRecoveryFile(const QByteArray &bytes);

} // namespace padwright
