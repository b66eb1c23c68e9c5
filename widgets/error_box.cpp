/*
 * Shows errors in a modal box under one shared title, and turns an exception in flight into such a
 * box.
 */
#include "error_box.h"

#include "error.h"
#include "question_box.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <new>

namespace padwright {

namespace {

// Built at first use, so it is ready even for a caller that runs during static initialization.
QString &titleStorage() {
    static QString title;
    return title;
}

} // namespace

QString applicationTitle() {
    return titleStorage();
}

void setApplicationTitle(const QString &title) {
    titleStorage() = title;
}

QString errorBoxText(const QString &message) {
    // A sentence of our own that already ends (in Japanese) gets no second stop.
    static const QString kEnded = QStringLiteral("。．！？");
    // "Error 3" becomes "Error 3."; "(x)" stays as it is, because ")" sorts before ".".
    if (!message.isEmpty() && message.back() > u'.' && !kEnded.contains(message.back()))
        return message + u'.';
    return message;
}

void showErrorBox(const QString &message, const QString &note) {
    QString text = errorBoxText(message);
    if (!note.isEmpty())
        text += u'\n' + note;
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    execBox(box);
}

void reportEscapedError() {
    try {
        // Rethrows the current exception to sort it by type, so this must run inside a catch
        // block. bad_alloc comes before std::exception, its base, which would otherwise take it.
        throw;
    } catch (const Error &error) {
        showErrorBox(error.message(), error.note());
    } catch (const std::bad_alloc &) {
        showErrorBox(QStringLiteral("メモリが不足しています"));
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace padwright
