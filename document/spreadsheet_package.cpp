/*
 * Turns the bytes of a zipped OpenDocument spreadsheet into a block of cells. zipMember finds a
 * part through the archive's central directory, unpacks it and compares its checksum; the cell
 * styles of styles.xml and then of content.xml are collected into one table keyed by name. A
 * second walk over content.xml gathers the first table's rows as texts and style names, repeats
 * written out, and only if that walk meets no error are the names resolved through their parents
 * into looks. A content.xml that breaks off before its first table ends gives an empty block, not
 * a partial one.
 */
#include "spreadsheet_package.h"

#include "system_colors.h"

#include <QColor>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace padwright {

namespace {

// A package's XML parts are small; anything near this is no copied range.
constexpr qsizetype kMaxPartSize = 64 << 20;

// Reads a number stored lowest byte first, as zip does: the bytes 34 12 give 0x1234. It checks no
// bounds, so the caller must know that width bytes (at most 4) lie at that place.
quint32 little(const QByteArray &bytes, qsizetype at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// The length is compared with what is left after at, not added to it, so that sizes and offsets
// taken from the archive cannot overflow the sum.
bool holds(const QByteArray &bytes, qsizetype at, qsizetype length) {
    return at >= 0 && length >= 0 && at <= bytes.size() && length <= bytes.size() - at;
}

// Unpacks one deflated member, or gives nothing when it fails. With 100 packed bytes and a large
// claim, the buffer starts at 1424 bytes and doubles to 2848, 5696 and so on, up to unpackedSize.
QByteArray inflated(const char *data, qsizetype size, qsizetype unpackedSize) {
    // Grown as the bytes come, never past the size the directory gives: a few bytes that claim
    // a large member cost no more than what they really unpack to.
    QByteArray out(std::min<qsizetype>(unpackedSize, 4 * size + 1024), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits ask zlib for a bare deflate stream: zip members carry no zlib header or
    // trailer, and the default mode would reject them.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    qsizetype produced = 0;
    while (result == Z_OK) {
        if (produced == out.size()) {
            if (out.size() >= unpackedSize)
                break; // more than it said
            out.resize(std::min<qsizetype>(unpackedSize, 2 * out.size()));
        }
        // Set anew on each pass, because resize may have moved the buffer since the last one.
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        result = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
    }
    // Reached however the loop ended, so zlib's state is freed on failure too; nothing between the
    // init and here may return.
    inflateEnd(&stream);
    // Exactly the size the directory gives, or the member is not what it says.
    if (result != Z_STREAM_END || produced != unpackedSize)
        return {};
    return out;
}

// What a cell style says; unset where it says nothing.
struct CellStyle {
    // The style to ask for what this one leaves unset; empty at the end of the chain.
    QString parent;
    std::optional<int> fontSize;
    std::optional<Color> fontColor;
    std::optional<Color> backColor;
    std::optional<bool> bold;
};

// A missing attribute arrives as an empty text, which is no valid colour, and so counts as unset
// too.
std::optional<Color> colorOf(QStringView text) {
    const QColor color = QColor::fromString(text.trimmed());
    if (!color.isValid() || color.alpha() == 0)
        return std::nullopt; // "transparent": no colour of its own
    return fromQColor(color);
}

// Points of an OpenDocument length.
std::optional<int> pointsOf(QStringView text) {
    static const std::pair<QStringView, double> kUnits[] = {
        {u"pt", 1.0}, {u"pc", 12.0}, {u"in", 72.0}, {u"cm", 72.0 / 2.54}, {u"mm", 72.0 / 25.4},
        {u"px", 0.75}};
    const QStringView value = text.trimmed();
    for (const auto &[unit, points] : kUnits) {
        if (!value.endsWith(unit, Qt::CaseInsensitive))
            continue;
        // The first matching unit decides. "0.5in" is 0.5 * 72 = 36 points and "10.5pt" rounds to
        // 11; a percentage such as "120%" matches no unit and stays unset, so the parent's size is
        // used.
        bool ok = false;
        const double number = value.chopped(unit.size()).toDouble(&ok) * points;
        if (ok && number > 0 && number < 10000)
            return static_cast<int>(std::lround(number));
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<bool> boldOf(QStringView weight) {
    if (weight == u"bold")
        return true;
    if (weight == u"normal")
        return false;
    // Numeric weights count as bold from 600 up: "700" is bold, "400" is not. A missing or unknown
    // word gives no answer, which leaves the parent's in force.
    bool number = false;
    const int value = weight.toInt(&number);
    return number ? std::optional(value >= 600) : std::nullopt;
}

using Styles = QHash<QString, CellStyle>;

// The table-cell styles of one part (styles.xml's named ones, content.xml's automatic ones).
void readCellStyles(const QByteArray &part, Styles &styles) {
    QXmlStreamReader xml(part);
    QString current; // the cell style being read; empty outside one
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Clearing current at the end tag keeps property elements that belong to other kinds of
        // style from being added to the last cell style.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"style" && !current.isEmpty()) {
            current.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"style") {
            if (attributes.value(QLatin1String("style:family")) != u"table-cell")
                continue;
            current = attributes.value(QLatin1String("style:name")).toString();
            styles[current].parent = attributes.value(QLatin1String("style:parent-style-name")).toString();
        } else if (current.isEmpty()) {
            continue;
        } else if (xml.name() == u"table-cell-properties") {
            if (attributes.hasAttribute(QLatin1String("fo:background-color")))
                styles[current].backColor = colorOf(attributes.value(QLatin1String("fo:background-color")));
        } else if (xml.name() == u"text-properties") {
            CellStyle &style = styles[current];
            // Each property is stored only if it parses, so an absent one stays unset and resolved
            // can look for it in the parent.
            if (auto size = pointsOf(attributes.value(QLatin1String("fo:font-size"))))
                style.fontSize = size;
            if (auto color = colorOf(attributes.value(QLatin1String("fo:color"))))
                style.fontColor = color;
            if (auto bold = boldOf(attributes.value(QLatin1String("fo:font-weight"))))
                style.bold = bold;
        }
    }
}

// A style with what its parents give filled in (a chain of at most a few, never a loop).
CellStyle resolved(const Styles &styles, const QString &name) {
    // Walks from the style up to its ancestors and fills only what is still unset, so the nearest
    // style that gives a property wins. An empty or unknown name gives a look with nothing set.
    CellStyle look;
    QString at = name;
    // The bound of 16 is what ends the walk when parents name each other in a circle, since
    // nothing else here notices a repeat.
    for (int depth = 0; depth < 16 && !at.isEmpty(); ++depth) {
        const auto found = styles.constFind(at);
        if (found == styles.cend())
            break;
        const CellStyle &style = *found;
        if (!look.fontSize)
            look.fontSize = style.fontSize;
        if (!look.fontColor)
            look.fontColor = style.fontColor;
        if (!look.backColor)
            look.backColor = style.backColor;
        if (!look.bold)
            look.bold = style.bold;
        at = style.parent;
    }
    return look;
}

// A missing, unreadable or non-positive count means once. Large counts are cut to kMaxLines while
// still 64 bits wide, so the cast to int keeps the value.
int repeatOf(const QXmlStreamAttributes &attributes, QLatin1String name) {
    bool ok = false;
    const qint64 count = attributes.value(name).toLongLong(&ok);
    return ok && count > 0 ? static_cast<int>(std::min<qint64>(count, kMaxLines)) : 1;
}

// A cell between the walk and the block: its text is final, its style still only a name.
struct ReadCell {
    QString text;
    QString style;
};

// A cell's text as the spreadsheet shows it: paragraphs on lines of their own.
QString cellText(QXmlStreamReader &xml) {
    QString text;
    int paragraphs = 0;
    int depth = 1;     // inside the cell
    int paragraph = 0; // the depth of the paragraph being read; 0 outside one
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Compared before the decrement. In a cell holding a paragraph with a span, depth runs
            // 1, 2, 3: the span's end compares 3 with 2 and changes nothing, the paragraph's end
            // compares 2 with 2 and closes it.
            if (depth-- == paragraph)
                paragraph = 0;
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (paragraph == 0 && (xml.name() == u"p" || xml.name() == u"h")) {
                // The break goes before each paragraph but the first, so none trails; paragraphs
                // "a", "" and "b" give "a", an empty line and "b".
                if (paragraphs++ > 0)
                    text += u'\n';
                paragraph = depth;
            } else if (paragraph == 0 || xml.name() == u"annotation") {
                // The skip consumes the end tag as well, so the depth added above has to be taken
                // back here. It also keeps a table nested directly in a cell from reaching the
                // caller's walk.
                xml.skipCurrentElement(); // a comment, or anything else, is no part of the text
                --depth;
            } else if (xml.name() == u"s") {
                // One element stands for a run of spaces: a count of 3 gives three, no count gives
                // one. The upper limit keeps a huge count from filling memory.
                bool ok = false;
                const int count = xml.attributes().value(QLatin1String("text:c")).toInt(&ok);
                text += QString(ok ? std::clamp(count, 1, 1000) : 1, u' ');
            } else if (xml.name() == u"tab") {
                text += u'\t';
            } else if (xml.name() == u"line-break") {
                text += u'\n';
            }
        } else if (token == QXmlStreamReader::Characters && paragraph > 0) {
            // Outside a paragraph, characters are only the layout of the XML between tags and are
            // dropped.
            text += xml.text();
        }
    }
    return text;
}

} // namespace

