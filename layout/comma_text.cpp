#include "comma_text.h"

namespace padwright {

namespace {

bool isBlank(QChar ch) {
    return ch.unicode() >= 1 && ch.unicode() <= 0x20;
}

bool needsQuotes(QStringView field) {
    for (const QChar ch : field)
        if (ch == u'"' || ch == u',' || isBlank(ch))
            return true;
    return false;
}

} // namespace

QString joinCommaText(const QStringList &fields) {
    if (fields.size() == 1 && fields.front().isEmpty())
        return QStringLiteral("\"\"");
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        const QString &field = fields[i];
        if (needsQuotes(field)) {
            line += u'"';
            for (const QChar ch : field) {
                if (ch == u'"')
                    line += u'"';
                line += ch;
            }
            line += u'"';
        } else {
            line += field;
        }
    }
    return line;
}

void CommaFields::split(QStringView line, qsizetype maxFields) {
    fields_.clear(); // keeps its room: the reader splits tens of thousands of lines with it
    unquoted_.clear();

    // at() reads a NUL past the end, and a NUL ends the line wherever it stands.
    const QChar *const text = line.data();
    const qsizetype size = line.size();
    const auto at = [&](qsizetype i) { return i < size ? text[i].unicode() : char16_t(0); };
    const auto blank = [](char16_t ch) { return ch >= 1 && ch <= 0x20; };

    qsizetype i = 0;
    while (blank(at(i)))
        ++i;

    while (at(i) != 0 && qsizetype(fields_.size()) < maxFields) {
        if (at(i) == u'"') {
            ++i;
            const qsizetype start = i;
            QString doubled; // built only when the field holds a doubled quote
            bool hasDoubled = false;
            qsizetype segment = start;
            for (char16_t ch = at(i); ch != 0; ch = at(i)) {
                if (ch == u'"') {
                    if (at(i + 1) != u'"')
                        break;
                    doubled += line.sliced(segment, i + 1 - segment);
                    hasDoubled = true;
                    i += 2;
                    segment = i;
                } else {
                    ++i;
                }
            }
            // An unclosed quote takes the rest of the line.
            const qsizetype end = i;
            if (at(i) == u'"')
                ++i;
            if (hasDoubled) {
                doubled += line.sliced(segment, end - segment);
                unquoted_.push_back(std::move(doubled));
                fields_.push_back(QStringView(unquoted_.back()));
            } else {
                fields_.push_back(line.sliced(start, end - start));
            }
        } else {
            // The hot loop of reading a key file: a plain field runs to a blank or a comma.
            const qsizetype start = i;
            const char16_t *p = reinterpret_cast<const char16_t *>(text) + i;
            const char16_t *const end = reinterpret_cast<const char16_t *>(text) + size;
            while (p != end && *p > 0x20 && *p != u',')
                ++p;
            i = p - reinterpret_cast<const char16_t *>(text);
            fields_.push_back(QStringView(text + start, i - start));
        }

        while (blank(at(i)))
            ++i;
        if (at(i) == u',') {
            ++i;
            if (at(i) == 0 && qsizetype(fields_.size()) < maxFields)
                fields_.push_back(QStringView()); // a comma at the very end adds an empty field
            while (blank(at(i)))
                ++i;
        }
    }
}

QStringList splitCommaText(QStringView line) {
    CommaFields fields;
    fields.split(line);
    QStringList list;
    list.reserve(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        list.append(fields[i].toString());
    return list;
}

} // namespace padwright
