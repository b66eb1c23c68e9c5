// What a write leaves when one of its steps fails, the same cases on every platform: the
// system's failure is injected at each step, so that the cases run wherever the suite runs
// (as root too, whom permissions would not stop).
#include "error.h"
#include "file_system.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace padwright;

namespace {

QByteArray readBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<none>";
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The files in a folder besides the given one: what a write left behind.
QStringList othersIn(const QString &folder, const QString &besides) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(besides);
    return names;
}

using Steps = QList<WriteStep>;

} // namespace

Q_DECLARE_METATYPE(WriteStep)

class FileSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void failedStepsLeaveAWholeFile_data() {
        QTest::addColumn<Steps>("failing");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("written");  // the new bytes are in the file
        QTest::addColumn<bool>("keptCopy"); // the keeping file is left for the next start
        QTest::addColumn<bool>("throws");

        QTest::newRow("nothing fails") << Steps{} << 0 << true << false << false;
        QTest::newRow("disk full writing the temporary file")
            << Steps{WriteStep::Temporary} << ENOSPC << false << false << true;
        QTest::newRow("replacing fails") << Steps{WriteStep::Replace} << EIO << false << false
                                         << true;
        QTest::newRow("the folder allows no new file: written in place")
            << Steps{WriteStep::OpenTemporary} << EACCES << true << false << false;
        QTest::newRow("in place, failing midway: the old bytes back")
            << Steps{WriteStep::OpenTemporary, WriteStep::InPlace} << EACCES << false << false
            << true;
        QTest::newRow("in place, the old bytes not put back: their copy stays")
            << Steps{WriteStep::OpenTemporary, WriteStep::InPlace, WriteStep::InPlaceRestore}
            << EACCES << false << true << true;
    }
    void failedStepsLeaveAWholeFile() {
        QFETCH(Steps, failing);
        QFETCH(int, error);
        QFETCH(bool, written);
        QFETCH(bool, keptCopy);
        QFETCH(bool, throws);

        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("keys")));
        QVERIFY(makePrivateFolder(dir.filePath("state")));
        const QString key = dir.filePath("keys/keyStr1.txt");
        const QString keeping = dir.filePath("state/session-1.inplace");
        const QByteArray old("縦,1,260,9\r\n横,1,260,9\r\nold\r\n");
        writeBytes(key, old);

        FileWriteOptions options;
        options.inPlaceKeepingFile = keeping;
        options.failing = [&](WriteStep step) {
            // The first step named fails with the case's error, the later ones with EIO.
            if (!failing.contains(step))
                return 0;
            return step == failing.first() ? error : EIO;
        };
        QString message;
        try {
            saveTextFile(key, {"縦,1,260,9", "横,1,260,9", "new"}, TextEncoding::CodePage932,
                         options);
        } catch (const Error &e) {
            message = e.message();
        }
        QCOMPARE(!message.isEmpty(), throws);
        if (throws)
            QVERIFY2(message.startsWith(QStringLiteral("ファイル \"%1\" に書き込めません。")
                                            .arg(QDir::toNativeSeparators(
                                                QFileInfo(key).absoluteFilePath()))),
                     qPrintable(message));
        const QByteArray now = readBytes(key);
        if (written)
            QCOMPARE(now, QByteArray("縦,1,260,9\r\n横,1,260,9\r\nnew\r\n")
                              .replace("縦", "\x8f\x63")
                              .replace("横", "\x89\xa1"));
        else if (!keptCopy)
            QCOMPARE(now, old);
        // Nothing half made stays beside the key file.
        QCOMPARE(othersIn(dir.filePath("keys"), "keyStr1.txt"), QStringList());
        QCOMPARE(QFileInfo::exists(keeping), keptCopy);
        if (keptCopy) {
            QString target;
            QByteArray kept;
            QVERIFY(readInPlaceKeeping(readBytes(keeping), target, kept));
            QCOMPARE(QFileInfo(target).absoluteFilePath(), QFileInfo(key).absoluteFilePath());
            QCOMPARE(kept, old);
        }
    }

    // A new file of its own: a private file is the user's alone and never follows a link.
    void privateFilesAreTheUsersAlone() {
        QTemporaryDir dir;
        QVERIFY(makePrivateFolder(dir.filePath("state")));
        const QString path = dir.filePath("state/session-1.recovery");
        FileWriteOptions options;
        options.privateFile = true;
        writeFileAtomically(path, "kept", options);
        QCOMPARE(readBytes(path), QByteArray("kept"));
#ifndef Q_OS_WIN
        QCOMPARE(QFile::permissions(path) & 0x0777, QFile::ReadUser | QFile::WriteUser);
        const QString elsewhere = dir.filePath("elsewhere");
        writeBytes(elsewhere, "theirs");
        const QString link = dir.filePath("state/session-2.recovery");
        QVERIFY(QFile::link(elsewhere, link));
        QVERIFY_THROWS_EXCEPTION(Error, writeFileAtomically(link, "kept", options));
        QCOMPARE(readBytes(elsewhere), QByteArray("theirs"));
#endif
        QVERIFY(isOwnRegularFile(path));
        const OwnFile read = readOwnFile(path, 100);
        QVERIFY(read.ours && read.bytes && *read.bytes == "kept");
        const OwnFile tooLarge = readOwnFile(path, 3);
        QVERIFY(tooLarge.ours && !tooLarge.bytes);
        QVERIFY(!readOwnFile(dir.filePath("state/none"), 100).ours);
    }

    // Replacing a file whole, as the backup of the settings file and a recovery file's own name
    // are made: the old one at `to` goes in the same step.
    void replaceFileReplaces() {
        QTemporaryDir dir;
        writeBytes(dir.filePath("a"), "a");
        writeBytes(dir.filePath("b"), "b");
        QVERIFY(replaceFile(dir.filePath("a"), dir.filePath("b")));
        QCOMPARE(readBytes(dir.filePath("b")), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(dir.filePath("a")));
        QVERIFY(!replaceFile(dir.filePath("a"), dir.filePath("b")));
    }

    void readingRefusesWhatIsNotAFileOrTooLarge() {
        QTemporaryDir dir;
        writeBytes(dir.filePath("f"), "12345");
        QCOMPARE(readRegularFile(dir.filePath("f"), 5), QByteArray("12345"));
        QVERIFY_THROWS_EXCEPTION(Error, readRegularFile(dir.filePath("f"), 4));
        QVERIFY_THROWS_EXCEPTION(Error, readRegularFile(dir.path(), 100));
        QVERIFY_THROWS_EXCEPTION(Error, readRegularFile(dir.filePath("none"), 100));
    }
};

QTEST_GUILESS_MAIN(FileSafetyTest)
#include "tst_file_safety.moc"
