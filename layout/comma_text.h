#pragma once

#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

namespace padwright {

// Joins fields into one line of comma text: fields holding a double quote, a comma or any
// character from U+0001 to U+0020 are quoted; one empty field alone is written as "".
QString joinCommaText(const QStringList &fields);

// Splits one line of comma text into fields. Spaces and control characters separate fields
// like commas do; a trailing comma adds an empty field; a NUL ends the line.
QStringList splitCommaText(QStringView line);

// The fields of one line without copying them: views into the line, except quoted fields with
// doubled quotes, which are kept here. Reused from line to line by the layout reader.
class CommaFields {
public:
    // Splits at most maxFields fields off the front of the line: the rest is never looked at.
    void split(QStringView line, qsizetype maxFields = std::numeric_limits<qsizetype>::max());

    qsizetype size() const { return static_cast<qsizetype>(fields_.size()); }
    QStringView operator[](qsizetype i) const { return fields_[static_cast<size_t>(i)]; }

private:
    std::vector<QStringView> fields_;
    std::vector<QString> unquoted_;
};

} // namespace padwright
