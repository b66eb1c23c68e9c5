#pragma once

// The editor's report of what it shows (PADWRIGHT_WIDGET_REPORT): a line a named widget.
#include <QFile>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <optional>

struct ShownWidget {
    QString window;
    QString name;
    QString pages; // tab pages holding it, outermost first, '/'-joined
    bool front = false;
    bool visible = false;
    bool hiddenByProgram = false;
    QRect rect; // in its window
    bool inside = false;
    bool scrolled = false;
    QString text; // of a label, button or text box
};

inline QList<ShownWidget> readWidgetReport(const QString &path) {
    QFile file(path);
    QList<ShownWidget> widgets;
    if (!file.open(QIODevice::ReadOnly))
        return widgets;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() != 10)
            continue;
        const QStringList r = f[6].split(u',');
        QString text;
        for (qsizetype i = 0; i < f[9].size(); ++i) {
            if (f[9][i] == u'\\' && i + 1 < f[9].size()) {
                const QChar escaped = f[9][++i];
                text += escaped == u't' ? u'\t' : escaped == u'n' ? u'\n' : escaped;
            } else {
                text += f[9][i];
            }
        }
        widgets.append({f[0], f[1], f[2], f[3] == u"1", f[4] == u"1", f[5] == u"1",
                        QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()), f[7] == u"1",
                        f[8] == u"1", text});
    }
    return widgets;
}

// The report once it satisfies the condition (10 s at most); nullopt if it never did.
inline std::optional<QList<ShownWidget>>
waitForWidgetReport(const QString &path,
                    const std::function<bool(const QList<ShownWidget> &)> &condition) {
    for (int i = 0; i < 100; ++i) {
        const QList<ShownWidget> widgets = readWidgetReport(path);
        if (!widgets.isEmpty() && condition(widgets))
            return widgets;
        QTest::qWait(100);
    }
    return std::nullopt;
}

inline const ShownWidget *findShown(const QList<ShownWidget> &widgets, const QString &name) {
    for (const ShownWidget &widget : widgets)
        if (widget.name == name)
            return &widget;
    return nullptr;
}
