// The layout document under any sequence of edits, undos, redos, reads, writes, restores and
// step limits, against a plain reference: the list of whole layouts the history holds, where it
// stands, the file the layout belongs to and where the layout is as its file holds it. After
// every operation the document's layout, its counts, whether it is modified and its file name
// are the reference's.
#include "fuzz_support.h"
#include "layout_content.h"
#include "layout_document.h"
#include "layout_text.h"
#include "layouts.h"
#include "table_edit.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace padwright;

// The file a layout belongs to, and whether it was read there (rather than written).
struct Origin {
    QString file;
    bool read = false;
    friend bool operator==(const Origin &, const Origin &) = default;
};


// The document as a list of whole states.
struct Reference {
    std::vector<LayoutContent> states;
    // The origin each step changed (before, after), for the steps that changed it.
    std::vector<std::optional<std::pair<Origin, Origin>>> originSteps;
    // The name each step was made with (none for the start).
    std::vector<QString> names{QString()};
    std::size_t current = 0;
    Origin origin;
    std::vector<std::pair<std::size_t, QString>> cleanPoints{{0, QString()}};
    int limit = LayoutHistory::kDefaultStepLimit;

    explicit Reference(const Layout &layout) {
        states.emplace_back(layout);
        originSteps.emplace_back();
    }
    bool modified() const {
        for (const auto &[index, file] : cleanPoints)
            if (index == current && file == origin.file)
                return false;
        return true;
    }
    // A change to `after` with the origin `to`: a step when the layout differs; a new origin
    // alone (a read of an equal layout) is no step, as a write is none.
    bool step(const LayoutContent &after, const Origin &to, const QString &name) {
        if (after == states[current]) {
            origin = to;
            return false;
        }
        states.erase(states.begin() + static_cast<std::ptrdiff_t>(current) + 1, states.end());
        originSteps.erase(originSteps.begin() + static_cast<std::ptrdiff_t>(current) + 1,
                          originSteps.end());
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(current) + 1, names.end());
        names.push_back(name);
        std::erase_if(cleanPoints, [&](const auto &point) { return point.first > current; });
        states.push_back(after);
        originSteps.push_back(to == origin ? std::nullopt
                                           : std::optional(std::pair(origin, to)));
        origin = to;
        ++current;
        keepWithinLimit();
        return true;
    }
    void keepWithinLimit() {
        while (static_cast<int>(states.size()) - 1 > limit && current > 0) {
            states.erase(states.begin());
            originSteps.erase(originSteps.begin());
            names.erase(names.begin());
            --current;
            for (auto &point : cleanPoints)
                --point.first; // a point at 0 wraps and is dropped below
            std::erase_if(cleanPoints,
                          [&](const auto &point) { return point.first > states.size(); });
        }
    }
    void clean() {
        std::erase_if(cleanPoints, [&](const auto &point) { return point.second == origin.file; });
        cleanPoints.emplace_back(current, origin.file);
    }
    void undo() {
        if (current == 0)
            return;
        if (originSteps[current])
            origin = originSteps[current]->first;
        --current;
    }
    void redo() {
        if (current + 1 >= states.size())
            return;
        ++current;
        if (originSteps[current])
            origin = originSteps[current]->second;
    }
};

const QString &folder() {
    // In memory where there is such a folder: the writes' syncs would otherwise set the pace.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                                 ? QStringLiteral("/dev/shm/pw-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/pw-fuzz-XXXXXX"));
    static const QString path = dir.path() + u'/';
    return path;
}

QString layoutText(const Layout &layout) {
    QStringList lines;
    writeLayout(layout.grid, layout.props, layout.attrs, lines);
    return lines.join(QStringLiteral("\r\n"));
}

