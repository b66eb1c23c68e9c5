#pragma once

#include <QStringList>

class QPlainTextEdit;

namespace padwright {

// The memo's lines as the user sees them: with word wrap every displayed line is a line; an
// empty last line does not count. A memo that has never been laid out gives its paragraphs.
QStringList memoDisplayedLines(const QPlainTextEdit *memo);

// The memo's lines as its text holds them, paragraph by paragraph; an empty last line does not
// count, as above.
QStringList memoTextLines(const QString &text);

// The lines closing writes: an untouched memo keeps the lines it was given, since its width
// decided nothing; an edited one is written as it shows. No memo (its page never made): the
// text's lines.
QStringList memoLinesToWrite(const QPlainTextEdit *memo, const QString &textGiven);

} // namespace padwright
