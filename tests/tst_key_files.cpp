#include "key_files.h"
#include "virtual_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace padwright;

class KeyFilesTest : public QObject {
    Q_OBJECT

private slots:
    void namesByIndex_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("path");
        const QString folder = QStringLiteral("/data/Orbisant/");
        QTest::newRow("1") << 0 << "1" << folder + "keyStr1.txt";
        QTest::newRow("9") << 8 << "9" << folder + "keyStr9.txt";
        QTest::newRow("0") << 9 << "0" << folder + "keyStr0.txt";
        QTest::newRow("Num") << 10 << "Num" << folder + "keyNum.txt";
        QTest::newRow("Str") << 11 << "Str" << folder + "keyStr.txt";
    }
    void namesByIndex() {
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(QString, path);
        QCOMPARE(keyNames[size_t(index)], label);
        QCOMPARE(keyFileName(QStringLiteral("/data/Orbisant/"), index), path);
    }

    void plainConcatenation() {
        // A folder without its closing separator is not mended; a doubled one is kept.
        QCOMPARE(keyFileName(QStringLiteral("/data"), 0), QStringLiteral("/datakeyStr1.txt"));
        QCOMPARE(keyFileName(QStringLiteral("C:\\\\"), 11), QStringLiteral("C:\\\\keyStr.txt"));
        QCOMPARE(keyIndex(1, 3), 10);
    }

    void marksFollowTheFolder() {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        QFile(folder + "keyStr2.txt").open(QIODevice::WriteOnly);
        QFile(folder + "keyNum.txt").open(QIODevice::WriteOnly);
        QVERIFY(QDir(dir.path()).mkdir("keyStr3.txt")); // a folder is no key file
        const KeyFileMarks marks = keyFileMarks(folder, {});
        for (int i = 0; i < kKeyCount; ++i)
            QCOMPARE(marks[size_t(i)], i == 1 || i == 10);
        for (const bool mark : keyFileMarks(dir.filePath("missing/"), {}))
            QVERIFY(!mark);
    }

    // Windows' redirected copies of a legacy program's writes under Program Files, on a fake
    // root: the store's folder of the root's own name holds them.
    void virtualStoreCopies_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("copy");
        QTest::newRow("a key file") << "Program Files/Orbisant/keyStr3.txt"
                                    << "Local/VirtualStore/Program Files/Orbisant/keyStr3.txt";
        QTest::newRow("the data folder") << "Program Files/Orbisant/"
                                         << "Local/VirtualStore/Program Files/Orbisant/";
        QTest::newRow("another case") << "PROGRAM FILES/Orbisant/keyStr.txt"
                                      << "Local/VirtualStore/Program Files/Orbisant/keyStr.txt";
        QTest::newRow("a second root") << "Data/Orbisant/keyNum.txt"
                                       << "Local/VirtualStore/Data/Orbisant/keyNum.txt";
        QTest::newRow("a name that only begins alike") << "Program Files2/Orbisant/keyStr.txt"
                                                       << "";
        QTest::newRow("the root itself") << "Program Files"
                                         << "";
        QTest::newRow("elsewhere") << "Users/me/keyStr.txt"
                                   << "";
    }
    void virtualStoreCopies() {
        QFETCH(QString, path);
        QFETCH(QString, copy);
        const QString root = QDir::rootPath() + QStringLiteral("fake/");
        const VirtualStore store(root + "Local/VirtualStore",
                                 {root + "Program Files", root + "Data"});
        QCOMPARE(store.copyOf(root + path),
                 copy.isEmpty() ? QString() : QDir::toNativeSeparators(root + copy));
        QCOMPARE(VirtualStore().copyOf(root + path), QString());
    }

    // The host reads its copy where there is one: so does the editor, and it writes there; a
    // copy is made there only when the host's copies are kept and the file cannot be written.
    void keyFilesAreTheHostsCopies() {
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        const VirtualStore store(root + "Local/VirtualStore", {root + "Program Files"});
        const QString folder = root + "Program Files/Orbisant/";
        const QString copies = root + "Local/VirtualStore/Program Files/Orbisant/";
        QVERIFY(QDir().mkpath(folder));
        const auto touch = [](const QString &path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        touch(folder + "keyStr1.txt");
        touch(folder + "keyStr2.txt");
        // No copies kept: the folder itself, and nothing said of another.
        QCOMPARE(keyFileToRead(folder, 0, store), folder + "keyStr1.txt");
        QCOMPARE(keyFileToWrite(folder, 0, store), folder + "keyStr1.txt");
        QCOMPARE(redirectedDataFolder(folder, store), QString());

        QVERIFY(QDir().mkpath(copies));
        touch(copies + "keyStr2.txt");
        touch(copies + "keyNum.txt");
        const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
        QCOMPARE(keyFileToRead(folder, 1, store), native(copies + "keyStr2.txt"));
        QCOMPARE(keyFileToWrite(folder, 1, store), native(copies + "keyStr2.txt"));
        QCOMPARE(keyFileToRead(folder, 0, store), folder + "keyStr1.txt");
        QCOMPARE(keyFileToWrite(folder, 0, store), folder + "keyStr1.txt"); // it can be written
        QCOMPARE(redirectedDataFolder(folder, store), native(copies));
        const KeyFileMarks marks = keyFileMarks(folder, store);
        for (int i = 0; i < kKeyCount; ++i)
            QCOMPARE(marks[size_t(i)], i == 0 || i == 1 || i == 10);

        // A data folder that is not there (nor to be made) with the host's copies kept: a new
        // key is written where the host will read it.
        const QString gone = root + "Program Files/Gone/";
        QVERIFY(QDir().mkpath(root + "Local/VirtualStore/Program Files/Gone"));
        QCOMPARE(keyFileToWrite(gone, 2, store),
                 native(root + "Local/VirtualStore/Program Files/Gone/keyStr3.txt"));
    }
};

QTEST_GUILESS_MAIN(KeyFilesTest)
#include "tst_key_files.moc"
