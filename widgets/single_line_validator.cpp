/*
 * Never rejects input: text that is not a single line is rewritten in place and then accepted.
 */
#include "single_line_validator.h"

#include "cell_text.h"

#include <QLineEdit>

namespace padwright {

QValidator::State SingleLineValidator::validate(QString &input, int &position) const {
    if (!isSingleLineText(input)) {
        // The position is mapped first, while input still holds the text it refers to.
        position = static_cast<int>(singleLinePosition(input, position));
        input = toSingleLineText(std::move(input));
    }
    return Acceptable;
}

void SingleLineValidator::fixup(QString &input) const {
    input = toSingleLineText(std::move(input));
}

void keepSingleLine(QLineEdit *box) {
    box->setValidator(new SingleLineValidator(box));
}

} // namespace padwright
