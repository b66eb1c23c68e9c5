/*
 * Turns the first table of an HTML text into a block of cell texts and looks, and converts points
 * to the seven HTML font sizes. Scanner cuts the input into tags and raw text in one forward pass,
 * and cellsFromHtml pulls from it. Text goes to a CellBuilder while a cell is open; tags change
 * the row, the cell or the stack of inline looks. A closed cell moves into a ragged list of rows,
 * copied into the rectangular CellBlock after the scan. Look keeps its properties optional, so the
 * result shows what the HTML left out.
 */
#include "html_table.h"

#include "system_colors.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <optional>

namespace padwright {

namespace {

// Inline elements nested deeper than this inside a cell add nothing to its look.
constexpr int kMaxOpenElements = 64;

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

// What the HTML says a text looks like; unset where it says nothing.
struct Look {
    std::optional<Color> fontColor;
    std::optional<Color> backColor;
    std::optional<int> fontSize;
    std::optional<bool> bold;

    // What other sets wins and what it leaves unset stays, so call this on the outer look with the
    // inner one as argument: red text overlaid with a look that sets only bold is red and bold.
    void overlay(const Look &other) {
        if (other.fontColor)
            fontColor = other.fontColor;
        if (other.backColor)
            backColor = other.backColor;
        if (other.fontSize)
            fontSize = other.fontSize;
        if (other.bold)
            bold = other.bold;
    }
};

struct Tag {
    QString name; // lower case
    bool closing = false;
    bool selfClosing = false;
    QList<std::pair<QString, QString>> attributes; // names in lower case

