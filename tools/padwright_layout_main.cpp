#include "layout_tool.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = padwright::runLayoutTool(arguments, out, err);
    out.flush();
    err.flush();
    return status;
}
