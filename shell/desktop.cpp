#include "desktop.h"

#include "fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace padwright {

namespace {

void keepQtSettingsOut() {
    // Qt's file and colour dialogs keep their state in a "QtProject" settings file of the
    // user's. A folder that cannot exist makes every such file unreadable and unwritable, so
    // they start from their defaults and leave nothing behind.
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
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
}

} // namespace padwright
