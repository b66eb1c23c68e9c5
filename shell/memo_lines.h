#pragma once

#include <QStringList>

class QPlainTextEdit;

namespace padwright {

// The memo's lines as the user sees them: with word wrap every displayed line is a line; an
// empty last line does not count. A memo that has never been laid out gives its paragraphs.
QStringList memoDisplayedLines(const QPlainTextEdit *memo);

} // namespace padwright
