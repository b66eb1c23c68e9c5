#include "cell_clipboard.h"

#include "spreadsheet_package.h"

#include "html_table.h"
#include "system_colors.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace padwright {

namespace {

constexpr quint32 kOwnFormMagic = 0x50574331; // "PWC1"
// HTML beyond this is not read: the plain text form is taken instead. Reading stops at the
// rows a table holds, so this only bounds what one paste may hand the scanner.
constexpr qsizetype kMaxHtmlChars = 16 * 1024 * 1024;
// Our own form: the same texts in UTF-16, with four numbers a cell.
constexpr qsizetype kMaxOwnFormBytes = 2 * kMaxHtmlChars;

// Rows of fields into a block: at most kMaxLines of each, short rows filled with empty cells.
CellBlock blockOfRows(std::vector<std::vector<QString>> rows) {
    CellBlock block;
    if (!block.takeCountsOf(rows))
        return {};
    block.texts.reserve(static_cast<std::size_t>(block.rows * block.cols));
    for (auto &row : rows) {
        row.resize(static_cast<std::size_t>(block.cols));
        for (QString &field : row)
            block.texts.push_back(std::move(field));
    }
    return block;
}

QString htmlColor(Color color) {
    return toQColor(color).name(QColor::HexRgb);
}

} // namespace

QMimeData *cellsToMimeData(const CellBlock &block) {
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kCellsMimeType), cellsToOwnForm(block));
    data->setHtml(cellsToHtml(block));
    data->setText(cellsToTsv(block));
    return data;
}

CellBlock cellsFromMimeData(const QMimeData &data) {
    const QString own = QString::fromLatin1(kCellsMimeType);
    if (data.hasFormat(own))
        if (CellBlock block = cellsFromOwnForm(data.data(own)); !block.isEmpty())
            return block;
    // A spreadsheet's own package has its cells' sizes exactly; its HTML has only the HTML
    // scale's.
    for (const char *form : {kSpreadsheetPackageX11Target, kSpreadsheetPackageWindowsMime}) {
        const QString name = QString::fromLatin1(form);
        if (data.hasFormat(name))
            if (CellBlock block = cellsFromSpreadsheetPackage(data.data(name)); !block.isEmpty())
                return block;
    }
    if (data.hasHtml()) {
        const QString html = data.html();
        if (html.size() <= kMaxHtmlChars)
            if (CellBlock block = cellsFromHtml(html); !block.isEmpty())
                return block;
    }
    if (data.hasText())
        return cellsFromTsv(data.text());
    return {};
}

void keepSizesRoundedOnTheWay(CellBlock &block, const Layout &layout, int col, int row) {
    if (block.known.empty())
        return; // our own form: every size exact
    for (int r = 0; r < block.rows; ++r) {
        for (int c = 0; c < block.cols; ++c) {
            const std::size_t i = block.index(c, r);
            if (i >= block.known.size() || !block.known[i].fontSize)
                continue;
            const int own = isInAttrTable(col + c, row + r)
                                ? layout.attrs[col + c][row + r].fontSize
                                : defaultCellAttr(layout.props).fontSize;
            int &size = block.attrs[i].fontSize;
            if (size != own && size == pointsOnHtmlScale(own))
                size = own;
        }
    }
}

QString textForTextBox(const QMimeData &data) {
    // One cell of a table (ours or a spreadsheet's) is its text; anything else is the plain
    // text, without the line break that ends a copied line.
    const QString own = QString::fromLatin1(kCellsMimeType);
    CellBlock block;
    if (data.hasFormat(own))
        block = cellsFromOwnForm(data.data(own));
    if (block.isEmpty() && data.hasHtml()) {
        const QString html = data.html();
        if (html.size() <= kMaxHtmlChars)
            block = cellsFromHtml(html);
    }
    if (block.cols == 1 && block.rows == 1)
        return block.texts.front();
    QString text = data.text();
    if (text.endsWith(u'\n') && text.indexOf(u'\n') == text.size() - 1) {
        text.chop(1);
        if (text.endsWith(u'\r'))
            text.chop(1);
    }
    return text;
}

QByteArray cellsToOwnForm(const CellBlock &block) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kOwnFormMagic << qint32(block.cols) << qint32(block.rows);
    for (std::size_t i = 0; i < block.texts.size(); ++i) {
        const CellAttr attr =
            i < block.attrs.size() ? block.attrs[i] : CellAttr{kBlack, kWhite, 0, false};
        out << block.texts[i] << qint32(attr.fontColor) << qint32(attr.backColor)
            << qint32(attr.fontSize) << attr.bold;
    }
    return bytes;
}