QByteArray zipMember(const QByteArray &archive, const QString &name, qsizetype maxSize) {
    // The end of the central directory: its record, after which only a comment may follow.
    constexpr qsizetype kEndRecord = 22;
    // Searched backwards, since the record sits at the end, with at most 0xFFFF bytes of comment
    // after it. An archive shorter than the record never enters the loop and gives nothing.
    qsizetype end = -1;
    for (qsizetype at = archive.size() - kEndRecord;
         at >= 0 && at >= archive.size() - kEndRecord - 0xFFFF; --at) {
        if (little(archive, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return {};
    const quint32 entries = little(archive, end + 10, 2);
    qsizetype at = little(archive, end + 16, 4);
    const QByteArray wanted = name.toUtf8();
    for (quint32 entry = 0; entry < entries; ++entry) {
        // Offsets come from the archive itself, so each entry is checked for room and signature
        // before its fields are read; a broken entry ends the search with nothing.
        if (!holds(archive, at, 46) || little(archive, at, 4) != 0x02014b50)
            return {};
        const quint32 method = little(archive, at + 10, 2);
        const quint32 crc = little(archive, at + 16, 4);
        const qsizetype packedSize = little(archive, at + 20, 4);
        const qsizetype unpackedSize = little(archive, at + 24, 4);
        const qsizetype nameLength = little(archive, at + 28, 2);
        const qsizetype extraLength = little(archive, at + 30, 2);
        const qsizetype commentLength = little(archive, at + 32, 2);
        const qsizetype local = little(archive, at + 42, 4);
        if (!holds(archive, at + 46, nameLength))
            return {};
        // The name must match byte for byte, case included, and the first entry that does decides:
        // the result is returned from here whether or not it unpacks.
        if (nameLength == wanted.size() &&
            std::memcmp(archive.constData() + at + 46, wanted.constData(), wanted.size()) == 0) {
            // The stated size is held against maxSize before anything is unpacked, and inflated
            // never goes past that size, so the two together bound the memory.
            if (unpackedSize > maxSize || !holds(archive, local, 30) ||
                little(archive, local, 4) != 0x04034b50)
                return {};
            // The local header repeats the name and extra field with lengths of its own, which may
            // differ from the directory's, so these are the ones to skip. With local at 0, an
            // 8-byte name and no extra field, the data starts at 38.
            const qsizetype data =
                local + 30 + little(archive, local + 26, 2) + little(archive, local + 28, 2);
            if (!holds(archive, data, packedSize))
                return {};
            // Stays empty for any other method or a failed unpacking, and then the result is empty
            // whichever way the checksum compares.
            QByteArray member;
            if (method == 0 && packedSize == unpackedSize)
                member = archive.mid(data, packedSize);
            else if (method == 8)
                member = inflated(archive.constData() + data, packedSize, unpackedSize);
            // A member whose bytes are not those its checksum says is no member at all.
            const auto sum = crc32(0, reinterpret_cast<const Bytef *>(member.constData()),
                                   static_cast<uInt>(member.size()));
            return sum == crc ? member : QByteArray();
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return {};
}

CellBlock cellsFromSpreadsheetPackage(const QByteArray &package) {
    // The package's declared type is checked first, so another kind of zip is turned away before
    // its larger parts are unpacked.
    if (zipMember(package, QStringLiteral("mimetype"), 256).trimmed() !=
        "application/vnd.oasis.opendocument.spreadsheet")
        return {};
    const QByteArray content = zipMember(package, QStringLiteral("content.xml"), kMaxPartSize);
    if (content.isEmpty())
        return {};
    Styles styles;
    // The order matters: both parts fill the same table, so where content.xml defines a name
    // again, its values replace those of styles.xml. A package without styles.xml still reads,
    // with fewer looks known.
    readCellStyles(zipMember(package, QStringLiteral("styles.xml"), kMaxPartSize), styles);
    readCellStyles(content, styles);

    // The first table's columns' default styles, then its rows of cells.
    std::vector<QString> columnStyles;
    std::vector<std::vector<ReadCell>> rows;
    QXmlStreamReader xml(content);
    bool inTable = false;
    // Looks at start tags at any depth, so rows and columns inside groups or header sections are
    // found as well as direct children of the table.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"table" &&
            xml.namespaceUri().endsWith(u":table:1.0") && inTable)
            break; // the first table only
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"table" && xml.namespaceUri().endsWith(u":table:1.0")) {
            inTable = true;
        } else if (!inTable) {
            continue;
        } else if (xml.name() == u"table-column") {
            const int repeat = repeatOf(attributes, QLatin1String("table:number-columns-repeated"));
            const QString style = attributes.value(QLatin1String("table:default-cell-style-name")).toString();
            // One entry for each column, repeats written out, so that a cell can look up its
            // default by its column number.
            for (int i = 0; i < repeat && columnStyles.size() < std::size_t(kMaxLines); ++i)
                columnStyles.push_back(style);
        } else if (xml.name() == u"table-row") {
            const int repeat = repeatOf(attributes, QLatin1String("table:number-rows-repeated"));
            const QString rowStyle = attributes.value(QLatin1String("table:default-cell-style-name")).toString();
            std::vector<ReadCell> row;
            // Visits the row's direct children and stops at the row's end tag. This holds only if
            // each child is consumed whole, by the skip or by cellText.
            while (xml.readNextStartElement()) {
                const bool cell = xml.name() == u"table-cell" || xml.name() == u"covered-table-cell";
                if (!cell) {
                    xml.skipCurrentElement();
                    continue;
                }
                // Attributes are taken before cellText, which moves the reader on to the cell's
                // end.
                const QXmlStreamAttributes cellAttributes = xml.attributes();
                const int across = repeatOf(cellAttributes, QLatin1String("table:number-columns-repeated"));
                QString style = cellAttributes.value(QLatin1String("table:style-name")).toString();
                const QString text = cellText(xml);
                for (int i = 0; i < across && row.size() < std::size_t(kMaxLines); ++i) {
                    const std::size_t col = row.size();
                    QString look = style;
                    // Decided for each copy, not once for the cell: a cell repeated 3 times from
                    // column 2 fills columns 2, 3 and 4, and each may have another column default.
                    if (look.isEmpty())
                        look = !rowStyle.isEmpty()          ? rowStyle
                               : col < columnStyles.size() ? columnStyles[col]
                                                            : QString();
                    row.push_back({text, look});
                }
            }
            for (int i = 0; i < repeat && rows.size() < std::size_t(kMaxLines); ++i)
                rows.push_back(row);
        }
    }
    // Checked before the block is filled, so rows gathered ahead of an error are dropped with it.
    if (xml.hasError())
        return {}; // not the package it claims to be

    CellBlock block;
    if (!block.takeCountsOf(rows))
        return {};
    const auto cells = static_cast<std::size_t>(block.cols) * static_cast<std::size_t>(block.rows);
    block.texts.resize(cells);
    block.attrs.resize(cells);
    block.known.resize(cells, CellBlock::Known{false, false, false, false});
    // Many cells share few styles, so each name is resolved once and kept.
    QHash<QString, CellStyle> looks;
    for (int r = 0; r < block.rows; ++r) {
        const std::vector<ReadCell> &row = rows[static_cast<std::size_t>(r)];
        // Rows may differ in length; cells past the end of a short row keep an empty text and
        // nothing known.
        for (int c = 0; c < block.cols && c < static_cast<int>(row.size()); ++c) {
            const ReadCell &read = row[static_cast<std::size_t>(c)];
            const std::size_t i = block.index(c, r);
            block.texts[i] = read.text;
            auto look = looks.constFind(read.style);
            if (look == looks.cend())
                look = looks.insert(read.style, resolved(styles, read.style));
            CellAttr &attr = block.attrs[i];
            CellBlock::Known &known = block.known[i];
            if (look->fontColor)
                attr.fontColor = *look->fontColor;
            if (look->backColor)
                attr.backColor = *look->backColor;
            if (look->fontSize)
                attr.fontSize = *look->fontSize;
            if (look->bold)
                attr.bold = *look->bold;
            // Tells apart a value a style gave from one that is only CellAttr's default, which
            // attr holds wherever the flag is false.
            known = {look->fontColor.has_value(), look->backColor.has_value(),
                     look->fontSize.has_value(), look->bold.has_value()};
        }
    }
    return block;
}

} // namespace padwright
