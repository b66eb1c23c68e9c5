#pragma once

#include <QValidator>

class QLineEdit;

namespace padwright {

// Keeps a text box to one line whatever reaches it (typing, a paste, a drop, an input method,
// setText): line breaks and tabs become spaces as they arrive.
class SingleLineValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;
};

// Installs a SingleLineValidator on the box, owned by it.
void keepSingleLine(QLineEdit *box);

} // namespace padwright