    QString attribute(QStringView attributeName) const {
        for (const auto &[key, value] : attributes)
            if (key == attributeName)
                return value;
        return {};
    }
};

std::optional<Color> colorOf(QStringView text) {
    const QString name = text.trimmed().toString();
    if (name.isEmpty())
        return std::nullopt;
    // The text is tried as it stands before a '#' is put in front, so a six-letter name such as
    // yellow is taken as a name, while ff0000 fails the first try and passes the second as
    // #ff0000.
    QColor color = QColor::fromString(name);
    // Old HTML writes colours without their '#'.
    if (!color.isValid() && (name.size() == 6 || name.size() == 3))
        color = QColor::fromString(QStringLiteral("#") + name);
    if (!color.isValid())
        return std::nullopt;
    return fromQColor(color);
}

// Points of a CSS length: pt and px; other units say nothing we can use.
std::optional<int> pointsOf(QStringView text) {
    const QStringView value = text.trimmed();
    bool ok = false;
    if (value.endsWith(u"pt", Qt::CaseInsensitive)) {
        const double points = value.chopped(2).trimmed().toDouble(&ok);
        if (ok && points > 0 && points < 10000)
            return static_cast<int>(std::lround(points));
    } else if (value.endsWith(u"px", Qt::CaseInsensitive)) {
        const double pixels = value.chopped(2).trimmed().toDouble(&ok);
        // CSS counts 96 pixels and 72 points to the inch: 16px gives 12, and 13px gives 9.75,
        // rounded to 10. The upper bound above keeps the rounded value well inside an int.
        if (ok && pixels > 0 && pixels < 10000)
            return static_cast<int>(std::lround(pixels * 72.0 / 96.0));
    }
    return std::nullopt;
}

// The HTML scale's sizes 1..7 in points, as office suites take them (a spreadsheet that reads
// <font size=1> makes its cell 7 pt).
constexpr int kHtmlSizePoints[] = {7, 10, 12, 14, 18, 24, 36};

std::optional<int> pointsOfHtmlSize(QStringView text) {
    const QStringView value = text.trimmed();
    bool ok = false;
    int size = 0;
    // A sign makes the size relative to 3, the HTML default: +2 is size 5 and gives 18 points, -1
    // is size 2 and gives 10. Without a sign the number is the size itself, and one outside the
    // scale is clamped, so 9 gives 36 points.
    if (value.startsWith(u'+') || value.startsWith(u'-')) {
        const int step = value.mid(1).toInt(&ok);
        size = 3 + (value.startsWith(u'+') ? step : -step);
    } else {
        size = value.toInt(&ok);
    }
    if (!ok)
        return std::nullopt;
    return kHtmlSizePoints[std::clamp(size, 1, 7) - 1];
}

// The look a style attribute gives.
void applyStyle(QStringView style, Look &look) {
    // Declarations are applied in order, so a later one overrides an earlier one for the same
    // property. A value that cannot be read changes nothing and leaves what look already holds.
    for (QStringView declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toString().toLower();
        QStringView value = declaration.mid(colon + 1).trimmed();
        if (value.endsWith(u"!important"))
            value = value.chopped(10).trimmed();
        if (property == u"color") {
            if (auto color = colorOf(value))
                look.fontColor = color;
        } else if (property == u"background-color" || property == u"background") {
            if (auto color = colorOf(value))
                look.backColor = color;
        } else if (property == u"font-weight") {
            bool number = false;
            // Numeric weights count as bold from 600 up. Setting false differs from leaving bold
            // unset: 400 overrides the bold of an outer element, while a word such as inherit sets
            // nothing.
            const int weight = value.toInt(&number);
            if (number)
                look.bold = weight >= 600;
            else if (value.compare(u"bold", Qt::CaseInsensitive) == 0 ||
                     value.compare(u"bolder", Qt::CaseInsensitive) == 0)
                look.bold = true;
            else if (value.compare(u"normal", Qt::CaseInsensitive) == 0 ||
                     value.compare(u"lighter", Qt::CaseInsensitive) == 0)
                look.bold = false;
        } else if (property == u"font-size") {
            if (auto points = pointsOf(value))
                look.fontSize = points;
        }
    }
}

// The look an element gives to what it holds.
Look lookOf(const Tag &tag) {
    Look look;
    if (tag.name == u"b" || tag.name == u"strong" || tag.name == u"th")
        look.bold = true;
    if (tag.name == u"font") {
        if (auto color = colorOf(tag.attribute(u"color")))
            look.fontColor = color;
        const QString size = tag.attribute(u"size");
        if (!size.isEmpty())
            if (auto points = pointsOfHtmlSize(size))
                look.fontSize = points;
    }
    if (tag.name == u"td" || tag.name == u"th" || tag.name == u"tr")
        if (auto color = colorOf(tag.attribute(u"bgcolor")))
            look.backColor = color;
    // The style comes last so that it overrides the element and its attributes: a b element with
    // font-weight:normal is not bold, and a font element's color attribute gives way to a color in
    // its style.
    applyStyle(tag.attribute(u"style"), look);
    return look;
}

bool isVoidElement(QStringView name) {
    static const QStringList kVoid{"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                   "input", "link", "meta", "param", "source", "track", "wbr"};
    return kVoid.contains(name);
}

// Characters that stand for an object, not a text.
bool isObjectCharacter(char16_t c) {
    return c == 0xFFFC || (c >= 0xFFF9 && c <= 0xFFFB);
}

// The character an entity names (the text after '&' up to and without ';'); none if unknown.
std::optional<char32_t> entityCharacter(QStringView name) {
    // A numeric reference is hexadecimal after x or X: #x41 and #65 both give the letter A. Zero,
    // surrogates and numbers past 0x10FFFF name no character, and decodeEntities then leaves the
    // reference in the text as written.
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        return static_cast<char32_t>(code);
    }
    static const QList<std::pair<QStringView, char32_t>> kNamed{
        {u"amp", u'&'},      {u"lt", u'<'},      {u"gt", u'>'},      {u"quot", u'"'},
        {u"apos", u'\''},    {u"nbsp", 0xA0},    {u"yen", 0xA5},     {u"copy", 0xA9},
        {u"reg", 0xAE},      {u"times", 0xD7},   {u"divide", 0xF7},  {u"minus", 0x2212},
        {u"larr", 0x2190},   {u"rarr", 0x2192},  {u"uarr", 0x2191},  {u"darr", 0x2193},
        {u"hellip", 0x2026}, {u"mdash", 0x2014}, {u"ndash", 0x2013}, {u"deg", 0xB0},
        {u"plusmn", 0xB1},   {u"middot", 0xB7},  {u"ldquo", 0x201C}, {u"rdquo", 0x201D},
        {u"lsquo", 0x2018},  {u"rsquo", 0x2019}, {u"euro", 0x20AC},  {u"pound", 0xA3},
        {u"cent", 0xA2},     {u"sect", 0xA7},    {u"laquo", 0xAB},   {u"raquo", 0xBB},
    };
    for (const auto &[entity, character] : kNamed)
        if (name == entity)
            return character;
    return std::nullopt;
}

// Reads tags and texts one after the other; comments, declarations and the contents of
// script, style, title and textarea are passed over.
class Scanner {
public:
    explicit Scanner(QStringView html) : html_(html) {}

