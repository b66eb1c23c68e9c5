#pragma once

#include "file_system.h"

#include <QByteArray>
#include <QString>

namespace padwright {

// The keeping file of a write in place (see FileWriteOptions), the same on every platform.

// The old bytes and their file kept in the keeping file, whole and synced, before any of them
// is overwritten; false when they could not be kept (then nothing may be overwritten).
bool keepForInPlaceWrite(const FileWriteOptions &options, const QString &file,
                         const QByteArray &old);
// The write has ended, its file whole again: the kept copy goes.
void forgetInPlaceKeeping(const FileWriteOptions &options);

} // namespace padwright
