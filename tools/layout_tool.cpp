/*
 * Carries out the commands of a command-line tool that checks, rewrites and draws keypad layout
 * files. The entry point picks the command, counts its arguments and hands over native file names;
 * the command reads each file into a fresh layout, then reports on it, writes it out as text or
 * paints it to a PNG. Errors thrown on the way are caught close to the call and become one line of
 * text each. Lines about files go to one stream and usage errors to the other, and each command's
 * return value is the exit code.
 */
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
// The side limit alone is not enough: 16384 × 16384 is 268,435,456 pixels, four times this limit
// of 67,108,864. At the full side of 16384 the other side can be at most 4096.
constexpr qint64 kMaxImagePixels = 64 * 1024 * 1024;

const char *const kUsageText =
    "使い方: padwright-layout check ファイル|フォルダー...\n"
    "        padwright-layout lint ファイル|フォルダー...\n"
    "        padwright-layout format [--utf8] 入力 出力\n"
    "        padwright-layout render ファイル 出力.png\n"
    "        padwright-layout sheet フォルダー 出力.png\n"
    "        padwright-layout --help | --version\n"
    "\n"
    "ソフトキーのレイアウトファイル (keyStr1.txt … keyStr.txt) を確かめ、整えます。\n"
    "フォルダーはデータフォルダーの 12 のキーファイルを、キーパネルの順 (keyStr1.txt …\n"
    "keyStr9.txt、keyStr0.txt、keyNum.txt、keyStr.txt) で表します。ないものは飛ばします。\n"
    "\n"
    "  check ファイル|フォルダー...\n"
    "      エディターと同じに読み、ファイルごとに 1 行を書きます: 「ファイル: 正常、R 行 C 列」\n"
    "      または「ファイル: N 行目: メッセージ」。バイトオーダーマークのあるファイルには\n"
    "      その後に符号化を添えます: 「(UTF-8)」「(UTF-16LE)」「(UTF-16BE)」。\n"
    "  lint ファイル|フォルダー...\n"
    "      ホストで正しく見えないものを、セルごとに 1 行、セルの順に書きます:\n"
    "      文字がセルの文字の範囲 (セルの右 3 ピクセルを除く) に収まらないとき\n"
    "      「ファイル: セル C,R: 文字が収まりません (W×H ピクセル必要、セルは w×h ピクセル)」、\n"
    "      文字色と背景色のコントラストが 3:1 (WCAG 2) より低いとき\n"
    "      「ファイル: セル C,R: コントラストが低い 1.8:1 (#RRGGBB の文字、#RRGGBB の背景)」。\n"
    "      バイトオーダーマークのない UTF-8 らしいファイルにはそう書きます。よいファイルには\n"
    "      何も書きません。読めないファイルには check の行を書きます。\n"
    "  format [--utf8] 入力 出力\n"
    "      入力を読み、エディターがキーファイルを書くとおりに出力に書きます (コードページ\n"
    "      932、CR LF)。出力は入力が問題なく読めたときだけ置き換えます。コードページ 932 で\n"
    "      書けない文字は、それを含む行ごとに 1 行で断ります。--utf8 のときは代わりに\n"
    "      バイトオーダーマーク付きの UTF-8 で書きます。\n"
    "  render ファイル 出力.png\n"
    "      レイアウトをエディターの表示のとおり (選択なし) に、グリッドの大きさの PNG に\n"
    "      描きます (一辺 16384 ピクセル、合わせて 64 Mi ピクセルまで)。画面は要りません。\n"
    "  sheet フォルダー 出力.png\n"
    "      フォルダーにあるキーパッドを全部、キーパネルの 3 × 4 の順に、キーの名前の下に\n"
    "      並べて 1 枚に描きます。\n"
    "\n"
    "終了コード: どのファイルもよいとき 0、そうでないもの (lint では指摘) があるとき 1、\n"
    "使い方の誤りのとき 2。\n";

const QString kUnmarkedUtf8Line =
    QStringLiteral("バイトオーダーマークのない UTF-8 のようです。コードページ 932 として読むと"
                   "文字化けします");

