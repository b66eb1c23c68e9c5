#include "layout_tool.h"

#include "cell_painter.h"
#include "code_page_932.h"
#include "error.h"
#include "fonts.h"
#include "grid_geometry.h"
#include "grid_paint.h"
#include "key_files.h"
#include "keypad_pictures.h"
#include "layout_checks.h"
#include "layout_text.h"
#include "layouts.h"
#include "system_colors.h"
#include "text_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

#include <array>
#include <memory>

namespace padwright {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A picture a viewer can open; anything larger would take gigabytes for a file of a few lines.
constexpr int kMaxImageSide = 16384;
constexpr qint64 kMaxImagePixels = 64 * 1024 * 1024;

const char *const kUsageText =
    "Usage: padwright-layout check FILE|FOLDER...\n"
    "       padwright-layout lint FILE|FOLDER...\n"
    "       padwright-layout format [--utf8] IN OUT\n"
    "       padwright-layout render FILE OUT.png\n"
    "       padwright-layout sheet FOLDER OUT.png\n"
    "       padwright-layout --help | --version\n"
    "\n"
    "Checks and normalises soft-key layout files (keyStr1.txt ... keyStr.txt).\n"
    "A FOLDER stands for the twelve key files of a data folder, in the key panel's order\n"
    "(keyStr1.txt ... keyStr9.txt, keyStr0.txt, keyNum.txt, keyStr.txt); absent ones are skipped.\n"
    "\n"
    "  check FILE|FOLDER...\n"
    "                  read each file as the editor does and print one line per file:\n"
    "                  \"FILE: ok, R rows, C columns\" or \"FILE: line N: MESSAGE\"; a file\n"
    "                  with a byte-order mark gets its encoding after: \"(UTF-8)\", "
    "\"(UTF-16LE)\"\n"
    "                  or \"(UTF-16BE)\".\n"
    "  lint FILE|FOLDER...\n"
    "                  print what the host would show wrong, one line per cell, in cell order:\n"
    "                  \"FILE: cell C,R: text clipped (needs W\u00d7H px, cell w\u00d7h px)\" when "
    "a\n"
    "                  text does not fit its cell's text area (the cell less 3 pixels on the\n"
    "                  right) at its size and emphasis, \"FILE: cell C,R: low contrast 1.8:1\n"
    "                  (#RRGGBB on #RRGGBB)\" when its colours contrast less than 3:1 (WCAG 2).\n"
    "                  \"FILE: looks like UTF-8 without a byte-order mark; read as code page\n"
    "                  932 its texts are garbled\" for such a file. Nothing is printed for a\n"
    "                  good file; a file that does not read gets its check line.\n"
    "  format [--utf8] IN OUT\n"
    "                  read IN and write it to OUT exactly as the editor writes a key file\n"
    "                  (code page 932, CR LF); OUT is replaced only when IN reads cleanly.\n"
    "                  A text that code page 932 cannot hold is refused, one line per line\n"
    "                  that holds it; with --utf8 it is written as UTF-8 with a byte-order\n"
    "                  mark instead.\n"
    "  render FILE OUT.png\n"
    "                  paint the layout as the editor shows it (nothing selected) into a PNG\n"
    "                  of the grid's full size (at most 16384 pixels a side and 64 Mi pixels);\n"
    "                  no display is needed.\n"
    "  sheet FOLDER OUT.png\n"
    "                  every present keypad of the folder on one picture, in the key panel's\n"
    "                  3 x 4 order, each under its key's name.\n"
    "\n"
    "Exit status: 0 when every file is good, 1 when any is not (or has findings, for lint),\n"
    "2 on a usage error.\n";

const QString kUnmarkedUtf8Line = QStringLiteral(
    "looks like UTF-8 without a byte-order mark; read as code page 932 its texts are garbled");

// A file read whole that looks half written.
QStringList halfWrittenLines(const TextFileFacts &facts) {
    QStringList lines;
    if (facts.cutShort)
        lines << QStringLiteral("the last line ends without a line break: the file may have been "
                                "cut short, and its last value may be another");
    if (facts.changing)
        lines << QStringLiteral("the file kept changing while it was read: another program may "
                                "be writing it");
    return lines;
}

QString failureLine(const QString &file, const Error &error) {
    if (error.line() > 0)
        return QStringLiteral("%1: line %2: %3").arg(file).arg(error.line()).arg(error.message());
    return QStringLiteral("%1: %2").arg(file, error.message());
}

// Reads a file into the layout; on failure prints the file's line (and, for a file that looks
// like UTF-8 without its mark, the line that says so) and returns false.
bool readLayoutFile(const QString &file, Layout &layout, QTextStream &out,
                    TextFileFacts *facts = nullptr) {
    TextFileFacts read;
    try {
        const QString text = loadText(file, &read);
        if (facts)
            *facts = read;
        readLayout(layout.grid, layout.props, layout.attrs, QStringView(text));
        return true;
    } catch (const Error &error) {
        out << failureLine(file, error) << '\n';
        if (read.looksLikeUnmarkedUtf8)
            out << file << QStringLiteral(": ") << kUnmarkedUtf8Line << '\n';
        return false;
    }
}

// The files the arguments name: a folder stands for its present key files, in the key panel's
// order. False (with a line) when a folder holds none.
bool expandFolders(const QStringList &arguments, QStringList &files, QTextStream &out) {
    for (const QString &argument : arguments) {
        if (!QFileInfo(argument).isDir()) {
            files << argument;
            continue;
        }
        const QStringList present = presentKeyFiles(argument);
        if (present.isEmpty()) {
            out << QStringLiteral("%1: キーファイルがありません").arg(argument) << '\n';
            return false;
        }
        for (const QString &file : present)
            files << QDir::toNativeSeparators(file);
    }
    return true;
}

int check(const QStringList &arguments, QTextStream &out) {
    QStringList files;
    if (!expandFolders(arguments, files, out))
        return kFailed;
    int status = kOk;
    for (const QString &file : files) {
        auto layout = std::make_unique<Layout>();
        TextFileFacts facts;
        if (readLayoutFile(file, *layout, out, &facts)) {
            out << QStringLiteral("%1: ok, %2 rows, %3 columns")
                       .arg(file)
                       .arg(layout->grid.rowCount())
                       .arg(layout->grid.colCount());
            if (facts.encoding != TextFileFacts::CodePage932)
                out << QStringLiteral(" (%1)").arg(encodingName(facts.encoding));
            out << '\n';
            // Readable all the same: said, and the exit code stays that of a readable file.
            for (const QString &line : halfWrittenLines(facts))
                out << file << QStringLiteral(": ") << line << '\n';
        } else {
            status = kFailed;
        }
    }
    return status;
}

int format(const QString &in, const QString &outFile, bool utf8, QTextStream &out) {
    auto layout = std::make_unique<Layout>();
    if (!readLayoutFile(in, *layout, out))
        return kFailed;
    QStringList lines;
    try {
        writeLayout(layout->grid, layout->props, layout->attrs, lines);
    } catch (const Error &error) {
        out << failureLine(in, error) << '\n';
        return kFailed;
    }
    TextEncoding encoding = TextEncoding::CodePage932;
    if (encodingFor(lines) != TextEncoding::CodePage932) {
        if (!utf8) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (const auto outside = charactersOutsideCodePage932(lines[i]); !outside.isEmpty())
                    out << failureLine(in, Error(unwritableCharactersError(outside).message(),
                                                 static_cast<int>(i + 1)))
                        << '\n';
            return kFailed;
        }
        encoding = TextEncoding::Utf8;
    }
    try {
        saveTextFile(outFile, lines, encoding);
    } catch (const Error &error) {
        out << failureLine(outFile, error) << '\n';
        return kFailed;
    }
    return kOk;
}

