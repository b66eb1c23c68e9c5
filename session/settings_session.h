#pragma once

#include "layout_documents.h"
#include "settings_store.h"
#include "shell_paths.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace padwright {

class KeyFilePanel;

// The settings file from start to end, applied to the program's parts: the data folder to the
// key files, the colour dialog's custom colours, the memo, the character table.
class SettingsSession : public QObject {
    Q_OBJECT

public:
    SettingsSession(const ShellPaths &paths, LayoutDocuments &layouts, KeyFilePanel &keyFiles,
                    QObject *parent);

    // Reads the settings file, or its backup when only that is there (after telling so in a box
    // over window), or takes the defaults. What was read before a bad line is applied. Then the
    // main layout is read from the start-up key file, or is the built-in one.
    void restore(QWidget *window);
    // Writes the settings file with the memo's lines. Another editor may have written the file
    // since this one read it: what this one did not change (data folder, custom colours, memo,
    // character table, each on its own) is taken from the file as it is now, so that neither
    // editor's changes are lost.
    void write(const QStringList &memoLines);
    // At closing: writes the settings file through write. When that fails, the error is shown
    // and the window is to stay open (false) unless the user chooses to close without it.
    bool settleAtClose(QWidget *window, const std::function<void()> &write);
    // Writes the settings file through write, and that is the end of it whether or not it
    // could be written (the program is ending without a window to ask in).
    void settleWithoutAsking(const std::function<void()> &write);
    // Closing wrote the file, or the user chose to close without it.
    bool settled() const { return settled_; }
    // Where a write in place of the settings file keeps its old bytes first.
    void setInPlaceKeepingFile(const QString &path) { store_.setInPlaceKeepingFile(path); }

    // The colour dialog's custom colours, as stored (the cell panel edits them in place).
    QStringList customColors;
    // The memo's text as read (the first start's own until then).
    const QString &memoText() const { return memoText_; }

signals:
    void dataFolderRead();
    void memoRead(const QString &text);

private:
    void apply(const SettingsData &data);
    QStringList charTableLines();

    // The fields as this editor started from them, to tell its own changes.
    struct Fields {
        QString dataFolder;
        QStringList customColors;
        QString memo; // the text, line breaks and wrapping aside
        // Kept as a copy: its text is made only when the file is written, not before the first
        // picture.
        std::unique_ptr<Layout> charTable;
    };
    Fields started_;

    ShellPaths paths_;
    LayoutDocuments &layouts_;
    KeyFilePanel &keyFiles_;
    SettingsStore store_;
    bool settled_ = false;
    QString refusedFolder_; // why the settings file's data folder was not taken
    QString memoText_ = QStringLiteral("メモに使えます、好きに使\nって下さい。");
};

} // namespace padwright
