// The recovery file on arbitrary bytes: it reads or refuses them without reading outside them,
// and what it reads, written again, reads back the same. And the writer on arbitrary texts (any
// UTF-16, halves of pairs and line breaks included): what it writes reads back exactly.
#include "fuzz_support.h"
#include "recovery_file.h"

namespace {

using namespace padwright;

bool sameWork(const RecoveredWork &a, const RecoveredWork &b) {
    const auto sameCells = [](const std::vector<CellTextAt> &x, const std::vector<CellTextAt> &y) {
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].col != y[i].col || x[i].row != y[i].row || x[i].text != y[i].text)
                return false;
        return true;
    };
    return a.keyFile == b.keyFile && a.dataFolder == b.dataFolder && a.time == b.time &&
           a.layoutText == b.layoutText && a.charTableText == b.charTableText &&
           sameCells(a.layoutCells, b.layoutCells) && sameCells(a.charTableCells, b.charTableCells);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const std::optional<RecoveredWork> read = readRecoveryFile(bytes)) {
        const std::optional<RecoveredWork> again = readRecoveryFile(recoveryFileText(*read));
        FUZZ_CHECK(again && sameWork(*again, *read));
    }

    // The bytes as the texts of one work, in five pieces.
    const QString text = utf16Text(data, size);
    const qsizetype fifth = text.size() / 5;
    RecoveredWork work;
    work.keyFile = text.left(fifth);
    work.dataFolder = text.mid(fifth, fifth);
    work.layoutText = QStringLiteral("縦,1,260,9\r\n") + text.mid(2 * fifth, fifth);
    work.charTableText = text.mid(3 * fifth, fifth);
    work.time = QDateTime::fromMSecsSinceEpoch(qint64(size) * 86400000);
    work.layoutCells.push_back({int(size % 100), int(size % 7), text.mid(4 * fifth)});
    const QByteArray written = recoveryFileText(work);
    const std::optional<RecoveredWork> back = readRecoveryFile(written);
    FUZZ_CHECK(back && sameWork(*back, work));
    // Two bytes a character, and a few lines of names.
    FUZZ_CHECK(written.size() <= 2 * text.size() + 2 * 24 + 512);
    return 0;
}
