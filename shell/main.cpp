#include "char_picker_window.h"
#include "desktop.h"
#include "error_box.h"
#include "layouts.h"
#include "main_window.h"
#include "shell_paths.h"
#include "start_up_helper.h"
#include "system_colors.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv) {
    using namespace padwright;
    StartUpHelper helper; // first: it works while the rest starts
    // The window is laid out in pixels, as the files' sizes are.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    helper.applicationReady();
    QApplication::setApplicationName(QStringLiteral("padwright"));
    setApplicationTitle(QStringLiteral("Pad_wrightPC"));
    installPaletteSystemColors();
    installQtTranslations();
    helper.waitForFonts();
    setUpDesktop();
    // Made after the font database, by when the helper has readied the heap they take.
    const auto models = std::make_unique<LayoutModels>();
    auto mainWindow = std::make_unique<MainWindow>(*models, platformShellPaths());
    auto charPicker = std::make_unique<CharPickerWindow>(*models, mainWindow.get());
    mainWindow->setCharPicker(charPicker.get());
    // The picker writes the settings file when it is destroyed, while the main window exists.
    charPicker->setDestroyHandler([main = mainWindow.get()] { main->writeSettingsFile(); });

    mainWindow->show();
    const int status = QApplication::exec();

    // Destroyed in reverse order of creation.
    charPicker.reset();
    mainWindow.reset();
    return status;
}