// Fonts and colours as the editor paints them.
void prepareToPaint() {
    installPaletteSystemColors();
    useJapaneseFace();
}

int lint(const QStringList &arguments, QTextStream &out) {
    QStringList files;
    if (!expandFolders(arguments, files, out))
        return kFailed;
    prepareToPaint();
    const QFont font = layoutGridFont();
    int status = kOk;
    for (const QString &file : files) {
        auto layout = std::make_unique<Layout>();
        TextFileFacts facts;
        if (!readLayoutFile(file, *layout, out, &facts)) {
            status = kFailed;
            continue;
        }
        if (facts.looksLikeUnmarkedUtf8) {
            out << file << QStringLiteral(": ") << kUnmarkedUtf8Line << '\n';
            status = kFailed;
        }
        for (const QString &line : halfWrittenLines(facts)) {
            out << file << QStringLiteral(": ") << line << '\n';
            status = kFailed;
        }
        for (const CellFinding &finding :
             checkLayout(layout->grid, layout->props, layout->attrs, font)) {
            out << file << QStringLiteral(": ") << findingLine(finding) << '\n';
            status = kFailed;
        }
    }
    return status;
}

// A picture of a size a viewer can open; otherwise a line about it.
bool pictureSizeAllowed(const QString &in, const QSize &size, QTextStream &out) {
    if (size.width() <= kMaxImageSide && size.height() <= kMaxImageSide &&
        qint64(size.width()) * size.height() <= kMaxImagePixels)
        return true;
    out << QStringLiteral("%1: 画像が大きすぎます (%2×%3 ピクセル、一辺 %4・合わせて %5 "
                          "ピクセルまで)")
               .arg(in)
               .arg(size.width())
               .arg(size.height())
               .arg(kMaxImageSide)
               .arg(kMaxImagePixels)
        << '\n';
    return false;
}

QImage renderLayout(const Layout &l) {
    return renderGridImage(l.grid, gridExtent(l.grid), layoutGridFont(),
                           [&l](QPainter &canvas, int col, int row, QRect rect, CellState state) {
                               drawAttributedCell(canvas, l.grid, col, row, rect, state, l.props,
                                                  l.attrs);
                           });
}

