// The settings file reader on arbitrary lines: it never reads outside the list, and what it
// reads completely, written again and read back, is the same.
#include "error.h"
#include "fuzz_support.h"
#include "settings_file.h"
#include "text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace padwright;
    const QStringList lines = splitTextLines(
        decodeText(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))));
    SettingsData read;
    try {
        readSettingsLines(lines, read);
    } catch (const Error &error) {
        FUZZ_CHECK(!read.complete);
        FUZZ_CHECK(!error.message().isEmpty());
        return 0;
    }
    FUZZ_CHECK(read.complete);
    SettingsData again;
    readSettingsLines(composeSettingsLines(read.dataFolder, read.customColors, read.memo,
                                           read.charTable),
                      again);
    FUZZ_CHECK(again == read);
    return 0;
}
