#include "error.h"
#include "layout_tables.h"
#include "support/file_size_limit.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace padwright;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

QByteArray utf16(const QString &text, bool bigEndian) {
    QByteArray bytes;
    for (const QChar ch : text) {
        const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1}
                           : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return bytes;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace

class TextFileTest : public QObject {
    Q_OBJECT

private slots:
    void decoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QString text = QStringLiteral("縦,1\r\n～←");
        const QStringList lines{"縦,1", "～←"};
        QTest::newRow("code page 932") << QByteArray("\x8f\x63,1\r\n\x81\x60\x81\xa9") << lines;
        QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE") + utf16(text, false) << lines;
        QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF") + utf16(text, true) << lines;
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << lines;
        QTest::newRow("UTF-8 without mark is code page 932")
            << QByteArray("\xC3\xA9") << QStringList{QString::fromUtf8("\uFF83\uFF69")};
        QTest::newRow("lone CR and lone LF")
            << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("break at end adds no line") << QByteArray("a\r\n") << QStringList{"a"};
        QTest::newRow("two breaks at end add one")
            << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("NUL ends the text")
            << QByteArray("a\r\nb\0c\r\nd", 9) << QStringList{"a", "b"};
        QTest::newRow("NUL in UTF-16") << QByteArray("\xFF\xFE"
                                                     "a\0\0\0b\0",
                                                     8)
                                       << QStringList{"a"};
        QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        QTest::newRow("a second mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                             "a")
                                               << QStringList{QString(QChar(0xFEFF)) + "a"};
    }
    void decoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("key.txt");
        writeBytes(path, bytes);
        QCOMPARE(LoadTextFile(path), lines);
    }

    void formatLinesRoundTripInCodePage932() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr.txt");
        const QStringList written = fixtureUtf8Lines("default_keypad_written.utf8.txt");
        SaveTextFile(path, written);
        QCOMPARE(readBytes(path), fixtureBytes("default_keypad_written.cp932.txt"));
        QCOMPARE(LoadTextFile(path), written);
        // The wide gaps and the wave dash of the comment lines are single code page 932 pairs.
        QCOMPARE(encodeTextLines({DefaultLayoutLines().at(13)}),
                 QByteArray(";&H000000\x81\x40\x81\x60\x81\x40&HFFFFFF\r\n"));
    }

    void textThatWouldLookLikeAMarkIsWrittenAsUtf8() {
        // 0xEFBB is a kanji and 0xBF a half-width katakana in code page 932.
        const QString kanji = QStringDecoder("Windows-31J")(QByteArray("\xEF\xBB"));
        const QStringList lines{kanji + QStringLiteral("ｿ,1")};
        QTemporaryDir dir;
        const QString path = dir.filePath("key.txt");
        SaveTextFile(path, lines);
        QCOMPARE(LoadTextFile(path), lines);
    }

    // Inputs the fuzzer found: each must now come back as it went in.
    void fuzzFindingsStayFixed() {
        const QByteArray input = fixtureBytes("fuzz_regressions/text_file_second_mark.bin");
        QStringList lines =
            QString(reinterpret_cast<const QChar *>(input.constData()), input.size() / 2)
                .split(u'\n');
        for (QString &line : lines)
            line.remove(u'\r');
        QCOMPARE(lines.first(), QString(QChar(0xFEFF)) + "ab");
        QCOMPARE(splitTextLines(decodeText(encodeTextLines(lines))), lines);
    }

    void textOutsideCodePage932IsKeptAsUtf8() {
        QTemporaryDir dir;
        const QString path = dir.filePath("key.txt");
        // U+FEFF and U+200B would be dropped silently by the code page converter.
        const QStringList lines{"é", "〜", "😀,×", QString(QChar(0xFEFF)) + "ab",
                                QString(QChar(0x200B))};
        SaveTextFile(path, lines);
        QVERIFY(readBytes(path).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(LoadTextFile(path), lines);
    }

    void saveReplacesAndKeepsPermissions() {
        QTemporaryDir dir;
        const QString path = dir.filePath("key.txt");
        writeBytes(path, "old content that is longer than the new one\r\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        SaveTextFile(path, {"a"});
        QCOMPARE(readBytes(path), QByteArray("a\r\n"));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0640);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void saveThroughSymlinkWritesTheTarget() {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.txt");
        const QString link = dir.filePath("link.txt");
        writeBytes(target, "x\r\n");
        QVERIFY(QFile::link(target, link));
        SaveTextFile(link, {"y"});
        QCOMPARE(readBytes(target), QByteArray("y\r\n"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void saveFailures_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("folder missing") << "missing";
        QTest::newRow("target is a folder") << "folder";
        QTest::newRow("target is read-only") << "readonly";
        QTest::newRow("folder not writable") << "lockedfolder";
    }
    void saveFailures() {
        QFETCH(QString, setup);
        QTemporaryDir dir;
        QString path = dir.filePath("keyStr1.txt");
        const QByteArray old = "old\r\n";
        if (setup == "missing") {
            path = dir.filePath("nowhere/keyStr1.txt");
        } else if (setup == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("keyStr1.txt"));
        } else {
            if (runningAsRoot())
                QSKIP("permissions do not bind root");
            writeBytes(path, old);
            if (setup == "readonly")
                QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
            else
                QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        }
        try {
            SaveTextFile(path, {"new"});
            QFAIL("saved");
        } catch (const Error &error) {
            const QString prefix = QStringLiteral("ファイル \"%1\" を作成できません。").arg(path);
            QVERIFY2(error.message().startsWith(prefix), qPrintable(error.message()));
            QVERIFY(error.message().size() > prefix.size()); // the system's text follows
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        if (setup == "readonly" || setup == "lockedfolder") {
            QCOMPARE(readBytes(path), old);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }

    // A write that stops midway (a full disk, a file size limit) leaves the old file whole.
    void writeFailingMidwayKeepsOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr.txt");
        const QByteArray old = "old key file\r\n";
        writeBytes(path, old);

        FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        QString message;
        try {
            SaveTextFile(path, QStringList(100, QStringLiteral("a line that does not fit")));
        } catch (const Error &error) {
            message = error.message();
        }
        limit.lift();

        QVERIFY2(message.startsWith(QStringLiteral("ファイル \"%1\" を作成できません。").arg(path)),
                 qPrintable(message));
        QCOMPARE(readBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void openFailures_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("unreadable") << "unreadable";
    }
    void openFailures() {
        QFETCH(QString, setup);
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr2.txt");
        if (setup == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("keyStr2.txt"));
        } else if (setup == "unreadable") {
            if (runningAsRoot())
                QSKIP("permissions do not bind root");
            writeBytes(path, "x");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0000) == 0);
        }
        try {
            LoadTextFile(path);
            QFAIL("opened");
        } catch (const Error &error) {
            const QString prefix = QStringLiteral("ファイル %1 は開けません。 ").arg(path);
            QVERIFY2(error.message().startsWith(prefix), qPrintable(error.message()));
            QVERIFY(error.message().endsWith(u' '));
            QVERIFY(error.message().size() > prefix.size() + 1);
        }
    }

    void relativePathsAreShownInFull() {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        try {
            LoadTextFile("nothing.txt");
            QFAIL("opened");
        } catch (const Error &error) {
            QVERIFY(error.message().contains(QDir(dir.path()).absoluteFilePath("nothing.txt")));
        }
        QDir::setCurrent(old);
    }
};

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_text_file.moc"
