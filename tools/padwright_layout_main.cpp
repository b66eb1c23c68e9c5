#include "layout_tool.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#ifdef Q_OS_WIN
#include "console_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// The tool's output is its own lines only: Qt's warnings (a missing XDG_RUNTIME_DIR under cron or
// a root shell, font notes) would land in scripts that read them. Fatal messages still stop it.
void dropQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "padwright-layout: %s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}

// The arguments as typed: on Windows the narrow ones went through the ANSI code page, which
// cannot hold every file name, so they are taken from the wide command line.
QStringList commandArguments(int argc, char **argv) {
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
#endif
    return arguments;
}

} // namespace

int main(int argc, char **argv) {
    qInstallMessageHandler(dropQtMessages);
    // The system's reasons in messages (a file that does not open) in the user's language.
    std::setlocale(LC_CTYPE, "");
#ifdef Q_OS_WIN
    // Lines as the Linux tool writes them (line feeds, no CR added); what encodes them is
    // ConsoleOutput. The console's code page is left as it is.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#else
    std::setlocale(LC_MESSAGES, "");
#endif
    const QStringList arguments = commandArguments(argc, argv);

    // Painting needs fonts, which need a GUI application, but never a display.
    std::unique_ptr<QGuiApplication> app;
    if (padwright::layoutToolNeedsGui(arguments)) {
#ifndef Q_OS_WIN // Windows' own platform needs no display
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    }

#ifdef Q_OS_WIN
    padwright::ConsoleOutput outDevice(stdout);
    padwright::ConsoleOutput errDevice(stderr);
    QTextStream out(&outDevice);
    QTextStream err(&errDevice);
#else
    QTextStream out(stdout);
    QTextStream err(stderr);
#endif
    int status = 1;
    try {
        status = padwright::runLayoutTool(arguments, out, err);
    } catch (const std::bad_alloc &) {
        out.flush();
        err << "padwright-layout: メモリが足りません\n";
        status = 1;
    }
    out.flush();
    err.flush();
    // Lines that never arrived are a failure too (a full disk, a closed pipe).
#ifdef Q_OS_WIN
    const bool outFailed = outDevice.failed();
#else
    const bool outFailed = false;
#endif
    if (outFailed || out.status() != QTextStream::Ok || std::fflush(stdout) != 0 ||
        std::ferror(stdout)) {
        err << "padwright-layout: 標準出力に書き込めません\n";
        err.flush();
        return 1;
    }
    return status;
}
