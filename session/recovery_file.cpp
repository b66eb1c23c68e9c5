// The recovery file: unwritten work in a form of this program's own, read back exactly.
#include "recovery_file.h"

#include "table_edit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QtEndian>

namespace padwright {

namespace {

// Only the JSON reader compares this value; the length-counted form is recognised by kFormatLine.
const QString kFormat = QStringLiteral("padwright-recovery");

// The line break is part of the match, so a version that merely starts with 2, such as 20, is not
// taken for this one. Changing this line makes files already on disk unreadable unless
// readRecoveryFile gets a branch for them.
const QByteArray kFormatLine = "padwright-recovery 2\n";

// Each field a line naming it and its length in UTF-16 units, then its units (little-endian)
// and a line break: every text comes back exactly, whatever it holds, at two bytes a unit.
void appendField(QByteArray &out, const QByteArray &name, const QString &text) {
    // For the name "time" and the text "ab" this gives "time 2", a line break, four bytes of text
    // and a line break. The reader splits the header at spaces, so a name must hold none except
    // those that set off a cell's numbers.
    out += name + ' ' + QByteArray::number(text.size()) + '\n';
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    // The pointer is taken after the resize, which may move the buffer; the offset from before it
    // stays valid.
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + at);
    out += '\n';
}

// A cell's header has four words, as in "layoutCell 3 5 1": name, column, row, length. The reader
// tells cells from whole texts by that count.
void appendCells(QByteArray &out, const QByteArray &name, const std::vector<CellTextAt> &cells) {
    for (const CellTextAt &cell : cells)
        appendField(out, name + ' ' + QByteArray::number(cell.col) + ' ' +
                             QByteArray::number(cell.row),
                    cell.text);
}

// The first file format, JSON, as editors before this one left it.
std::optional<RecoveredWork> readJsonRecoveryFile(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue charTable = object.value(QStringLiteral("charTable"));
    // A missing version reads as 0 and is refused. A missing charTable is accepted and becomes an
    // empty text, but one of another type is refused. The key file, data folder and time are not
    // checked here: absent ones come back empty or invalid.
    if (object.value(QStringLiteral("format")).toString() != kFormat ||
        object.value(QStringLiteral("version")).toInt() != 1 ||
        !object.value(QStringLiteral("layout")).isString() ||
        !(charTable.isString() || charTable.isUndefined()))
        return std::nullopt;
    RecoveredWork work;
    work.keyFile = object.value(QStringLiteral("keyFile")).toString();
    work.dataFolder = object.value(QStringLiteral("dataFolder")).toString();
    work.time =
        QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    work.layoutText = object.value(QStringLiteral("layout")).toString();
    work.charTableText = charTable.toString();
    return work;
}

} // namespace

QByteArray recoveryFileText(const RecoveredWork &work) {
    QByteArray out = kFormatLine;
    // The cell texts are not counted; the buffer grows if they need more.
    out.reserve(out.size() + 2 * (work.layoutText.size() + work.charTableText.size()) + 256);
    appendField(out, "keyFile", work.keyFile);
    appendField(out, "dataFolder", work.dataFolder);
    appendField(out, "time", work.time.toString(Qt::ISODateWithMs));
    appendField(out, "layout", work.layoutText);
    appendField(out, "charTable", work.charTableText);
    appendCells(out, "layoutCell", work.layoutCells);
    appendCells(out, "charTableCell", work.charTableCells);
    return out;
}

// The first bytes choose the reader. Bytes that start neither way leave the result empty, which
// the last check turns into nothing.
std::optional<RecoveredWork> readRecoveryFile(const QByteArray &bytes) {
    std::optional<RecoveredWork> read;
    if (bytes.startsWith('{')) {
        read = readJsonRecoveryFile(bytes);
    } else if (bytes.startsWith(kFormatLine)) {
        RecoveredWork work;
        QString time;
        qsizetype at = kFormatLine.size();
        while (at < bytes.size()) {
            // Only the header is searched for a line break. The units after it may contain the
            // same byte, so they are skipped by length.
            const qsizetype end = bytes.indexOf('\n', at);
            if (end < 0)
                return std::nullopt;
            const QList<QByteArray> head = bytes.sliced(at, end - at).split(' ');
            bool ok = !head.isEmpty();
            const qsizetype units = ok ? head.back().toLongLong(&ok) : 0;
            at = end + 1;
            // Dividing the bytes left, rather than doubling the length, keeps a huge length from
            // overflowing, so this test must come before the sums. With "time 2" as the first
            // field, the units start at 28: a file of 33 bytes passes with its line break at 32,
            // while one cut to 32 bytes passes the division but fails the next test.
            if (!ok || units < 0 || units > (bytes.size() - at) / 2 ||
                at + 2 * units >= bytes.size() || bytes[at + 2 * units] != '\n')
                return std::nullopt;
            QString text(units, Qt::Uninitialized);
            qFromLittleEndian<char16_t>(bytes.constData() + at, units, text.data());
            at += 2 * units + 1;
            const QByteArray &name = head.front();
            if (head.size() == 4 && (name == "layoutCell" || name == "charTableCell")) {
                bool colOk = false;
                bool rowOk = false;
                const int col = head[1].toInt(&colOk);
                const int row = head[2].toInt(&rowOk);
                // Column and row share one limit, each running from 0 to kMaxLines - 1; one cell
                // outside it refuses the whole file.
                if (!colOk || !rowOk || col < 0 || row < 0 || col >= kMaxLines ||
                    row >= kMaxLines)
                    return std::nullopt;
                (name == "layoutCell" ? work.layoutCells : work.charTableCells)
                    .push_back({col, row, std::move(text)});
            } else if (head.size() != 2) {
                return std::nullopt;
            } else if (name == "keyFile") {
                work.keyFile = std::move(text);
            } else if (name == "dataFolder") {
                work.dataFolder = std::move(text);
            } else if (name == "time") {
                time = std::move(text);
            } else if (name == "layout") {
                work.layoutText = std::move(text);
            } else if (name == "charTable") {
                work.charTableText = std::move(text);
            } else {
                // An unknown name refuses the file instead of being skipped, so a field added to
                // recoveryFileText needs a branch here too.
                return std::nullopt;
            }
        }
        // A missing or malformed time gives an invalid date, and the work is still returned.
        work.time = QDateTime::fromString(time, Qt::ISODateWithMs);
        read = std::move(work);
    }
    // This holds for both formats. Cell texts alone do not count as work, since they only refine
    // the two whole texts.
    if (!read || (read->layoutText.isEmpty() && read->charTableText.isEmpty()))
        return std::nullopt; // nothing to bring back: not a file this program writes
    return read;
}

} // namespace padwright
