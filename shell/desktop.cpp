#include "desktop.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace padwright {

namespace {

// The face the program's windows were drawn for and name.
const char *const kAskedFace = "Tahoma";

void loadQtTranslations() {
    auto *translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

void useOneFace() {
    const QString face = japaneseFace();
    if (!QFontDatabase::hasFamily(face))
        return; // the desktop's own fallback is all there is
    QFont::insertSubstitution(QString::fromLatin1(kAskedFace), face);
    // Windows that name no face (Qt's dialogs, message boxes) take the application's.
    QFont font = QApplication::font();
    font.setFamilies({face});
    QApplication::setFont(font);
}

void keepQtSettingsOut() {
    // Qt's file and colour dialogs keep their state in a "QtProject" settings file of the
    // user's. A folder that cannot exist makes every such file unreadable and unwritable, so
    // they start from their defaults and leave nothing behind.
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

} // namespace

QString japaneseFace() {
    return QStringLiteral("Noto Sans CJK JP");
}

void setUpDesktop() {
    static bool done = false;
    if (done)
        return;
    done = true;
    loadQtTranslations();
    useOneFace();
    keepQtSettingsOut();
}

} // namespace padwright
