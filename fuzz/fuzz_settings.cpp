// The settings file reader on arbitrary lines: it never reads outside the list, and what it
// reads completely, written again and read back, is the same. And the writer on arbitrary
// texts: it refuses them, or the file's bytes read back as the same settings.
#include "error.h"
#include "fuzz_support.h"
#include "settings_file.h"
#include "text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace padwright;
    const QString fileText =
        decodeText(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    SettingsData read;
    try {
        readSettingsText(fileText, read);
    } catch (const Error &error) {
        FUZZ_CHECK(!read.complete);
        FUZZ_CHECK(!error.message().isEmpty());
        return 0;
    }
    FUZZ_CHECK(read.complete);
    SettingsData again;
    const QStringList composed = composeSettingsLines(read.dataFolder, read.customColors, read.memo,
                                                      splitTextLines(read.charTable));
    readSettingsText(composed.join(u'\n') + u'\n', again);
    FUZZ_CHECK(again == read);

    // The same bytes as the texts the editor holds: a data folder, a colour, a memo line.
    const QString text = utf16Text(data, size);
    const qsizetype third = text.size() / 3;
    SettingsData held;
    held.dataFolder = text.left(third);
    held.customColors = QStringList{text.mid(third, third)};
    held.memo = QStringList{text.mid(2 * third)};
    QStringList lines2;
    try {
        lines2 = composeSettingsLines(held.dataFolder, held.customColors, held.memo, {});
    } catch (const Error &) {
        FUZZ_CHECK(text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0')));
        return 0;
    }
    for (const QString &line : lines2)
        if (!isWellFormed(line))
            return 0; // half a surrogate pair is no character of any file
    SettingsData back;
    readSettingsText(decodeText(encodeTextLines(lines2, exactEncodingFor(lines2))), back);
    FUZZ_CHECK(back.dataFolder == held.dataFolder);
    FUZZ_CHECK(back.customColors == held.customColors);
    FUZZ_CHECK(back.memo == held.memo);
    return 0;
}
