#include "key_files.h"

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
        refreshKeyFileMarks(folder);
        for (int i = 0; i < kKeyCount; ++i)
            QCOMPARE(keyFileExists[size_t(i)], i == 1 || i == 10);
        refreshKeyFileMarks(dir.filePath("missing/"));
        for (const bool mark : keyFileExists)
            QVERIFY(!mark);
    }
};

QTEST_GUILESS_MAIN(KeyFilesTest)
#include "tst_key_files.moc"
