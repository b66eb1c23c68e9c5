#pragma once

// One run of the editor over folders of its own, created, shown and destroyed in the program's
// order (the picker first, which writes the settings file).
#include "char_picker_window.h"
#include "desktop.h"
#include "error_box.h"
#include "layout_documents.h"
#include "main_window.h"

#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <functional>

#include <memory>

using namespace padwright;

class Editor {
public:
    explicit Editor(const QString &root)
        : paths_{root + "/Pad_wrightPC.dat", root + "/Orbisant/", root + "/Orbisant/keyStr.txt",
                 root + "/state/padwright/"} {}
    explicit Editor(ShellPaths paths) : paths_(std::move(paths)) {}
    ~Editor() { stop(); }

    const ShellPaths &paths() const { return paths_; }

    void start() {
        setApplicationTitle(QStringLiteral("Pad_wrightPC"));
        setUpDesktop(); // as the program does
        layouts = std::make_unique<LayoutDocuments>();
        mainWindow = std::make_unique<MainWindow>(*layouts, paths_);
        charPicker = std::make_unique<CharPickerWindow>(*layouts, mainWindow.get());
        mainWindow->setCharPicker(charPicker.get());
        charPicker->setDestroyHandler([main = mainWindow.get()] { main->writeSettingsAtExit(); });
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
    }

    void stop() {
        if (!mainWindow)
            return;
        layouts->shownDocument().setClean(); // tests that change the layout are not asked about it
        mainWindow->close();
        charPicker.reset();
        mainWindow.reset();
    }

    // Changes the layout the grid shows as one step, as the editor's own actions do.
    bool change(const std::function<void(Layout &)> &what) {
        return layouts->shownDocument().edit(QStringLiteral("test"), what);
    }

    // One of the window's parts that are no widgets (its panels, its keeper of recovery files),
    // by its class; none before the window makes it.
    template <typename T> T *part() const { return mainWindow->findChild<T *>(); }

    // The main window's title as the desktop shows it (the star in place of its mark).
    QString shownTitle() const { return mainWindow->windowHandle()->title(); }

    template <typename T> T *find(const char *name) const {
        T *found = mainWindow->findChild<T *>(QString::fromUtf8(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    // Brings every page of the tool panel to the front once, as a user looking around would,
    // and the one in front before back.
    void visitPages() const {
        auto *pages = mainWindow->findChild<QTabWidget *>(QStringLiteral("toolPages"));
        const int current = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i)
            pages->setCurrentIndex(i);
        pages->setCurrentIndex(current);
    }

    std::unique_ptr<LayoutDocuments> layouts;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<CharPickerWindow> charPicker;

private:
    ShellPaths paths_;
};