// Changes the layout as the byte says: a text, an attribute, a size, a count, the table's size.
void change(Layout &layout, ByteReader &in) {
    GridModel &grid = layout.grid;
    switch (in.next() % 5) {
    case 0: {
        QString text;
        for (int n = in.next() % 3; n > 0; --n)
            text += QChar(u'a' + in.next() % 3);
        grid.setCell(in.next() % grid.colCount(), in.next() % grid.rowCount(), text);
        break;
    }
    case 1: {
        CellAttr &attr = layout.attrs[static_cast<std::size_t>(in.next() % grid.colCount())]
                                     [static_cast<std::size_t>(in.next() % grid.rowCount())];
        attr.backColor = in.next() % 3;
        break;
    }
    case 2:
        grid.setColWidth(in.next() % grid.colCount(), 10 + in.next() % 3);
        break;
    case 3: { // a column in or out, as the table commands do it
        const int at = in.next() % grid.colCount();
        if (in.next() % 2 && grid.colCount() < 4)
            insertLines(layout, Axis::Columns, at, 1);
        else if (grid.colCount() > 1)
            deleteLines(layout, Axis::Columns, at, 1);
        break;
    }
    default:
        layout.props.fontSize = in.next() % 3;
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    LayoutDocument document;
    {
        const auto start = std::make_unique<Layout>();
        readLayout(start->grid, start->props, start->attrs,
                   QStringList{QStringLiteral("縦,2,520,9"), QStringLiteral("横,2,520,9"),
                               QStringLiteral("a,b"), QStringLiteral("c,d")});
        document.startFrom(*start);
    }
    const Layout *layout = &document.layout();
    Reference reference(*layout);
    const QString files[2] = {folder() + QStringLiteral("keyStr1.txt"),
                              folder() + QStringLiteral("keyStr2.txt")};

    const auto check = [&] {
        FUZZ_CHECK(reference.states[reference.current].matches(*layout));
        FUZZ_CHECK(document.undoCount() == static_cast<int>(reference.current));
        FUZZ_CHECK(document.redoCount() ==
                   static_cast<int>(reference.states.size() - reference.current - 1));
        FUZZ_CHECK(document.fileName() == reference.origin.file);
        FUZZ_CHECK(document.isModified() == reference.modified());
        // What the menu names: the step an undo takes back, the one a redo brings.
        FUZZ_CHECK(document.undoText() ==
                   (reference.current > 0 ? reference.names[reference.current] : QString()));
        FUZZ_CHECK(document.redoText() == (reference.current + 1 < reference.names.size()
                                               ? reference.names[reference.current + 1]
                                               : QString()));
    };

    ByteReader in(data, size);
    static const bool trace = qEnvironmentVariableIsSet("PW_FUZZ_TRACE");
    for (int operations = 0; !in.done() && operations < 400; ++operations) {
        const int operation = in.next() % 8;
        if (trace)
            std::fprintf(stderr, "op %d: undo %d/%zu redo %d modified %d file %s\n", operation,
                         document.undoCount(), reference.current, document.redoCount(), document.isModified(),
                         qPrintable(document.fileName()));
        switch (operation) {
        case 0:
        case 1: { // an edit of a copy, so that the reference knows what it should give
            Layout expected;
            copyLayout(*layout, expected);
            ByteReader again = in;
            change(expected, again);
            const bool stepped =
                document.edit(QStringLiteral("変更"), [&](Layout &l) { change(l, in); });
            FUZZ_CHECK(stepped == reference.step(LayoutContent(expected), reference.origin,
                                                 QStringLiteral("変更")));
            break;
        }
        case 2:
            document.undo();
            reference.undo();
            break;
        case 3:
            document.redo();
            reference.redo();
            break;
        case 4: { // a read of one of the states the history held, from one of the files
            const LayoutContent &from = reference.states[static_cast<std::size_t>(in.next()) %
                                                   reference.states.size()];
            Layout source;
            copyLayout(*layout, source);
            source.grid.setTexts(from.texts);
            const QString &file = files[in.next() % 2];
            const QString text = layoutText(source);
            const LayoutContent expected(*readLayoutCopy(*layout, text)); // what the text says
            document.read(file, text);
            reference.step(expected, {QFileInfo(file).absoluteFilePath(), true},
                           QStringLiteral("読み込み"));
            reference.clean();
            break;
        }
        case 5: { // a write to one of the files
            const QString &file = files[in.next() % 2];
            document.write(file, TextEncoding::CodePage932);
            reference.origin = {QFileInfo(file).absoluteFilePath(), false};
            reference.clean();
            break;
        }
        case 6: { // work brought back for a key file, or for none
            const QString file = in.next() % 2 ? files[0] : QString();
            Layout source;
            copyLayout(*layout, source);
            change(source, in);
            const QString text = layoutText(source);
            if (trace)
                std::fprintf(stderr, "%s\n", qPrintable(text));
            const LayoutContent expected(*readLayoutCopy(*layout, text));
            document.restore(file, text, QStringLiteral("復元"));
            reference.step(expected, {file, !file.isEmpty()}, QStringLiteral("復元"));
            break;
        }
        default: { // a new step limit (never below the history's least)
            const int limit = in.next();
            document.setStepLimit(limit);
            reference.limit = std::max(limit, LayoutHistory::kMinSteps);
            reference.keepWithinLimit();
            break;
        }
        }
        if (trace)
            std::fprintf(stderr, "   -> undo %d/%zu file %s / %s\n", document.undoCount(),
                         reference.current, qPrintable(document.fileName()),
                         qPrintable(reference.origin.file));
        check();
    }
    return 0;
}
