#pragma once

#include <QStringList>
#include <QTextStream>

namespace padwright {

// padwright-layout: "check FILE...", "format IN OUT" and "render FILE OUT.png". Returns the
// exit code: 0 all files good, 1 a file could not be read or written, 2 a usage error. Rendering
// needs a QGuiApplication.
int runLayoutTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

// Whether the arguments ask for something that paints.
bool layoutToolNeedsGui(const QStringList &arguments);

} // namespace padwright