    bool atEnd() const { return at_ >= html_.size(); }

    // The next tag, or nullopt with the text before it in text (raw, entities undecoded).
    std::optional<Tag> next(QStringView &text) {
        // Each pass moves at_ forward by at least one character, which is what ends the caller's
        // loop. When only a comment was left, the result is nullopt with an empty text.
        text = {};
        while (!atEnd()) {
            if (html_[at_] != u'<') {
                const qsizetype end = html_.indexOf(u'<', at_);
                const qsizetype stop = end < 0 ? html_.size() : end;
                text = html_.mid(at_, stop - at_);
                at_ = stop;
                return std::nullopt;
            }
            // This must come before the test for a declaration, which would end a comment at its
            // first '>' although tags may stand inside it. A comment that is never closed takes
            // the rest of the input.
            if (html_.mid(at_, 4) == u"<!--") {
                const qsizetype end = html_.indexOf(u"-->", at_ + 4);
                at_ = end < 0 ? html_.size() : end + 3;
                continue;
            }
            if (at_ + 1 < html_.size() && (html_[at_ + 1] == u'!' || html_[at_ + 1] == u'?')) {
                const qsizetype end = html_.indexOf(u'>', at_);
                at_ = end < 0 ? html_.size() : end + 1;
                continue;
            }
            // readTag leaves at_ alone when it finds no tag, so the '<' can still be handed out as
            // text.
            std::optional<Tag> tag = readTag();
            if (!tag) { // a '<' that starts no tag is text
                text = html_.mid(at_, 1);
                ++at_;
                return std::nullopt;
            }
            if (!tag->closing && !tag->selfClosing &&
                (tag->name == u"script" || tag->name == u"style" || tag->name == u"title" ||
                 tag->name == u"textarea"))
                skipPast(tag->name);
            return tag;
        }
        return std::nullopt;
    }

private:
    std::optional<Tag> readTag() {
        qsizetype i = at_ + 1;
        Tag tag;
        if (i < html_.size() && html_[i] == u'/') {
            tag.closing = true;
            ++i;
        }
        const qsizetype nameStart = i;
        while (i < html_.size() && isNameChar(html_[i]))
            ++i;
        // A tag name has to begin with a letter, so '<3' and '< b' are text. After the first
        // letter digits, '-', ':' and '_' are allowed, which lets names such as h1 and o:p
        // through.
        if (i == nameStart || !html_[nameStart].isLetter())
            return std::nullopt;
        tag.name = html_.mid(nameStart, i - nameStart).toString().toLower();
        // Attributes up to the '>' that is outside quotes.
        while (i < html_.size()) {
            while (i < html_.size() && isSpace(html_[i]))
                ++i;
            if (i >= html_.size())
                break;
            if (html_[i] == u'>') {
                ++i;
                at_ = i;
                return tag;
            }
            // Only a slash outside a value gets here. An unquoted value runs to the next space or
            // '>', so in href=a/b/ the slashes belong to the value and the tag is not taken as
            // self-closing.
            if (html_[i] == u'/') {
                tag.selfClosing = true;
                ++i;
                continue;
            }
            const qsizetype keyStart = i;
            while (i < html_.size() && !isSpace(html_[i]) && html_[i] != u'=' && html_[i] != u'>' &&
                   html_[i] != u'/')
                ++i;
            QString key = html_.mid(keyStart, i - keyStart).toString().toLower();
            if (i == keyStart) { // a stray '=' or the like
                ++i;
                continue;
            }
            while (i < html_.size() && isSpace(html_[i]))
                ++i;
            QString value;
            if (i < html_.size() && html_[i] == u'=') {
                ++i;
                while (i < html_.size() && isSpace(html_[i]))
                    ++i;
                if (i < html_.size() && (html_[i] == u'"' || html_[i] == u'\'')) {
                    const QChar quote = html_[i];
                    // The value runs to the same kind of quote, so a '>' or the other quote may
                    // stand in it. Without a closing quote it takes the rest of the input.
                    const qsizetype end = html_.indexOf(quote, i + 1);
                    const qsizetype stop = end < 0 ? html_.size() : end;
                    value = decodeEntities(html_.mid(i + 1, stop - i - 1));
                    i = end < 0 ? html_.size() : end + 1;
                } else {
                    const qsizetype valueStart = i;
                    while (i < html_.size() && !isSpace(html_[i]) && html_[i] != u'>')
                        ++i;
                    value = decodeEntities(html_.mid(valueStart, i - valueStart));
                }
            }
            tag.attributes.append({std::move(key), std::move(value)});
        }
        at_ = html_.size();
        return tag;
    }