bool savePicture(const QImage &image, const QString &outFile, QTextStream &out) {
    // Encoded first, then written by the rules of every output: never over a device, a pipe or
    // a folder, never half a file.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        out << failureLine(outFile, fileCreateError(QFileInfo(outFile).absoluteFilePath(),
                                                    QStringLiteral("PNG を作れません")))
            << '\n';
        return false;
    }
    try {
        saveFileBytes(outFile, png);
    } catch (const Error &error) {
        out << failureLine(outFile, error) << '\n';
        return false;
    }
    return true;
}

int render(const QString &in, const QString &outFile, QTextStream &out) {
    auto layout = std::make_unique<Layout>();
    if (!readLayoutFile(in, *layout, out))
        return kFailed;
    prepareToPaint();
    if (!pictureSizeAllowed(in, gridExtent(layout->grid), out))
        return kFailed;
    return savePicture(renderLayout(*layout), outFile, out) ? kOk : kFailed;
}

int sheet(const QString &folder, const QString &outFile, QTextStream &out) {
    if (!QFileInfo(folder).isDir()) {
        out << QStringLiteral("%1: フォルダーではありません").arg(folder) << '\n';
        return kFailed;
    }
    prepareToPaint();
    // Every keypad is read and the picture's size known before anything is drawn: a sheet too
    // large is refused at once.
    // A key whose file does not read keeps its place, marked as the overview marks it.
    std::vector<std::unique_ptr<Layout>> layouts(kKeyCount);
    std::vector<QSize> sizes(kKeyCount);
    QStringList notes;
    int status = kOk;
    const QString dataFolder = asDataFolder(folder);
    int present = 0;
    for (int i = 0; i < kKeyCount; ++i) {
        notes.append(QString());
        if (!keyFilePresent(dataFolder, i))
            continue;
        ++present;
        const QString file = QDir::toNativeSeparators(keyFileName(dataFolder, i));
        auto layout = std::make_unique<Layout>();
        if (!readLayoutFile(file, *layout, out)) {
            notes.back() = QStringLiteral("読めません");
            status = kFailed;
            continue;
        }
        if (!pictureSizeAllowed(file, gridExtent(layout->grid), out))
            return kFailed;
        sizes[static_cast<size_t>(i)] = gridExtent(layout->grid);
        layouts[static_cast<size_t>(i)] = std::move(layout);
    }
    if (present == 0) {
        out << QStringLiteral("%1: キーファイルがありません").arg(folder) << '\n';
        return kFailed;
    }
    const QStringList names(keyNames.begin(), keyNames.end());
    if (!pictureSizeAllowed(folder, contactSheetSize(sizes, names, layoutGridFont()), out))
        return kFailed;
    std::vector<QImage> keypads(kKeyCount);
    for (int i = 0; i < kKeyCount; ++i)
        if (const auto &layout = layouts[static_cast<size_t>(i)])
            keypads[static_cast<size_t>(i)] = renderLayout(*layout);
    const QImage picture = contactSheet(keypads, names, layoutGridFont(), notes);
    return savePicture(picture, outFile, out) ? status : kFailed;
}

} // namespace

bool layoutToolNeedsGui(const QStringList &arguments) {
    return !arguments.isEmpty() &&
           (arguments[0] == u"render" || arguments[0] == u"lint" || arguments[0] == u"sheet");
}

namespace {

// One line saying what was wrong, and where to look.
int usageError(QTextStream &err, const QString &what) {
    err << QStringLiteral("padwright-layout: %1 (see padwright-layout --help)").arg(what) << '\n';
    return kUsage;
}

} // namespace

int runLayoutTool(const QStringList &arguments, QTextStream &out, QTextStream &err) {
    if (arguments.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString &command = arguments[0];
    // Files are named as the system names them (backslashes on Windows), also in every line.
    QStringList rest;
    for (const QString &argument : arguments.mid(1))
        rest << QDir::toNativeSeparators(argument);
    if (arguments.size() == 1 && (command == u"--help" || command == u"-h")) {
        out << kUsageText;
        return kOk;
    }
    if (arguments.size() == 1 && command == u"--version") {
        out << "padwright-layout " PADWRIGHT_VERSION "\n";
        return kOk;
    }
    if (command == u"check" || command == u"lint") {
        if (rest.isEmpty())
            return usageError(err,
                              QStringLiteral("%1 needs at least one file or folder").arg(command));
        return command == u"check" ? check(rest, out) : lint(rest, out);
    }
    if (command == u"format") {
        QStringList files = rest;
        const bool utf8 = files.removeAll(QStringLiteral("--utf8")) > 0;
        if (files.size() != 2)
            return usageError(err, QStringLiteral("format needs an input and an output file"));
        return format(files[0], files[1], utf8, out);
    }
    if (command == u"render") {
        if (rest.size() != 2)
            return usageError(err, QStringLiteral("render needs an input and an output file"));
        return render(rest[0], rest[1], out);
    }
    if (command == u"sheet") {
        if (rest.size() != 2)
            return usageError(err, QStringLiteral("sheet needs a folder and an output file"));
        return sheet(rest[0], rest[1], out);
    }
    if (command.startsWith(u'-'))
        return usageError(err, QStringLiteral("unknown option '%1'").arg(command));
    return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace padwright
