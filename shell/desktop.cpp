#include "desktop.h"

#include "fonts.h"
#include "grid_accessible.h"
#include "status_bar.h"

#include <QAccessible>
#include <QApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#ifdef Q_OS_WIN
#include <QVariantMap>

#include <windows.h>
#endif

namespace padwright {

namespace {

#ifdef Q_OS_WIN
// On Windows the dialogs' "QtProject" settings are a registry key that no path moves, shared by
// every Qt program of the user: as it was when the program started, so it is put back at its
// end (a key the program made goes again).
const wchar_t kQtKey[] = L"Software\\QtProject";
const QString kQtKeyPath = QStringLiteral("HKEY_CURRENT_USER\\Software\\QtProject");

struct QtRegistryAtStart {
    bool existed = false;
    QVariantMap values;
};

QtRegistryAtStart &qtRegistryAtStart() {
    static QtRegistryAtStart start;
    return start;
}
#endif

void keepQtSettingsOut() {
    // Qt's file and colour dialogs keep their state in a "QtProject" settings file of the
    // user's. A folder that cannot exist makes every such file unreadable and unwritable, so
    // they start from their defaults and leave nothing behind.
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
#ifdef Q_OS_WIN
    HKEY key = nullptr;
    QtRegistryAtStart &start = qtRegistryAtStart();
    start.existed = RegOpenKeyExW(HKEY_CURRENT_USER, kQtKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (key)
        RegCloseKey(key);
    if (start.existed) {
        const QSettings settings(kQtKeyPath, QSettings::NativeFormat);
        for (const QString &name : settings.allKeys())
            start.values.insert(name, settings.value(name));
    }
#endif
}

} // namespace

void installQtTranslations() {
    static bool done = false;
    if (done)
        return;
    done = true;
    auto *translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

void putBackQtSettings() {
#ifdef Q_OS_WIN
    const QtRegistryAtStart &start = qtRegistryAtStart();
    if (!start.existed) {
        RegDeleteTreeW(HKEY_CURRENT_USER, kQtKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, kQtKey);
        return;
    }
    QSettings settings(kQtKeyPath, QSettings::NativeFormat);
    settings.clear();
    for (auto value = start.values.cbegin(); value != start.values.cend(); ++value)
        settings.setValue(value.key(), value.value());
    settings.sync();
#endif
}

void setUpScaling() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void setUpDesktop() {
    static bool done = false;
    if (done)
        return;
    done = true;
    installQtTranslations();
    useJapaneseFace();
    keepQtSettingsOut();
    // The grids read as tables by screen readers, the status bar as one.
    QAccessible::installFactory(gridAccessibleFactory);
    QAccessible::installFactory(statusBarAccessibleFactory);
}

} // namespace padwright
