#include "error.h"
#include "file_system.h"
#include "layout_tables.h"
#include "support/file_size_limit.h"
#include "test_support.h"
#include "text_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <thread>
#include <cstring>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace padwright;

namespace {

// A failing check here returns from this helper only, not from the test that called it; the test
// then goes on with whatever is on disk, though it is already marked as failed.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The marker text keeps a file that can't be opened apart from an empty one, and it shows up in
// the output of a failed comparison.
QByteArray readBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Builds the bytes by hand, so that the decoder is not tested against an encoder of its own kind.
// No mark is added; callers put it in front. 縦 is U+7E26 and becomes 26 7E in little endian, 7E 26
// in big endian. A character outside the basic plane goes through as its two surrogates.
QByteArray utf16(const QString &text, bool bigEndian) {
    QByteArray bytes;
    for (const QChar ch : text) {
        const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1}
                           : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return bytes;
}

// Written an hour ago: no longer a file that may be being written.
void settle(const QString &path) {
    // ReadWrite, because WriteOnly alone would empty the file whose time is to be changed, and
    // setFileTime needs the file open.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
}

// The effective user is what the kernel's permission checks go by. Tests that rely on a refused
// access skip when this is true, those that need mounts, device nodes or chown when it is false.
bool runningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace

// Each slot is a test, and a slot whose name ends in _data fills the table its namesake runs
// through, one row at a time. A failed check leaves the slot at once, which is why folder modes
// and limits are put back before the checks that follow a save.
class TextFileTest : public QObject {
    Q_OBJECT

private slots:
    void decoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QString text = QStringLiteral("縦,1\r\n～←");
        const QStringList lines{"縦,1", "～←"};
        // The same two lines come in four encodings in this and the next three rows, so a
        // difference between them lies in the decoding alone.
        QTest::newRow("code page 932") << QByteArray("\x8f\x63,1\r\n\x81\x60\x81\xa9") << lines;
        QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE") + utf16(text, false) << lines;
        QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF") + utf16(text, true) << lines;
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << lines;
        // As UTF-8 these two bytes would be é. With no mark they are two half-width katakana, one
        // for each byte: C3 gives U+FF83 and A9 gives U+FF69.
        QTest::newRow("UTF-8 without mark is code page 932")
            << QByteArray("\xC3\xA9") << QStringList{QString::fromUtf8("\uFF83\uFF69")};
        QTest::newRow("lone CR and lone LF")
            << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
        // Only CR followed by LF is a pair. Here LF ends "a", and CR then ends an empty line
        // before "b".
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("break at end adds no line") << QByteArray("a\r\n") << QStringList{"a"};
        QTest::newRow("two breaks at end add one")
            << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
        // The length is given because a QByteArray made from a plain literal stops at the first
        // NUL. All nine bytes reach the file, and the line after the NUL must not come back.
        QTest::newRow("NUL ends the text")
            << QByteArray("a\r\nb\0c\r\nd", 9) << QStringList{"a", "b"};
        // Two bytes of mark and three units: a, NUL, b. Each letter's high byte is zero too, so
        // the end has to be found by whole units and not by bytes. The literal is split because
        // "a" right after \xFE would be read as one more hex digit.
        QTest::newRow("NUL in UTF-16") << QByteArray("\xFF\xFE"
                                                     "a\0\0\0b\0",
                                                     8)
                                       << QStringList{"a"};
        QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        // Fifteen bytes: the mark, six units and half a unit. The half is dropped, and since the
        // text before it ends in a break, it adds no third line.
        QTest::newRow("UTF-16 with an odd byte at the end")
            << QByteArray("\xFF\xFE") + utf16("a\r\nb\r\n", false) + "\x41"
            << QStringList{"a", "b"};
        // Only the first mark is taken off. The second stays as U+FEFF at the head of the line,
        // which a text that really begins with that character needs in order to survive a save and
        // a load.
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
        QCOMPARE(loadTextFile(path), lines);
    }

