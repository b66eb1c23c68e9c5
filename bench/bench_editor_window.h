#pragma once

// The editor's main window and character picker over folders of their own, as the program
// starts them, for the benchmarks that time the real window.
#include "char_picker_window.h"
#include "layout_documents.h"
#include "main_window.h"
#include "shell_paths.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

struct BenchEditorWindow {
    QTemporaryDir dir;
    const padwright::ShellPaths paths{dir.filePath("Pad_wrightPC.dat"), dir.filePath("Orbisant/"),
                                      dir.filePath("Orbisant/keyStr.txt"), dir.filePath("state/")};
    std::unique_ptr<padwright::LayoutDocuments> layouts =
        std::make_unique<padwright::LayoutDocuments>();
    std::unique_ptr<padwright::MainWindow> window =
        std::make_unique<padwright::MainWindow>(*layouts, paths);
    std::unique_ptr<padwright::CharPickerWindow> picker =
        std::make_unique<padwright::CharPickerWindow>(*layouts, window.get());

    // Shown at `size` (the window's own when empty), its first paint out.
    explicit BenchEditorWindow(QSize size = QSize()) {
        window->setCharPicker(picker.get());
        if (size.isValid())
            window->resize(size);
        window->show();
        QApplication::processEvents();
    }
    ~BenchEditorWindow() {
        layouts->shownDocument().setClean();
        window->writeSettingsAtExit(); // as the program's end does, before the window goes
        picker.reset();
        window.reset();
    }
};
