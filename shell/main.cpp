#include "char_picker_window.h"
#include "desktop.h"
#include "ending_signals.h"
#include "error_box.h"
#include "first_picture.h"
#include "layout_documents.h"
#include "main_window.h"
#include "shell_paths.h"
#include "system_colors.h"

#include <QApplication>
#include <QSessionManager>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

const char *const kUsage =
    "Usage: padwright [--help | --version] [KEY_FILE]\n"
    "\n"
    "Pad_wright, an editor for soft-key layout files (keyStr1.txt ... keyStr9.txt, keyStr0.txt,\n"
    "keyNum.txt, keyStr.txt). Opens the editor window; the key files are read from and written\n"
    "to the data folder chosen on its 設定 page. padwright-layout checks, formats and renders\n"
    "key files without a window.\n"
    "\n"
    "  KEY_FILE    a key file to read into the table once the window is out, as 読み込み\n"
    "              reads one (Open with, Send to and a file dropped on the program do the same)\n"
    "  --help      print this text and exit\n"
    "  --version   print the name and version and exit\n";

// --help and --version answer without a display; anything else is the window's (and Qt's).
bool answeredWithoutWindow(int argc, char **argv, int &status) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("padwright " PADWRIGHT_VERSION "\n", stdout);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
        } else {
            continue;
        }
        status = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        return true;
    }
    return false;
}

// Whatever still runs once the windows have gone (a worker stuck in a system call, a destructor
// waiting for it) cannot keep the program alive: by then the settings and the user's work are
// written, and the program ends within the limit all the same.
void endWithin(std::chrono::seconds limit, int status) {
    std::thread([limit, status] {
        std::this_thread::sleep_for(limit);
        std::fputs("padwright: something still ran at the end; ended all the same\n", stderr);
#ifdef Q_OS_WIN
        TerminateProcess(GetCurrentProcess(), UINT(status));
#else
        _exit(status);
#endif
    }).detach();
}

} // namespace

int main(int argc, char **argv) {
    using namespace padwright;
    if (int status = 0; answeredWithoutWindow(argc, argv, status))
        return status;
#ifdef Q_OS_WIN
    // Held for the program's lifetime: the installer and the uninstaller wait while it runs.
    CreateMutexW(nullptr, FALSE, L"Pad_wright-running");
#endif
    setUpScaling();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("padwright"));
    setApplicationTitle(QStringLiteral("Pad_wrightPC"));
    installPaletteSystemColors();
    installQtTranslations();
    setUpDesktop();
    const auto layouts = std::make_unique<LayoutDocuments>();
    auto mainWindow = std::make_unique<MainWindow>(*layouts, platformShellPaths());
    auto charPicker = std::make_unique<CharPickerWindow>(*layouts, mainWindow.get());
    mainWindow->setCharPicker(charPicker.get());
    // The picker writes the settings file when it is destroyed, while the main window exists.
    charPicker->setDestroyHandler([main = mainWindow.get()] { main->writeSettingsAtExit(); });

    // Ended by a signal, a logout or the display going away: nothing of the session is lost.
    const auto keep = [main = mainWindow.get()] { main->keepAllForNextStart(); };
    auto ending = std::make_unique<EndingSignals>(keep);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainWindow.get(),
                     [keep](QSessionManager &) { keep(); });

    // A key file named on the command line (Qt's own options are gone from the arguments).
    for (const QString &argument : QCoreApplication::arguments().mid(1))
        if (!argument.startsWith(u'-')) {
            mainWindow->openAtStart(argument);
            break;
        }

    // Closing the main window ends the program, whatever other window still shows (a window
    // left behind must not keep it running with nothing to close).
    QObject::connect(mainWindow.get(), &MainWindow::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    mainWindow->show();
    afterFirstPicture(*mainWindow, [&ending] { ending->armAgain(); });
    const int status = QApplication::exec();
    endWithin(std::chrono::seconds(10), status);
    const int signal = ending->received();
    ending.reset(); // from here on the program ends as any program does

    // Destroyed in reverse order of creation.
    charPicker.reset();
    mainWindow.reset();
    putBackQtSettings();
    EndingSignals::endBy(signal);
#ifdef Q_OS_WIN
    // Nothing of the program's is left to do: the libraries' own teardown is skipped, in which
    // a graphics driver that a system dialog loaded can hang for ever (under Wine, Mesa's
    // threads at ExitProcess).
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(status));
#endif
    return status;
}