    // Expects at_ behind the start tag. Finds the end tag by its first characters in either case,
    // then the '>' after it; without an end tag the rest of the input is skipped.
    void skipPast(const QString &name) {
        const QString closing = QStringLiteral("</") + name;
        const qsizetype end = html_.indexOf(closing, at_, Qt::CaseInsensitive);
        if (end < 0) {
            at_ = html_.size();
            return;
        }
        const qsizetype close = html_.indexOf(u'>', end);
        at_ = close < 0 ? html_.size() : close + 1;
    }

public:
    static QString decodeEntities(QStringView text) {
        if (!text.contains(u'&'))
            return text.toString();
        QString out;
        out.reserve(text.size());
        qsizetype i = 0;
        while (i < text.size()) {
            if (text[i] == u'&') {
                // A reference counts only with its ';' at most 12 characters after the '&', which
                // leaves a lone '&' as in 'A & B' untouched. The result is not read again:
                // '&amp;lt;' becomes '&lt;' and not '<'.
                const qsizetype semicolon = text.indexOf(u';', i + 1);
                if (semicolon > i + 1 && semicolon - i <= 12)
                    if (auto c = entityCharacter(text.mid(i + 1, semicolon - i - 1))) {
                        const char32_t character = *c;
                        out += QString::fromUcs4(&character, 1);
                        i = semicolon + 1;
                        continue;
                    }
            }
            out += text[i++];
        }
        return out;
    }

private:
    QStringView html_;
    qsizetype at_ = 0;
};

// One cell being read: its text as it grows (white space collapsed) and its look.
struct CellBuilder {
    QString text;
    bool pendingSpace = false;
    Look cellLook;                // of the cell (its row's and its own)
    std::optional<Look> textLook; // of its first character
    int col = -1;

    // Takes text with its entities already decoded. White space is only remembered in pendingSpace
    // and written as one space before the next character, across calls too: 'a ' followed by 'b'
    // from an inline element gives 'a b'. At the start of the text or after a line break it is not
    // written.
    void addText(const QString &decoded, const Look &inlineLook) {
        for (QChar c : decoded) {
            if (isSpace(c)) {
                pendingSpace = true;
                continue;
            }
            if (isObjectCharacter(c.unicode()))
                continue;
            // Replaced only after the white-space test, so non-breaking spaces do not collapse:
            // two of them between letters stay two spaces.
            if (c == QChar(0xA0))
                c = u' ';
            if (pendingSpace && !text.isEmpty() && !text.endsWith(u'\n'))
                text += u' ';
            pendingSpace = false;
            // A non-breaking space shows nothing of its font, so the first character that is not
            // one decides the look of the cell's text.
            if (!textLook && c != u' ')
                textLook = inlineLook;
            text += c;
        }
    }
    void addLineBreak() {
        pendingSpace = false;
        text += u'\n';
    }
    // The text without the spaces and line breaks at its ends.
    QString finished() const {
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && (text[start] == u' ' || text[start] == u'\n'))
            ++start;
        while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\n'))
            --end;
        return text.mid(start, end - start);
    }
};

} // namespace

