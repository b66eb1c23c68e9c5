#include "comma_text.h"

namespace padwright {

namespace {

bool isBlank(QChar ch) { return ch.unicode() >= 1 && ch.unicode() <= 0x20; }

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

void CommaFields::split(QStringView line) {
    fields_.clear();
    unquoted_.clear();

    qsizetype n = line.indexOf(QChar(u'\0'));
    if (n < 0)
        n = line.size();
    qsizetype i = 0;
    while (i < n && isBlank(line[i]))
        ++i;

    while (i < n) {
        if (line[i] == u'"') {
            ++i;
            const qsizetype start = i;
            QString doubled; // built only when the field holds a doubled quote
            bool hasDoubled = false;
            qsizetype segment = start;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        doubled += line.sliced(segment, i + 1 - segment);
                        hasDoubled = true;
                        i += 2;
                        segment = i;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // An unclosed quote takes the rest of the line.
            const qsizetype end = i;
            if (i < n)
                ++i; // the closing quote
            if (hasDoubled) {
                doubled += line.sliced(segment, end - segment);
                unquoted_.push_back(std::move(doubled));
                fields_.append(QStringView(unquoted_.back()));
            } else {
                fields_.append(line.sliced(start, end - start));
            }
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != u',' && line[i].unicode() > 0x20)
                ++i;
            fields_.append(line.sliced(start, i - start));
        }

        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == u',') {
            if (i == n - 1)
                fields_.append(QStringView());
            ++i;
            while (i < n && isBlank(line[i]))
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
