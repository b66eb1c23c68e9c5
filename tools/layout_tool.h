#pragma once

#include <QStringList>
#include <QTextStream>

namespace padwright {

// padwright-layout: "check FILE..." and "format IN OUT". Returns the exit code: 0 all files
// good, 1 a file could not be read or written, 2 a usage error.
int runLayoutTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace padwright