namespace {

// Reads the form cellsToOwnForm writes (QDataStream's, Qt 6.0: big-endian integers, a string as
// its length in bytes and its UTF-16 units) straight from the bytes, a field at a time.
class OwnFormReader {
public:
    explicit OwnFormReader(QByteArrayView bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    quint32 number() {
        if (at_ + 4 > bytes_.size()) {
            ok_ = false;
            return 0;
        }
        const auto *p = reinterpret_cast<const uchar *>(bytes_.data() + at_);
        at_ += 4;
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    }
    bool flag() {
        if (at_ + 1 > bytes_.size()) {
            ok_ = false;
            return false;
        }
        return bytes_[at_++] != 0;
    }
    QString text() {
        const quint32 length = number();
        if (length == 0xFFFFFFFF || !ok_) // a null string
            return {};
        if ((length & 1) || length > quint64(bytes_.size() - at_)) {
            ok_ = false;
            return {};
        }
        QString text(qsizetype(length / 2), Qt::Uninitialized);
        const auto *p = reinterpret_cast<const uchar *>(bytes_.data() + at_);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char16_t(p[2 * i] << 8 | p[2 * i + 1]);
        at_ += length;
        return text;
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

} // namespace

CellBlock cellsFromOwnForm(const QByteArray &bytes) {
    // No table's cells come near this; a larger form is not ours to spend the memory on.
    if (bytes.size() > kMaxOwnFormBytes)
        return {};
    OwnFormReader in(bytes);
    const quint32 magic = in.number();
    const auto cols = qint32(in.number());
    const auto rows = qint32(in.number());
    if (!in.ok() || magic != kOwnFormMagic || cols < 1 || rows < 1 || cols > kMaxLines ||
        rows > kMaxLines)
        return {};
    CellBlock block;
    block.cols = cols;
    block.rows = rows;
    const auto cells = static_cast<std::size_t>(cols * rows);
    block.texts.resize(cells);
    block.attrs.resize(cells);
    for (std::size_t i = 0; i < cells && in.ok(); ++i) {
        block.texts[i] = in.text();
        const auto fontColor = qint32(in.number());
        const auto backColor = qint32(in.number());
        const auto fontSize = qint32(in.number());
        const bool bold = in.flag();
        // Colours are taken only as a layout can hold them, as a file's are.
        if (!isValidColor(fontColor) || !isValidColor(backColor))
            return {};
        block.attrs[i] = CellAttr{fontColor, backColor, fontSize, bold};
    }
    if (!in.ok())
        return {};
    return block;
}

QString cellsToTsv(const CellBlock &block) {
    QString text;
    for (int r = 0; r < block.rows; ++r) {
        for (int c = 0; c < block.cols; ++c) {
            if (c > 0)
                text += u'\t';
            const QString &field = block.text(c, r);
            const bool quoted = field.contains(u'\t') || field.contains(u'\n') ||
                                field.contains(u'\r') || field.contains(u'"');
            if (quoted) {
                QString doubled = field;
                doubled.replace(u'"', QStringLiteral("\"\""));
                text += u'"' + doubled + u'"';
            } else {
                text += field;
            }
        }
        text += u'\n';
    }
    return text;
}

CellBlock cellsFromTsv(QStringView text) {
    std::vector<std::vector<QString>> rows;
    std::vector<QString> row;
    QString field;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto endField = [&] {
        if (row.size() < static_cast<std::size_t>(kMaxLines))
            row.push_back(std::move(field));
        field.clear();
    };
    const auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        row.clear();
    };
    while (i < n && rows.size() < static_cast<std::size_t>(kMaxLines)) {
        // A field that starts with a quote runs to the quote that closes it.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        }
        // The rest of the field, up to a tab or a line break.
        const qsizetype start = i;
        while (i < n && text[i] != u'\t' && text[i] != u'\n' && text[i] != u'\r')
            ++i;
        field += text.mid(start, i - start);
        if (i >= n)
            break;
        if (text[i] == u'\t') {
            endField();
            ++i;
            continue;
        }
        i += (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        endRow();
    }
    // The last line counts unless the text ended with its line break.
    if ((!field.isEmpty() || !row.empty()) && rows.size() < static_cast<std::size_t>(kMaxLines))
        endRow();
    return blockOfRows(std::move(rows));
}

QString cellsToHtml(const CellBlock &block) {
    // Every cell is marked as text, as office suites read it (sdnum for one, mso-number-format
    // for another): "00", "1e3" or "=1+1" stay what they are. A size is given twice, in points
    // for whoever reads CSS and on the HTML scale for whoever reads only <font size>.
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"
                                  "<table border=\"1\" cellspacing=\"0\">");
    const QString textMark = QStringLiteral("sdnum=\"1041;0;@\"");
    for (int r = 0; r < block.rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < block.cols; ++c) {
            const std::size_t i = block.index(c, r);
            // A line break in a text is one in the cell.
            QString text = block.texts[i].toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
            if (i >= block.attrs.size()) {
                html += QStringLiteral("<td %1 style=\"mso-number-format:'\\@'\">%2</td>")
                            .arg(textMark, text);
                continue;
            }
            const CellAttr &attr = block.attrs[i];
            const QString back = htmlColor(attr.backColor);
            const QString font = htmlColor(attr.fontColor);
            QString style = QStringLiteral("mso-number-format:'\\@';background-color:%1;color:%2")
                                .arg(back, font);
            QString fontAttributes = QStringLiteral("color=\"%1\"").arg(font);
            if (attr.fontSize > 0) {
                style += QStringLiteral(";font-size:%1pt").arg(attr.fontSize);
                fontAttributes +=
                    QStringLiteral(" size=\"%1\"").arg(htmlSizeOfPoints(attr.fontSize));
                text = QStringLiteral("<span style=\"font-size:%1pt\">%2</span>")
                           .arg(attr.fontSize)
                           .arg(text);
            }
            if (attr.bold) {
                style += QStringLiteral(";font-weight:bold");
                text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            }
            html += QStringLiteral("<td %1 bgcolor=\"%2\" style=\"%3\"><font %4>%5</font></td>")
                        .arg(textMark, back, style, fontAttributes, text);
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

} // namespace padwright
