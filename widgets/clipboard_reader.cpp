/*
 * Answers two questions about the clipboard: what a paste can take from it now, and whether it
 * holds anything a paste can take. Both choose between asking the X11 holder within a time limit
 * and looking at Qt's clipboard directly. A paste waits for its answer on the calling thread. The
 * watch puts its X11 question to a pool thread and has the answer delivered to its own thread,
 * where a running number tells whether it is still the latest.
 */
#include "clipboard_reader.h"

#include "cell_clipboard.h"
#include "spreadsheet_package.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

#ifdef PADWRIGHT_X11_CLIPBOARD
#include "x11_selection.h"
#endif

namespace padwright {

namespace {

// The forms a paste reads, by their X11 target names.
const QByteArray kCellsTarget = kCellsMimeType;
const QByteArray kHtmlTarget = "text/html";
const QByteArray kPackageTarget = kSpreadsheetPackageX11Target;
const QList<QByteArray> kTextTargets = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING",
                                        "text/plain"};

#ifdef PADWRIGHT_X11_CLIPBOARD
// Whether the holder is someone else on X11: then it is asked over our own connection.
bool asksX11() {
    return QGuiApplication::platformName() == u"xcb" &&
           !QGuiApplication::clipboard()->ownsClipboard();
}
#endif

// Copies the forms into an object the caller owns, since the one Qt returns belongs to the
// clipboard. Null when there is none.
std::unique_ptr<QMimeData> copyOfQtClipboard() {
    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    if (!held)
        return nullptr;
    auto copy = std::make_unique<QMimeData>();
    const QString own = QString::fromLatin1(kCellsMimeType);
    if (held->hasFormat(own))
        copy->setData(own, held->data(own));
    const QString package = QString::fromLatin1(kSpreadsheetPackageWindowsMime);
    if (held->hasFormat(package))
        copy->setData(package, held->data(package));
    if (held->hasHtml())
        copy->setHtml(held->html());
    if (held->hasText())
        copy->setText(held->text());
    return copy;
}

// A spreadsheet package alone does not count: cells, HTML or text must be there too.
bool pastable(const QMimeData *data) {
    return data && (data->hasText() || data->hasHtml() ||
                    data->hasFormat(QString::fromLatin1(kCellsMimeType)));
}

#ifdef PADWRIGHT_X11_CLIPBOARD
// HTML as X11 programs give it: UTF-8, or UTF-16 with its mark (browsers).
QString htmlOf(const QByteArray &bytes) {
    // These two byte pairs are the UTF-16 byte order marks, little and big endian; the decoder
    // takes the byte order from them.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QStringDecoder(QStringDecoder::Utf16)(bytes);
    return QString::fromUtf8(bytes);
}

ClipboardRead readX11(std::chrono::milliseconds wait) {
    // The end of the wait is fixed once here, so the requests below share one limit instead of
    // each getting its own.
    X11Selection selection(std::chrono::steady_clock::now() + wait);
    ClipboardRead read;
    const std::optional<QList<QByteArray>> targets = selection.targets();
    if (!targets) {
        // No connection is not a silent holder: it counts as answered, and Qt's clipboard is read
        // instead.
        read.answered = !selection.connected() ? true : selection.answered();
        if (!selection.connected())
            read.data = copyOfQtClipboard();
        return read;
    }
    auto data = std::make_unique<QMimeData>();
    if (targets->contains(kCellsTarget))
        if (const auto bytes = selection.data(kCellsTarget))
            data->setData(QString::fromLatin1(kCellsMimeType), *bytes);
    if (targets->contains(kPackageTarget))
        if (const auto bytes = selection.data(kPackageTarget))
            data->setData(QString::fromLatin1(kPackageTarget), *bytes);
    if (targets->contains(kHtmlTarget))
        if (const auto bytes = selection.data(kHtmlTarget))
            data->setHtml(htmlOf(*bytes));
    // In order of preference: the first target that is both offered and delivered gives the text,
    // and one that fails to deliver lets the next be tried. STRING is Latin-1 by X11 convention,
    // the others are read as UTF-8.
    for (const QByteArray &target : kTextTargets) {
        if (!targets->contains(target))
            continue;
        if (const auto bytes = selection.data(target)) {
            data->setText(target == "STRING" ? QString::fromLatin1(*bytes)
                                             : QString::fromUtf8(*bytes));
            break;
        }
    }
    // Taken after the data requests, so that it speaks for them as well as for the list of
    // targets.
    read.answered = selection.answered();
    if (pastable(data.get()))
        read.data = std::move(data);
    return read;
}

// Looks only at the names of the targets and fetches no data. Without a list the result is
// Unknown, not Nothing, which leaves paste commands enabled.
ClipboardWatch::Holds holdsOnX11(std::chrono::milliseconds wait) {
    X11Selection selection(std::chrono::steady_clock::now() + wait);
    const std::optional<QList<QByteArray>> targets = selection.targets();
    if (!targets)
        return ClipboardWatch::Holds::Unknown;
    if (targets->contains(kCellsTarget) || targets->contains(kHtmlTarget))
        return ClipboardWatch::Holds::Pastable;
    for (const QByteArray &target : kTextTargets)
        if (targets->contains(target))
            return ClipboardWatch::Holds::Pastable;
    return ClipboardWatch::Holds::Nothing;
}
#endif

// How long the background question waits.
constexpr std::chrono::milliseconds kWatchWait{2000};

} // namespace

const QString kClipboardNoAnswer =
    QStringLiteral("クリップボードを持つプログラムが応答しないため、貼り付けられませんでした");

ClipboardRead readClipboard(std::chrono::milliseconds wait) {
#ifdef PADWRIGHT_X11_CLIPBOARD
    if (asksX11())
        return readX11(wait);
#else
    (void)wait;
#endif
    ClipboardRead read;
    read.data = copyOfQtClipboard();
    if (!pastable(read.data.get()))
        read.data.reset();
    return read;
}

ClipboardWatch::ClipboardWatch(QObject *parent) : QObject(parent) {
    // One thread, so questions run one after another and a waiting one can still be dropped.
    questions_.setMaxThreadCount(1);
}

ClipboardWatch::~ClipboardWatch() {
    // The running question uses this object to post its answer, so the object must outlive it.
    questions_.waitForDone();
}

void ClipboardWatch::ask() {
    const int question = ++asked_;
#ifdef PADWRIGHT_X11_CLIPBOARD
    if (asksX11()) {
        // Only the last question counts; the ones before it that are still waiting need not run.
        questions_.clear();
        questions_.start([this, question] {
            const Holds holds = holdsOnX11(kWatchWait);
            // Queued to this object's thread, so that asked_ and holds_ are touched there alone
            // and need no lock.
            QMetaObject::invokeMethod(
                this, [this, question, holds] { take(question, holds); }, Qt::QueuedConnection);
        });
        return;
    }
#endif
    // Here the answer comes before ask() returns, so a listener must be connected before asking.
    take(question, pastable(QGuiApplication::clipboard()->mimeData()) ? Holds::Pastable
                                                                       : Holds::Nothing);
}

void ClipboardWatch::take(int question, Holds holds) {
    // If question 2 is asked while 1 is still running, the answer to 1 arrives with asked_ at 2
    // and is dropped.
    if (question != asked_)
        return; // an answer about a clipboard that has changed since
    holds_ = holds;
    emit learnt(holds);
}

} // namespace padwright
