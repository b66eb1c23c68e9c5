#pragma once

#include <QStringList>
#include <QTextStream>

namespace padwright {

// padwright-layout: "check", "lint", "format", "render" and "sheet" (see its --help). Returns the
// exit code: 0 all files good, 1 a file could not be read or written (or, for lint, has
// findings), 2 a usage error. Painting and measuring need a QGuiApplication.
int runLayoutTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

// Whether the arguments ask for something that paints.
bool layoutToolNeedsGui(const QStringList &arguments);

} // namespace padwright