// A file read whole that looks half written.
QStringList halfWrittenLines(const TextFileFacts &facts) {
    // Both signs can hold for one file, which then gets two lines. An empty list means that
    // neither was seen.
    QStringList lines;
    if (facts.cutShort)
        lines << QStringLiteral("最後の行が改行で終わっていません。書き込みが途中で切れた"
                                "ファイルのようです。最後の値を確かめてください");
    if (facts.changing)
        lines << QStringLiteral("読み込んでいる間も変わり続けていました。ほかのプログラムが"
                                "書き込み中のようです");
    return lines;
}

// An error without a line number (0 or less) concerns the file as a whole, so the number is left
// out.
QString failureLine(const QString &file, const Error &error) {
    if (error.line() > 0)
        return QStringLiteral("%1: %2 行目: %3").arg(file).arg(error.line()).arg(error.message());
    return QStringLiteral("%1: %2").arg(file, error.message());
}

// Reads a file into the layout; on failure prints the file's line (and, for a file that looks
// like UTF-8 without its mark, the line that says so) and returns false.
bool readLayoutFile(const QString &file, Layout &layout, QTextStream &out,
                    TextFileFacts *facts = nullptr) {
    // Declared outside the try block so that the handler can still look at the facts when parsing
    // throws after the text was loaded.
    TextFileFacts read;
    try {
        const QString text = loadText(file, &read);
        // Handed over before parsing, so the caller has the facts even for a text that does not
        // parse. If loading itself throws, the caller's copy stays as it was.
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
    // An argument that is not a folder passes through unchecked: a missing file is reported later,
    // when it is read. The first folder without key files ends the loop, and both callers then
    // stop before they read anything, even the files named ahead of it.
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
    // One bad file does not end the run. The status turns to failed and stays so, while the
    // remaining files still get their lines.
    int status = kOk;
    for (const QString &file : files) {
        auto layout = std::make_unique<Layout>();
        TextFileFacts facts;
        if (readLayoutFile(file, *layout, out, &facts)) {
            out << QStringLiteral("%1: 正常、%2 行 %3 列")
                       .arg(file)
                       .arg(layout->grid.rowCount())
                       .arg(layout->grid.colCount());
            // Code page 932 is the plain case and goes unmentioned; any other encoding is added to
            // the same line, before the line break.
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

// The output file is touched in the last step alone. A failure to read, to lay out the lines or to
// fit the code page returns earlier and leaves an existing output as it was.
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
    // The utf8 flag permits UTF-8 but does not force it: lines that fit code page 932 are written
    // in it even with the flag. The flag matters when they do not fit, where it chooses between a
    // refusal and UTF-8.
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
    // The commands that paint or measure call this first, before they ask for the grid font or a
    // grid's extent.
    installPaletteSystemColors();
    useJapaneseFace();
}

// Stricter than check: signs of a half-written file or of unmarked UTF-8 also make the exit code 1
// here, although the file could be read. Such a file still goes on to the cell checks, so one run
// shows everything found.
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
        // Reached for files that were read. For one that failed, readLayoutFile has already
        // printed this line, so it does not appear twice.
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
    // The sides are compared first, so the product is formed only for sides up to 16384. Both
    // tests are needed: 10000 × 8000 passes the first, but its 80,000,000 pixels fail the second.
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

// The image routine receives the grid, its extent and the font. The properties and attributes
// reach the cells through the callback, which refers to the caller's layout rather than copying
// it.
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
    // A null image ends here too, since QImage refuses to save one. The output file has not been
    // touched at this point.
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
    // Checked before drawing, so that the memory for a refused picture is never asked for.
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
    // Layouts, sizes and notes share the key's index. An absent key leaves a null layout, a
    // default size and an empty note; an unreadable one differs in its note alone.
    std::vector<QSize> sizes(kKeyCount);
    QStringList notes;
    int status = kOk;
    const QString dataFolder = asDataFolder(folder);
    int present = 0;
    for (int i = 0; i < kKeyCount; ++i) {
        // Appended before either continue, so that there is one note for each key and the last one
        // belongs to key i.
        notes.append(QString());
        if (!keyFilePresent(dataFolder, i))
            continue;
        // Counted before reading: a folder whose files all fail to read still gives a sheet of
        // marked places, with exit code 1. Only a folder with no key files at all is refused
        // below.
        ++present;
        const QString file = QDir::toNativeSeparators(keyFileName(dataFolder, i));
        auto layout = std::make_unique<Layout>();
        if (!readLayoutFile(file, *layout, out)) {
            notes.back() = QStringLiteral("読めません");
            status = kFailed;
            continue;
        }
        // Unlike an unreadable file, a keypad that is too large ends the whole command, and no
        // sheet is written.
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
    // Keypads that each pass can be too large together: twelve of 4000 × 3000 are 12,000,000
    // pixels each, but at least 144,000,000 on one sheet.
    if (!pictureSizeAllowed(folder, contactSheetSize(sizes, names, layoutGridFont()), out))
        return kFailed;
    std::vector<QImage> keypads(kKeyCount);
    // A key without a layout keeps its null image, so the pictures stay in step with the names and
    // notes.
    for (int i = 0; i < kKeyCount; ++i)
        if (const auto &layout = layouts[static_cast<size_t>(i)])
            keypads[static_cast<size_t>(i)] = renderLayout(*layout);
    const QImage picture = contactSheet(keypads, names, layoutGridFont(), notes);
    // The status may already be failed from an unreadable key. The sheet is written all the same,
    // and the exit code still tells of that key.
    return savePicture(picture, outFile, out) ? status : kFailed;
}

} // namespace

// Names the same commands that call prepareToPaint, so a new command that paints or measures text
// belongs in both places. Looks at the first argument alone: a render with too few files also
// answers true.
bool layoutToolNeedsGui(const QStringList &arguments) {
    return !arguments.isEmpty() &&
           (arguments[0] == u"render" || arguments[0] == u"lint" || arguments[0] == u"sheet");
}

namespace {

// One line saying what was wrong, and where to look.
int usageError(QTextStream &err, const QString &what) {
    // Returns the usage exit code itself, so that a caller can print the line and leave in one
    // statement.
    err << QStringLiteral("padwright-layout: %1 (padwright-layout --help を参照)").arg(what)
        << '\n';
    return kUsage;
}

} // namespace

int runLayoutTool(const QStringList &arguments, QTextStream &out, QTextStream &err) {
    if (arguments.isEmpty())
        return usageError(err, QStringLiteral("コマンドがありません"));
    const QString &command = arguments[0];
    // Files are named as the system names them (backslashes on Windows), also in every line.
    QStringList rest;
    // Options pass through here as well; "--utf8" holds no slash and comes out unchanged.
    for (const QString &argument : arguments.mid(1))
        rest << QDir::toNativeSeparators(argument);
    // Help and version count only when they stand alone. With "--help check" there are two
    // arguments, so the command falls through to the unknown option line at the end.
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
                              QStringLiteral("%1 にはファイルかフォルダーが要ります").arg(command));
        return command == u"check" ? check(rest, out) : lint(rest, out);
    }
    if (command == u"format") {
        QStringList files = rest;
        // The option may stand anywhere after the command, even more than once, because every
        // occurrence is removed before the files are counted: "format a.txt --utf8 b.txt" leaves
        // the two names in their order.
        const bool utf8 = files.removeAll(QStringLiteral("--utf8")) > 0;
        if (files.size() != 2)
            return usageError(err, QStringLiteral("format には入力と出力のファイルが要ります"));
        return format(files[0], files[1], utf8, out);
    }
    if (command == u"render") {
        if (rest.size() != 2)
            return usageError(err, QStringLiteral("render には入力と出力のファイルが要ります"));
        return render(rest[0], rest[1], out);
    }
    if (command == u"sheet") {
        if (rest.size() != 2)
            return usageError(err,
                              QStringLiteral("sheet にはフォルダーと出力のファイルが要ります"));
        return sheet(rest[0], rest[1], out);
    }
    // Known options have returned by now, so a leading dash decides only whether the line speaks
    // of an unknown option or an unknown command.
    if (command.startsWith(u'-'))
        return usageError(err, QStringLiteral("知らないオプション '%1'").arg(command));
    return usageError(err, QStringLiteral("知らないコマンド '%1'").arg(command));
}

} // namespace padwright