CellBlock cellsFromHtml(QStringView html) {
    Scanner scanner(html);
    // Rows of cells: texts and looks, by column.
    struct ReadCell {
        QString text;
        Look look;
    };
    // An unset entry is a column without a cell of its own, covered by a span or simply not given;
    // a cell that was read but holds no text is set and keeps its look. Rows may differ in length.
    std::vector<std::vector<std::optional<ReadCell>>> rows;
    // Columns still covered by a cell of a row above (rowspan): rows left, by column.
    std::vector<int> coveredRows;

    int tableDepth = 0; // 1 inside the first table, more inside tables nested in it
    bool inRow = false;
    std::optional<CellBuilder> cell;
    Look rowLook;
    // Each entry holds the full look in force inside that element, outer looks included, so taking
    // elements off brings the outer look back without working it out again.
    std::vector<std::pair<QString, Look>> open; // inline elements open in the cell
    int openPastLimit = 0;
    int nextCol = 0;
    bool finished = false;

    const auto inlineLook = [&] { return open.empty() ? cell->cellLook : open.back().second; };
    const auto closeCell = [&] {
        if (!cell)
            return;
        if (!rows.empty() && cell->col >= 0 && cell->col < kMaxLines) {
            auto &row = rows.back();
            if (row.size() <= static_cast<std::size_t>(cell->col))
                row.resize(static_cast<std::size_t>(cell->col) + 1);
            Look look = cell->cellLook;
            // The look of the first character replaces the cell's font as a whole; it was built on
            // cellLook, so nothing the cell gave is lost. backColor is left out, so an inline
            // background does not colour the cell. A cell without visible text keeps cellLook.
            if (cell->textLook) {
                look.fontColor = cell->textLook->fontColor;
                look.fontSize = cell->textLook->fontSize;
                look.bold = cell->textLook->bold;
            }
            row[static_cast<std::size_t>(cell->col)] = ReadCell{cell->finished(), look};
        }
        cell.reset();
        // Elements left open end with their cell; otherwise a b without its end tag would make the
        // cells after it bold.
        open.clear();
        openPastLimit = 0;
    };
    const auto endRow = [&] {
        closeCell();
        if (!inRow)
            return;
        inRow = false;
        // Counts each span down once per row, and inRow keeps a repeated row end from counting
        // twice. A rowspan of 2 set in row 0 is 1 during row 1, where the column is skipped, and 0
        // in row 2, where it is free.
        for (int &left : coveredRows)
            left = std::max(left - 1, 0);
    };
    const auto startRow = [&](const Tag &tag) {
        endRow();
        if (rows.size() >= static_cast<std::size_t>(kMaxLines)) {
            finished = true; // the rows past what a table can hold are not read
            return;
        }
        rows.emplace_back();
        inRow = true;
        nextCol = 0;
        rowLook = lookOf(tag);
    };

    QStringView text;
    while (!finished && !scanner.atEnd()) {
        const std::optional<Tag> tag = scanner.next(text);
        if (!tag) {
            if (cell && !text.isEmpty())
                cell->addText(Scanner::decodeEntities(text), inlineLook());
            continue;
        }
        // Nested tables only move the depth. Their rows and cells fail the tests for depth 1 below
        // and are handled as inline elements, so their text runs into the outer cell.
        if (tag->name == u"table") {
            if (!tag->closing) {
                ++tableDepth;
            } else if (tableDepth > 0 && --tableDepth == 0) {
                endRow();
                break; // only the first table
            }
            continue;
        }
        if (tableDepth == 0)
            continue;
        if (tableDepth == 1 && tag->name == u"tr") {
            if (tag->closing)
                endRow();
            else
                startRow(*tag);
            continue;
        }
        if (tableDepth == 1 && (tag->name == u"td" || tag->name == u"th")) {
            if (tag->closing) {
                closeCell();
                continue;
            }
            closeCell();
            // A cell outside a row opens one, as if a bare tr stood before it. startRow may set
            // finished instead, and then there is no row to put the cell in.
            if (!inRow) {
                Tag row;
                row.name = QStringLiteral("tr");
                startRow(row);
                if (finished)
                    break;
            }
            while (static_cast<std::size_t>(nextCol) < coveredRows.size() &&
                   coveredRows[static_cast<std::size_t>(nextCol)] > 0)
                ++nextCol;
            cell.emplace();
            cell->col = nextCol;
            cell->cellLook = rowLook;
            // The row's look lies underneath, so a cell's own bgcolor wins over that of its row.
            cell->cellLook.overlay(lookOf(*tag));
            const int colSpan = std::clamp(tag->attribute(u"colspan").toInt(), 1, kMaxLines);
            const int rowSpan = std::clamp(tag->attribute(u"rowspan").toInt(), 1, kMaxLines);
            const auto end = static_cast<std::size_t>(std::min(nextCol + colSpan, kMaxLines));
            if (coveredRows.size() < end)
                coveredRows.resize(end, 0);
            // A cell at column 1 with colspan 2 and rowspan 3 marks columns 1 and 2 with 3 and
            // moves nextCol to 3; only column 1 receives its text. When nextCol is past the limit,
            // start and end are equal and nothing is marked.
            for (auto c = static_cast<std::size_t>(std::min(nextCol, kMaxLines)); c < end; ++c)
                coveredRows[c] = rowSpan;
            nextCol += colSpan;
            continue;
        }
        if (!cell)
            continue;
        // Inside a cell: line breaks and the look of its text.
        if (tag->name == u"br") {
            if (!tag->closing)
                cell->addLineBreak();
            continue;
        }
        if (tag->name == u"p" || tag->name == u"div" || tag->name == u"li") {
            if (!cell->finished().isEmpty())
                cell->addLineBreak();
        }
        if (isVoidElement(tag->name))
            continue;
        if (!tag->closing && !tag->selfClosing) {
            // Elements past the limit are only counted, so that their end tags can be matched off
            // before the stack is touched again.
            if (static_cast<int>(open.size()) >= kMaxOpenElements) {
                ++openPastLimit;
                continue;
            }
            Look look = inlineLook();
            look.overlay(lookOf(*tag));
            open.emplace_back(tag->name, look);
        } else if (tag->closing) {
            if (openPastLimit > 0) {
                --openPastLimit;
                continue;
            }
            // The element it closes, and whatever was left open inside it.
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (it->first == tag->name) {
                    // std::next(it).base() is the forward iterator to the element it points at.
                    // With b, i and font open, the end of i removes i and font and leaves b. An
                    // end tag that matches nothing open removes nothing.
                    open.erase(std::next(it).base(), open.end());
                    break;
                }
        }
    }
    closeCell();

    CellBlock block;
    if (!block.takeCountsOf(rows))
        return {};
    const auto cells = static_cast<std::size_t>(block.rows * block.cols);
    block.texts.resize(cells);
    block.attrs.resize(cells, CellAttr{kBlack, kWhite, 0, false});
    // The attributes start as plain defaults, and known tells them from values that were read:
    // black with fontColor false means the HTML gave no colour. Set both together.
    block.known.resize(cells, CellBlock::Known{false, false, false, false});
    for (int r = 0; r < block.rows; ++r) {
        const auto &row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const auto &read = row[static_cast<std::size_t>(c)];
            if (!read)
                continue;
            const std::size_t i = block.index(c, r);
            block.texts[i] = read->text;
            CellAttr &attr = block.attrs[i];
            CellBlock::Known &known = block.known[i];
            if (read->look.fontColor) {
                attr.fontColor = *read->look.fontColor;
                known.fontColor = true;
            }
            if (read->look.backColor) {
                attr.backColor = *read->look.backColor;
                known.backColor = true;
            }
            if (read->look.fontSize) {
                attr.fontSize = *read->look.fontSize;
                known.fontSize = true;
            }
            if (read->look.bold) {
                attr.bold = *read->look.bold;
                known.bold = true;
            }
        }
    }
    return block;
}

int pointsOnHtmlScale(int points) {
    return kHtmlSizePoints[htmlSizeOfPoints(points) - 1];
}

int htmlSizeOfPoints(int points) {
    // The size whose points are nearest; the smaller one when halfway.
    int best = 1;
    // The strict comparison keeps the earlier size on a tie, since the table rises: 16 lies 2 from
    // both 14 and 18, and size 4 stays.
    for (int size = 1; size <= 7; ++size)
        if (std::abs(kHtmlSizePoints[size - 1] - points) <
            std::abs(kHtmlSizePoints[best - 1] - points))
            best = size;
    return best;
}

} // namespace padwright
