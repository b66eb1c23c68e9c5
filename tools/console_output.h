#pragma once

#include <QIODevice>
#include <QStringDecoder>

#include <cstdio>

namespace padwright {

// The tool's standard output or error on Windows, written as its UTF-8 text says: to a console
// as the console's own characters (WriteConsoleW: readable whatever its code page, which stays
// as it was), into a file or a pipe in the console's code page (the ANSI code page when there is
// no console; code page 932 on Japanese systems), which `type`, `more` and `findstr` read. A
// character that code page cannot hold becomes "?". Lines end as the text ends them (LF).
class ConsoleOutput : public QIODevice {
public:
    explicit ConsoleOutput(FILE *stream);
    bool isSequential() const override { return true; }
    // Whether everything written reached its place.
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    FILE *stream_;
    void *handle_;
    bool console_ = false;
    unsigned codePage_ = 0;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    bool failed_ = false;
};

} // namespace padwright