    // A file cut short anywhere before its end is flagged (its last number may read as
    // another: "1,79" as "1,7"); a whole file is not, with CR LF or LF line ends.
    void aFileCutShortIsFlagged() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr1.txt");
        const QByteArray whole = fixtureBytes("default_keypad_written.cp932.txt");
        // Starts at 1 because the check looks at the last byte kept; the empty file is among the
        // cases below. The last round is the whole file, which must not be flagged.
        for (qsizetype size = 1; size <= whole.size(); ++size) {
            writeBytes(path, whole.left(size));
            // The file was written a moment ago and would count as one that may still be changing;
            // the backdated time rules that out, so that only the cut is under test.
            settle(path);
            TextFileFacts facts;
            loadText(path, &facts);
            // The rule in one line: a text is whole when its last byte is LF. A prefix that ends
            // between CR and LF counts as cut, even though all the characters of its last line are
            // there.
            QVERIFY2(facts.cutShort == (whole[size - 1] != '\n'),
                     qPrintable(QStringLiteral("%1 of %2 bytes").arg(size).arg(whole.size())));
            QVERIFY(!facts.changing);
        }
        // The cases the prefixes can't give: LF line ends, an empty file, and UTF-16, where the
        // last byte of a whole file is the zero half of LF and the break has to be found in the
        // decoded text.
        for (const auto &[bytes, cut] : {std::pair<QByteArray, bool>{"a,b\nc,d\n", false},
                                         {"", false},
                                         {"a,b\r\nc,d\r", true},
                                         {"\xFF\xFE" + utf16("a\r\nb", false), true},
                                         {"\xFF\xFE" + utf16("a\r\nb\r\n", false), false}}) {
            writeBytes(path, bytes);
            settle(path);
            TextFileFacts facts;
            loadText(path, &facts);
            QVERIFY2(facts.cutShort == cut, bytes.toHex().constData());
        }
    }

    // A file another program keeps writing while it is read is flagged, within a bound.
    void aFileBeingWrittenIsFlagged() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr1.txt");
        writeBytes(path, "縦,2,90,30\r\n");
        // Shared by two threads, hence atomic: the writer reads it on each round while the test
        // sets it.
        std::atomic<bool> done = false;
        std::thread writer([&] {
            QFile file(path);
            if (!file.open(QIODevice::Append))
                return;
            // Five more bytes about every five milliseconds, flushed each time so that they reach
            // the file and don't wait in QFile's buffer.
            while (!done) {
                file.write("1,2\r\n");
                file.flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        QElapsedTimer took;
        took.start();
        TextFileFacts facts;
        loadText(path, &facts);
        // Taken before the writer is stopped, so that its last sleep and the join don't count
        // towards the time of the load.
        const qint64 elapsed = took.elapsed();
        // The order matters: join would wait for ever if done were not set first. Both come before
        // the checks, because a failed check returns, and destroying a std::thread that has not
        // been joined ends the whole program.
        done = true;
        writer.join();
        QVERIFY(facts.changing);
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
        // Once it holds still, it is read as it is.
        QTest::qWait(50);
        // The same facts object is used again, so this also requires the load to clear a flag left
        // from an earlier one.
        loadText(path, &facts);
        QVERIFY(!facts.changing);
    }

    // The reasons people meet, in Japanese whatever the session's language (this suite runs in
    // C), each from a file operation that really fails. A full disk and a read-only file system
    // are made in a mount namespace of the test's thread (as root); no permission binds only
    // when not root (the suite's unprivileged run).
    void reasonsPeopleMeet_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not found") << "missing" << "ファイルまたはフォルダーが見つかりません";
        QTest::newRow("a folder where a file is expected") << "folder"
                                                           << "ファイルではなくフォルダーです";
        QTest::newRow("a file where a folder is on the way") << "file on the way"
                                                             << "フォルダーではありません";
        QTest::newRow("a name too long") << "long" << "名前が長すぎます";
        QTest::newRow("no permission") << "permission" << "アクセスが拒否されました";
        QTest::newRow("a full disk") << "full" << "ディスクに空きがありません";
        QTest::newRow("a read-only file system") << "read-only"
                                                 << "読み取り専用のファイルシステムです";
        QTest::newRow("any other, by its number") << "other" << "(エラー番号 71)";
    }
    void reasonsPeopleMeet() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == "other") {
            QCOMPARE(systemErrorText(EPROTO), reason); // 71: none a file operation gives here
            return;
        }
        QTemporaryDir dir;
        const bool root = runningAsRoot();
        if (kind == "permission" && root)
            QSKIP("root passes every permission");
        // Mounting needs root, while the permission case needs anyone else, so no single run
        // covers all the rows.
        if ((kind == "full" || kind == "read-only") && !root)
            QSKIP("a file system of its own needs root");
        QString path = dir.filePath("keyStr1.txt");
        // Chooses the operation at the end: the cases about space, permission and a read-only file
        // system fail on writing, the others on reading.
        bool write = true;
        QByteArray mounted;
        if (kind == "missing") {
            write = false;
        } else if (kind == "folder") {
            // The folder takes the very name the file would have.
            QVERIFY(QDir().mkpath(path));
            write = false;
        } else if (kind == "file on the way") {
            writeBytes(dir.filePath("plain"), "x");
            // The path goes on through a regular file, which the system reports differently from a
            // name that isn't there.
            path = dir.filePath("plain/keyStr1.txt");
            write = false;
        } else if (kind == "long") {
            // 300 characters, past the 255 bytes that the usual Linux file systems allow for one
            // name.
            path = dir.filePath(QString(300, u'k'));
            write = false;
        } else if (kind == "permission") {
            // The folder can still be listed and entered, but nothing can be created in it.
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0500) == 0);
        } else {
            // From here on, mounts belong to this thread's own namespace and the rest of the
            // system doesn't see them.
            QVERIFY(::unshare(CLONE_NEWNS) == 0);
            // A new namespace starts with the sharing settings of the old one. Where / is shared,
            // a mount made here would spread back to the system; making the whole tree private
            // stops that, so it must come before the next mount.
            QVERIFY(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
            // Doubles as the flag that there is something to unmount at the end.
            mounted = QFile::encodeName(dir.path());
            QVERIFY(::mount("tmpfs", mounted.constData(), "tmpfs",
                            kind == "read-only" ? MS_RDONLY : 0, "size=16k") == 0);
            if (kind == "full") {
                QFile filler(dir.filePath("filler"));
                // Unbuffered, so that the result of each write is the file system's own answer.
                // With a buffer the loop would go on after the disk was full.
                QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
                const QByteArray block(4096, 'x');
                // Runs until a block is written short or not at all. The 16k file system holds at
                // most four blocks of 4096 bytes, and after that the 8192 bytes of the test can't
                // fit.
                while (filler.write(block) == block.size()) {
                }
            }
        }
        // Stays empty if nothing is thrown, and then the check at the end fails, so an operation
        // that succeeds by mistake is noticed.
        QString said;
        try {
            if (write)
                writeFileAtomically(path, QByteArray(8192, 'k'));
            else
                readRegularFile(path, 1 << 20);
        } catch (const Error &error) {
            said = error.message();
        }
        // Done before the check, which may return, so that the temporary folder can be removed.
        // The lazy detach works even if something in the mount is still in use.
        if (!mounted.isEmpty())
            ::umount2(mounted.constData(), MNT_DETACH);
        if (kind == "permission")
            ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        // The message for a failed read ends in a space and the one for a failed write does not,
        // so both endings are accepted.
        QVERIFY2(said.endsWith(reason) || said.endsWith(reason + u' '), qPrintable(said));
    }

    // Two fixtures hold the same lines in two encodings. The UTF-8 one gives the input and the
    // code page 932 one the exact bytes expected, so the reference doesn't come from the encoder
    // under test.
    void formatLinesRoundTripInCodePage932() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr.txt");
        const QStringList written = fixtureUtf8Lines("default_keypad_written.utf8.txt");
        saveTextFile(path, written);
        QCOMPARE(readBytes(path), fixtureBytes("default_keypad_written.cp932.txt"));
        QCOMPARE(loadTextFile(path), written);
        // The wide gaps and the wave dash of the comment lines are single code page 932 pairs.
        QCOMPARE(encodeTextLines({defaultLayoutLines().at(13)}),
                 QByteArray(";&H000000\x81\x40\x81\x60\x81\x40&HFFFFFF\r\n"));
    }

    // Inputs the fuzzer found: each must now come back as it went in.
    void fuzzFindingsStayFixed() {
        // The file's bytes are taken directly as UTF-16 units, two bytes to a character, with no
        // decoding in between.
        const QByteArray input = fixtureBytes("fuzz_regressions/text_file_second_mark.bin");
        QStringList lines =
            QString(reinterpret_cast<const QChar *>(input.constData()), input.size() / 2)
                .split(u'\n');
        // A CR inside a line would come back as a line break, so such a line could never round
        // trip; it is removed to leave only inputs that can.
        for (QString &line : lines)
            line.remove(u'\r');
        // Guards the fixture: without U+FEFF at the very start, the round trip below would pass
        // without testing the second mark.
        QCOMPARE(lines.first(), QString(QChar(0xFEFF)) + "ab");
        QCOMPARE(splitTextLines(decodeText(encodeTextLines(lines, encodingFor(lines)))), lines);
    }

    // Text that code page 932 cannot hold is refused unless UTF-8 is asked for.
    void textOutsideCodePage932IsNeverWrittenUnasked() {
        QTemporaryDir dir;
        const QString path = dir.filePath("key.txt");
        writeBytes(path, "old\r\n");
        // One line that code page 932 can hold stands among those it can't, since a single
        // character is enough to rule it out for the whole file.
        const QStringList lines{"é", "〜", "😀,×", QString(QChar(0xFEFF)) + "ab",
                                QString(QChar(0x200B))};
        QCOMPARE(encodingFor(lines), TextEncoding::Utf8);
        // The same two characters divide the two functions. encodingFor is content that 〜 and ¥
        // can be written in code page 932, while exactEncodingFor turns to UTF-8 because they
        // would come back as other characters.
        QCOMPARE(encodingFor({"〜", "¥"}), TextEncoding::CodePage932);
        // Files of our own take code page 932 only when it gives every character back.
        QCOMPARE(exactEncodingFor({"〜", "¥"}), TextEncoding::Utf8);
        QCOMPARE(exactEncodingFor({QStringLiteral("縦,ｱ,\\")}), TextEncoding::CodePage932);
        try {
            saveTextFile(path, lines);
            QFAIL("written");
        } catch (const Error &error) {
            // The message names the first character that doesn't fit, here the first line's é.
            QCOMPARE(error.message(), QStringLiteral("「é」は書き込めません"));
        }
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
        // Hidden files are counted as well, because the temporary files of a save begin with a
        // dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        saveTextFile(path, lines, TextEncoding::Utf8);
        // The mark comes first, then é as C3 A9. Without the mark a later load would take the file
        // for code page 932.
        QVERIFY(readBytes(path).startsWith("\xEF\xBB\xBF\xC3\xA9\r\n"));
        QCOMPARE(loadTextFile(path), lines);
    }

    // Nothing is written that would not read back: a text past the read's 64 MiB is refused
    // before the file is touched.
    void aFileTooLargeToReadIsNotWritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr1.txt");
        writeBytes(path, "old");
        // Five lines of 14 MiB make 70 MiB, clearly over the limit, and in plain ASCII, so that
        // size is the only ground for refusing.
        const QStringList lines(5, QString(14 * 1024 * 1024, u'x'));
        QString message;
        try {
            saveTextFile(path, lines);
        } catch (const Error &error) {
            message = error.message();
        }
        QCOMPARE(
            message,
            QStringLiteral("ファイル \"%1\" を作成できません。64 MiB を超えるファイルは扱えません")
                .arg(path));
        QCOMPARE(readBytes(path), QByteArray("old"));
        // Just within: written, and read back.
        const QStringList within(4, QString(16 * 1024 * 1024 - 2, u'y'));
        // Four lines of 16 MiB less 2 bytes, each with a two-byte CR LF, make exactly 64 MiB: the
        // limit itself is still allowed.
        saveTextFile(path, within);
        QCOMPARE(loadTextFile(path).size(), 4);
    }

    // Replacing keeps the mode; where the folder refuses a temporary file, the file is written
    // in place, with the same result.
    void saveReplacesAndKeepsPermissions_data() {
        QTest::addColumn<bool>("lockedFolder");
        QTest::newRow("through a temporary file") << false;
        QTest::newRow("in place in a read-only folder") << true;
    }
    void saveReplacesAndKeepsPermissions() {
        QFETCH(bool, lockedFolder);
        if (lockedFolder && runningAsRoot())
            QSKIP("permissions do not bind root");
        QTemporaryDir dir;
        const QString path = dir.filePath("key.txt");
        // Longer than the new content on purpose: if a write in place did not shorten the file,
        // the old tail would show in the comparison.
        writeBytes(path, "old content that is longer than the new one\r\n");
        // Not a mode that a newly created file usually gets, so finding it afterwards means it was
        // carried over.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        // The folder takes no new entries, but the file itself stays writable for its owner, which
        // leaves writing in place as the only way.
        if (lockedFolder)
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        saveTextFile(path, {"a"});
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QCOMPARE(readBytes(path), QByteArray("a\r\n"));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0640);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A write killed midway may leave its temporary file: the next write to the same file
    // removes it, unless a running write still holds it; files merely named alike stay.
    void staleTemporaryFilesAreRemoved() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr1.txt");
        // The name of a leftover is a dot, the file's name, ".pw-" and six characters. The others
        // differ in one respect each: one is locked, one has another ending, one belongs to
        // another file.
        const QString stale = dir.filePath(".keyStr1.txt.pw-Ab3dE9");
        const QString held = dir.filePath(".keyStr1.txt.pw-Zz9yX8");
        const QString users = dir.filePath(".keyStr1.txt.backup");
        const QString other = dir.filePath(".keyStr2.txt.pw-Ab3dE9");
        for (const QString &file : {stale, held, users, other})
            writeBytes(file, "left");
        QFile holder(held);
        QVERIFY(holder.open(QIODevice::ReadOnly));
        // An flock lock belongs to the open file, not to the process, so this one also stands
        // against the save made from the same process. It lasts as long as holder stays open,
        // which must be past the checks.
        QVERIFY(::flock(holder.handle(), LOCK_EX) == 0);

        saveTextFile(path, {"new"});
        QCOMPARE(readBytes(path), QByteArray("new\r\n"));
        QVERIFY(!QFileInfo::exists(stale));
        for (const QString &file : {held, users, other})
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // The write itself leaves nothing beside the file.
        QCOMPARE(QDir(dir.path()).entryList({".keyStr1.txt.pw-*"}, QDir::Hidden | QDir::Files),
                 QStringList{".keyStr1.txt.pw-Zz9yX8"});
    }

    void saveThroughSymlinkWritesTheTarget() {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.txt");
        const QString link = dir.filePath("link.txt");
        writeBytes(target, "x\r\n");
        QVERIFY(QFile::link(target, link));
        // Replacing by rename would put a regular file where the link is and leave the target old,
        // so the link has to be followed first.
        saveTextFile(link, {"y"});
        QCOMPARE(readBytes(target), QByteArray("y\r\n"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void saveFailures_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("folder missing") << "missing";
        QTest::newRow("target is a folder") << "folder";
        QTest::newRow("target is read-only") << "readonly";
        QTest::newRow("new file in a folder not writable") << "lockedfolder";
        QTest::newRow("target is a pipe") << "pipe";
        QTest::newRow("target is a device") << "device";
        QTest::newRow("another user's link in a shared sticky folder") << "sharedlink";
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
        } else if (setup == "pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        } else if (setup == "device") {
            if (!runningAsRoot())
                QSKIP("only root makes device nodes");
            // A device node of the test's own inside the temporary folder, so that it can be seen
            // afterwards whether a file took its place.
            QVERIFY(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) ==
                    0);
        } else if (setup == "sharedlink") {
            if (!runningAsRoot())
                QSKIP("only root gives a link to another user");
            // As in /tmp: the link is nobody's, the file it names root's.
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
            // The link leads to a file that doesn't exist. If the save followed it, "victim" would
            // appear, and that is checked below.
            QVERIFY(QFile::link(dir.filePath("victim"), path));
            // lchown changes the link itself; chown would follow it and fail, as there is nothing
            // at its end.
            QVERIFY(::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        } else if (setup == "readonly") {
            // Held to the file's mode whoever runs it, root included.
            writeBytes(path, old);
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        } else {
            if (runningAsRoot())
                QSKIP("permissions do not bind root");
            // What remains is "lockedfolder": the file doesn't exist yet and the folder refuses to
            // have it created, so writing in place is no way out either.
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        }
        // What is there is written, not created; a read-only file is called so.
        const bool there = QFileInfo(path).isSymLink() || QFileInfo::exists(path);
        try {
            saveTextFile(path, {"new"});
            QFAIL("saved");
        } catch (const Error &error) {
            if (setup == "readonly") {
                QCOMPARE(error.message(),
                         QStringLiteral("ファイル \"%1\" は読み取り専用です。").arg(path));
                QCOMPARE(error.reason(), SystemReason::ReadOnly);
            } else {
                // QFileInfo::exists follows links and says no for one that leads nowhere, which is
                // why the link was asked about separately. So "sharedlink" expects the message for
                // writing, and "missing" and "lockedfolder" the one for creating.
                const QString prefix =
                    (there ? QStringLiteral("ファイル \"%1\" に書き込めません。")
                           : QStringLiteral("ファイル \"%1\" を作成できません。"))
                        .arg(path);
                QVERIFY2(error.message().startsWith(prefix), qPrintable(error.message()));
                QVERIFY(error.message().size() > prefix.size()); // the system's text follows
            }
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        if (setup == "readonly")
            QCOMPARE(readBytes(path), old);
        if (setup == "sharedlink") {
            QVERIFY(QFileInfo(path).isSymLink());
            QVERIFY(!QFileInfo::exists(dir.filePath("victim")));
        }
        if (setup == "pipe" || setup == "device") {
            struct stat info {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &info) == 0);
            QVERIFY(!S_ISREG(info.st_mode)); // not replaced by a file
        }
        // Nothing left behind: no temporary file, no new file.
        const int expected = setup == "missing" || setup == "lockedfolder" ? 0 : 1;
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                .size(),
            expected);
    }

    // A write that stops midway (a full disk, a file size limit) leaves the old file whole.
    void writeFailingMidwayKeepsOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr.txt");
        const QByteArray old = "old key file\r\n";
        writeBytes(path, old);

        // The old file's 14 bytes are within the limit, while 100 lines of 26 bytes, breaks
        // included, make 2600. The write therefore starts and then breaks off.
        FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        QString message;
        try {
            saveTextFile(path, QStringList(100, QStringLiteral("a line that does not fit")));
        } catch (const Error &error) {
            message = error.message();
        }
        // Lifted ahead of the checks, so that nothing they do runs into the limit.
        limit.lift();

        QVERIFY2(message.startsWith(QStringLiteral("ファイル \"%1\" に書き込めません。").arg(path)),
                 qPrintable(message));
        QCOMPARE(readBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // An in-place write that fails midway puts the old bytes back.
    void inPlaceWriteFailingMidwayRestoresTheOldBytes() {
        if (runningAsRoot())
            QSKIP("permissions do not bind root");
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr.txt");
        const QByteArray old = "old key file\r\n";
        writeBytes(path, old);
        // With no temporary file possible, the save has to overwrite the file itself, and its old
        // content is at risk while it does so.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        QString message;
        try {
            saveTextFile(path, QStringList(100, QStringLiteral("a line that does not fit")));
        } catch (const Error &error) {
            message = error.message();
        }
        limit.lift();
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QCOMPARE(message, QStringLiteral("ファイル \"%1\" に書き込めません。%2")
                              .arg(path, QStringLiteral("ファイルが大きすぎます")));
        // Putting back the old 14 bytes succeeds even under the limit that stopped the new text.
        QCOMPARE(readBytes(path), old);
    }

    // Before a file is overwritten in place its old bytes are kept, and let go once the write
    // has ended, whole or put back.
    void inPlaceWritesKeepTheOldBytesMeanwhile() {
        const QByteArray old("old\r\n\x00\xff bytes");
        QString path;
        QByteArray bytes;
        // The path holds a line break, which a file name may, so the kept text must not take the
        // path's end from the first break it meets.
        QVERIFY(readInPlaceKeeping(inPlaceKeepingText(QStringLiteral("/k/a\nb.txt"), old), path,
                                   bytes));
        QCOMPARE(path, QStringLiteral("/k/a\nb.txt"));
        QCOMPARE(bytes, old);
        for (const QByteArray &bad : {QByteArray(), QByteArray("padwright-in-place 1\n99\n/k\n"),
                                      QByteArray("another file")})
            QVERIFY(!readInPlaceKeeping(bad, path, bytes));

        // Placed after the checks of the format, which need no permissions and so run for root as
        // well.
        if (runningAsRoot())
            QSKIP("permissions do not bind root: no write in place here");
        QTemporaryDir dir;
        // The kept copy goes to a folder that stays writable, since the folder of the key file is
        // about to be locked.
        const QString keeping = dir.filePath("state/session-1.inplace");
        QDir().mkpath(dir.filePath("state"));
        QDir().mkpath(dir.filePath("keys"));
        const QString key = dir.filePath("keys/keyStr.txt");
        writeBytes(key, "old key file\r\n");
        FileWriteOptions options;
        options.inPlaceKeepingFile = keeping;
        QVERIFY(::chmod(QFile::encodeName(dir.filePath("keys")).constData(), 0555) == 0);
        saveTextFile(key, {"new"}, TextEncoding::CodePage932, options);
        ::chmod(QFile::encodeName(dir.filePath("keys")).constData(), 0755);
        QCOMPARE(readBytes(key), QByteArray("new\r\n"));
        QVERIFY(!QFileInfo::exists(keeping));
    }

    // A process killed in the middle of a write in place (here by the file size limit's signal,
    // after the first bytes of the new text) leaves the old bytes kept, exactly, with the
    // file's path: what the next start offers to put back.
    void inPlaceWriteKilledMidwayLeavesTheOldBytesKept() {
        if (runningAsRoot())
            QSKIP("permissions do not bind root: no write in place here");
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("state"));
        QDir().mkpath(dir.filePath("keys"));
        const QString keeping = dir.filePath("state/session-1.inplace");
        const QString key = dir.filePath("keys/keyStr.txt");
        const QByteArray old("7,8,9,\x81\x7e\r\n4,5,6,BS\r\n");
        writeBytes(key, old);
        QVERIFY(::chmod(QFile::encodeName(dir.filePath("keys")).constData(), 0555) == 0);
        // The write is made in a child process because the signal that interrupts it kills the
        // whole process.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The new text is 40 lines of 26 bytes, 1040 in all, against a limit of 200.
            const rlimit limit{200, 200}; // the kept copy fits; the new text does not
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // The default action is to kill. Were the signal ignored, the write would only fail
            // with an error, and the save could still put the old bytes back itself.
            std::signal(SIGXFSZ, SIG_DFL);
            FileWriteOptions options;
            options.inPlaceKeepingFile = keeping;
            // Whatever the save does, the child must go on to _exit. Leaving this block any other
            // way would run the rest of the suite a second time and remove the temporary folder
            // the parent still needs.
            try {
                saveTextFile(key, QStringList(40, QStringLiteral("a line of the new layout")),
                             TextEncoding::CodePage932, options);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        ::chmod(QFile::encodeName(dir.filePath("keys")).constData(), 0755);
        // An exit by _exit(0) would mean that the write was completed or failed in the ordinary
        // way, and then the checks below would prove nothing about a kill.
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "not killed midway");
        const QByteArray left = readBytes(key);
        // The new text had begun to replace the old one, so the kill came during the write and not
        // before it.
        QVERIFY(left.startsWith("a line of the new layout\r\n"));
        QVERIFY(left != old);
        QString target;
        QByteArray kept;
        QVERIFY(readInPlaceKeeping(readBytes(keeping), target, kept));
        QCOMPARE(target, key);
        QCOMPARE(kept, old);
    }

    // Root replaces a file of another user's as that user's, with its mode.
    void replacingKeepsOwnerAndGroup() {
        if (!runningAsRoot())
            QSKIP("only root gives files away");
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr.txt");
        writeBytes(path, "old\r\n");
        const QByteArray native = QFile::encodeName(path);
        // A temporary file made by root would belong to root, so after a replacement these ids can
        // only be there if they were handed on.
        QVERIFY(::chown(native.constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(native.constData(), 0604) == 0);
        saveTextFile(path, {"new"});
        struct stat info {};
        QVERIFY(::stat(native.constData(), &info) == 0);
        QCOMPARE(int(info.st_uid), 65534);
        QCOMPARE(int(info.st_gid), 65534);
        QCOMPARE(int(info.st_mode & 0777), 0604);
        QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    }

    void danglingSymlinkCreatesTheFileItNames() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const QString link = dir.filePath("link.txt");
        QVERIFY(QFile::link("real/keyStr.txt", link)); // relative to the link's folder
        // The target doesn't exist yet. It must be created in the folder the link points into,
        // with the link left as it is and its path taken from the link's place, not from the
        // working folder.
        saveTextFile(link, {"y"});
        QCOMPARE(readBytes(dir.filePath("real/keyStr.txt")), QByteArray("y\r\n"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void openFailures_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("unreadable") << "unreadable";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a device") << "device";
        QTest::newRow("one byte over 64 MiB") << "large";
        QTest::newRow("sparse 100 GB") << "sparse";
    }
    void openFailures() {
        QFETCH(QString, setup);
        QTemporaryDir dir;
        const QString path = dir.filePath("keyStr2.txt");
        // "missing" and "device" need nothing prepared: the first relies on the empty folder, the
        // second reads /dev/zero.
        if (setup == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("keyStr2.txt"));
        } else if (setup == "unreadable") {
            if (runningAsRoot())
                QSKIP("permissions do not bind root");
            writeBytes(path, "x");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0000) == 0);
        } else if (setup == "pipe") {
            // Opening a pipe without a writer would wait for ever.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        } else if (setup == "large" || setup == "sparse") {
            writeBytes(path, "x");
            // Extending with truncate leaves a hole, so even the 100 GiB file takes next to no
            // disk space. The ll suffix is needed because 100 shifted by 30 bits doesn't fit an
            // int.
            QVERIFY(::truncate(QFile::encodeName(path).constData(),
                               setup == "large" ? kMaxTextFileBytes + 1 : 100ll << 30) == 0);
        }
        const QString shown = setup == "device" ? QStringLiteral("/dev/zero") : path;
        // Empty where the reason is the system's own text; in those rows it is only required that
        // some reason is there.
        const QString reason = setup == "pipe" || setup == "device"
                                   ? QStringLiteral("通常のファイルではありません")
                               : setup == "large" || setup == "sparse"
                                   ? QStringLiteral("64 MiB を超えるファイルは扱えません")
                                   : QString();
        try {
            loadTextFile(shown);
            QFAIL("opened");
        } catch (const Error &error) {
            const QString prefix = QStringLiteral("ファイル %1 は開けません。 ").arg(shown);
            QVERIFY2(error.message().startsWith(prefix), qPrintable(error.message()));
            QVERIFY(error.message().endsWith(u' '));
            // The extra one is the space at the end, so at least one character of a reason must
            // stand between the prefix and it.
            QVERIFY(error.message().size() > prefix.size() + 1);
            if (!reason.isEmpty())
                QCOMPARE(error.message(), prefix + reason + u' ');
        }
    }

    void relativePathsAreShownInFull() {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        // The working folder belongs to the whole process, so it is set back at the end, before
        // the temporary folder goes away.
        QDir::setCurrent(dir.path());
        try {
            loadTextFile("nothing.txt");
            QFAIL("opened");
        } catch (const Error &error) {
            QVERIFY(error.message().contains(QDir(dir.path()).absoluteFilePath("nothing.txt")));
        }
        QDir::setCurrent(old);
    }
};

// No window system is needed. The application object it creates is a QCoreApplication, which is
// enough for the event loop that qWait runs.
QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_text_file.moc"
