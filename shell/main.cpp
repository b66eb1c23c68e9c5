#include "char_picker_window.h"
#include "error_box.h"
#include "layouts.h"
#include "main_window.h"
#include "shell_paths.h"
#include "system_colors.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv) {
    using namespace padwright;
    // The window is laid out in pixels, as the files' sizes are.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("padwright"));
    setApplicationTitle(QStringLiteral("Pad_wrightPC"));
    installPaletteSystemColors();

    const auto models = std::make_unique<LayoutModels>();
    auto form1 = std::make_unique<TForm1>(*models, platformShellPaths());
    auto form2 = std::make_unique<TForm2>(*models, form1.get());
    form1->setCharPicker(form2.get());
    // The picker writes the settings file when it is destroyed, while the main window exists.
    form2->setDestroyHandler([main = form1.get()] { main->writeSettingsFile(); });

    form1->show();
    const int status = QApplication::exec();

    // Destroyed in reverse order of creation.
    form2.reset();
    form1.reset();
    return status;
}
