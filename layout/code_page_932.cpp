#include "code_page_932.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace padwright {

namespace {

#include "code_page_932_table.inc"

constexpr char16_t kUnknownCharacter = 0x30FB; // what the platform puts for bytes it cannot read
constexpr std::uint16_t kNoForm = 0xFFFF;      // no lead byte is 0xFF, so no pair is this

// Lead bytes 0x81-0x9F and 0xE0-0xFC, numbered 0-59 as in the pair table; -1 for other bytes.
constexpr std::array<std::int8_t, 256> kLeadIndex = [] {
    std::array<std::int8_t, 256> index{};
    for (int b = 0; b < 256; ++b)
        index[b] = static_cast<std::int8_t>(b >= 0x81 && b <= 0x9F   ? b - 0x81
                                            : b >= 0xE0 && b <= 0xFC ? b - 0xE0 + 31
                                                                     : -1);
    return index;
}();

constexpr int kFirstTrail = 0x40;
constexpr int kLastTrail = 0xFC;

bool isTrail(unsigned char b) {
    return b >= kFirstTrail && b <= kLastTrail && b != 0x7F;
}

// The rows 0xED and 0xEE (NEC's selection of IBM's characters) repeat what rows 0xFA-0xFC hold;
// the platform never writes them when another form exists.
bool isNecSelectedIbmRow(std::uint16_t form) {
    const unsigned lead = form >> 8;
    return lead == 0xED || lead == 0xEE;
}

// Characters outside the table that the platform still writes, as their nearest form.
struct ExtraForm {
    char16_t character;
    std::uint16_t form;
};
constexpr ExtraForm kJisVariants[] = {
    {0x301C, 0x8160}, // WAVE DASH as FULLWIDTH TILDE
    {0x2016, 0x8161}, // DOUBLE VERTICAL LINE as PARALLEL TO
    {0x2212, 0x817C}, // MINUS SIGN as FULLWIDTH HYPHEN-MINUS
    {0x00A2, 0x8191}, // CENT SIGN as FULLWIDTH CENT SIGN
    {0x00A3, 0x8192}, // POUND SIGN as FULLWIDTH POUND SIGN
    {0x00AC, 0x81CA}, // NOT SIGN as FULLWIDTH NOT SIGN
    {0x2014, 0x815C}, // EM DASH as HORIZONTAL BAR
    {0x00A6, 0xFA55}, // BROKEN BAR as FULLWIDTH BROKEN BAR
    {0x00A5, 0x005C}, // YEN SIGN as the yen sign of the single-byte set
    {0x203E, 0x007E}, // OVERLINE as the overline of the single-byte set
};

using EncodeTable = std::array<std::uint16_t, 0x10000>;

// Built from the decoding table: single bytes first, then pairs in byte order, the first pair of
// a character winning unless it lies in the NEC-selected IBM rows.
EncodeTable makeEncodeTable() {
    EncodeTable forms;
    forms.fill(kNoForm);
    for (int b = 0; b < 256; ++b)
        if (kLeadIndex[b] < 0)
            forms[kCodePage932Single[b]] = static_cast<std::uint16_t>(b);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        const int index = kLeadIndex[lead];
        if (index < 0)
            continue;
        for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            const char16_t c = kCodePage932Pairs[index][trail - kFirstTrail];
            if (c == 0)
                continue;
            const auto form = static_cast<std::uint16_t>(lead << 8 | trail);
            if (forms[c] == kNoForm ||
                (isNecSelectedIbmRow(forms[c]) && !isNecSelectedIbmRow(form)))
                forms[c] = form;
        }
    }
    for (const ExtraForm &extra : kJisVariants)
        forms[extra.character] = extra.form;
    return forms;
}

const EncodeTable &encodeTable() {
    static const EncodeTable table = makeEncodeTable();
    return table;
}

} // namespace

QString decodeCodePage932(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const start = out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p != end) {
        // Runs of ASCII, the bulk of a key file, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            for (int k = 0; k < 8; ++k)
                out[k] = p[k];
            out += 8;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char b = *p++;
        const int lead = kLeadIndex[b];
        if (lead < 0) {
            *out++ = kCodePage932Single[b];
        } else if (p != end && isTrail(*p)) {
            const char16_t c = kCodePage932Pairs[lead][*p++ - kFirstTrail];
            *out++ = c != 0 ? c : kUnknownCharacter;
        } else {
            *out++ = kUnknownCharacter;
        }
    }
    text.truncate(out - start);
    return text;
}

bool encodeCodePage932(QStringView text, QByteArray &bytes) {
    const EncodeTable &forms = encodeTable();
    const qsizetype first = bytes.size();
    bytes.resize(first + 2 * text.size());
    auto *out = reinterpret_cast<unsigned char *>(bytes.data()) + first;
    auto *const start = out;
    bool complete = true;
    for (const QChar ch : text) {
        const std::uint16_t form = forms[ch.unicode()];
        if (form == kNoForm) {
            complete = false;
            break;
        }
        if (form > 0xFF)
            *out++ = static_cast<unsigned char>(form >> 8);
        *out++ = static_cast<unsigned char>(form);
    }
    bytes.truncate(first + (out - start));
    return complete;
}

bool fitsCodePage932(char32_t character) {
    return character <= 0xFFFF && encodeTable()[character] != kNoForm;
}

QList<char32_t> charactersOutsideCodePage932(QStringView text) {
    QList<char32_t> found;
    const EncodeTable &forms = encodeTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (forms[u] != kNoForm)
            continue;
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(u, text[++i].unicode());
        if (!found.contains(c))
            found.append(c);
    }
    return found;
}

} // namespace padwright
