#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// Fixtures live in tests/data; the path comes from the build, not the working directory.
inline QString fixturePath(const QString &name) {
    return QStringLiteral(PW_TEST_DATA_DIR "/") + name;
}

inline QByteArray fixtureBytes(const QString &name) {
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// A UTF-8 fixture with LF line breaks, one list entry a line.
inline QStringList fixtureUtf8Lines(const QString &name) {
    QString text = QString::fromUtf8(fixtureBytes(name));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

inline QByteArray fixtureBytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
