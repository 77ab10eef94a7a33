#include "patch/patchconfig.h"

#include "patch/configlines.h"
#include "patch/perlliteral.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

// Every processor that the program is built for (x86-64) has SSE2, and a code's bytes are
// classified with it alone: a build for another processor stops here.
#if !defined(__SSE2__) && !defined(_M_X64) && !defined(_M_AMD64)
#error "patchconfig.cpp classifies a code's bytes with SSE2"
#endif
#include <emmintrin.h>

namespace {

using ConfigLines::fileEnd;
using ConfigLines::listEnd;
using ConfigLines::listHeaders;
constexpr int plusList = 0, dashRList = 1, dashRWList = 2;
// "[ " code ", " mask " ]," CR LF, with the longest code literal and mask ("-32768").
constexpr qsizetype longestEntryLine =
    2 + longestPerlLiteral(MediaCodeRecord::codeLength) + 2 + 6 + 5;

int listOfFamily(QByteArrayView family)
{
    // Sizes first and fixed-length compares: a general comparison is a library call each time.
    if (family.size() == 4 && std::memcmp(family.data(), "+R/W", 4) == 0)
        return plusList;
    if (family.size() == 2 && std::memcmp(family.data(), "-R", 2) == 0)
        return dashRList;
    return dashRWList;
}

// The list of a label's family, from its last four bytes as one number: "+R/W" is the only
// plus family, and "-R" stands in those four bytes with spaces before or after it.
int listOfLabel(const std::array<char, MediaCodeRecord::labelLength> &label)
{
    static_assert(MediaCodeRecord::labelLength >= 4);
    const auto word = [](const char(&text)[5]) {
        quint32 value = 0;
        std::memcpy(&value, text, 4);
        return value;
    };
    static const quint32 plus = word("+R/W"), dashR[] = {word("  -R"), word(" -R "), word("-R  ")};
    quint32 last = 0;
    std::memcpy(&last, label.data() + label.size() - 4, 4);
    if (last == plus)
        return plusList;
    if (last == dashR[0] || last == dashR[1] || last == dashR[2])
        return dashRList;
    return dashRWList;
}

// Bit i of each mask stands for byte i of a 32-byte media code.
struct CodeBytes {
    quint32 spaces = 0;
    quint32 wordBytes = 0; // ASCII letters, digits and '_'
    quint32 digits = 0;
};
static_assert(MediaCodeRecord::codeLength == 32, "a code's bytes are kept in 32-bit masks");

CodeBytes classify(const char *code)
{
    CodeBytes bytes;
    // 16 bytes at a time: every changed code of the largest tables passes here. A range test
    // "x - low < high - low + 1" is done as a signed compare of x - low + 0x80. A second half
    // of fill alone, as in most codes, needs no more than its spaces.
    for (int half = 0; half < 2; ++half) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(code + 16 * half));
        const int shift = 16 * half;
        const auto spaces = quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
        bytes.spaces |= spaces << shift;
        if (half == 1 && spaces == 0xFFFF)
            break;
        const __m128i digitLow = _mm_add_epi8(v, _mm_set1_epi8(char(0x80 - '0')));
        const __m128i letterLow =
            _mm_add_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8(char(0x80 - 'a')));
        const __m128i isDigit = _mm_cmplt_epi8(digitLow, _mm_set1_epi8(char(0x80 + 10)));
        const __m128i isLetter = _mm_cmplt_epi8(letterLow, _mm_set1_epi8(char(0x80 + 26)));
        const __m128i isWord =
            _mm_or_si128(_mm_or_si128(isLetter, isDigit), _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
        bytes.wordBytes |= quint32(_mm_movemask_epi8(isWord)) << shift;
        bytes.digits |= quint32(_mm_movemask_epi8(isDigit)) << shift;
    }
    return bytes;
}

// ", MASK ],\r\n" for every mask of a byte, each in 16 bytes, so that an entry's end is one
// fixed-size copy.
struct MaskEnding {
    char text[16];
    int length;
};

constexpr std::array<MaskEnding, 256> makeMaskEndings()
{
    std::array<MaskEnding, 256> endings{};
    for (int mask = 0; mask < 256; ++mask) {
        MaskEnding &ending = endings[size_t(mask)];
        int n = 0;
        ending.text[n++] = ',';
        ending.text[n++] = ' ';
        if (mask >= 100)
            ending.text[n++] = char('0' + mask / 100);
        if (mask >= 10)
            ending.text[n++] = char('0' + mask / 10 % 10);
        ending.text[n++] = char('0' + mask % 10);
        for (const char c : {' ', ']', ',', '\r', '\n'})
            ending.text[n++] = c;
        ending.length = n;
    }
    return endings;
}

constexpr std::array<MaskEnding, 256> maskEndings = makeMaskEndings();

// What an entry may write past its end: the fixed-size copies of a code and a mask's ending.
constexpr qsizetype entrySlack = 16;

// Writes the lines into one buffer sized for the longest text beforehand: the largest tables
// give about a megabyte, and appending piece by piece would cost several times the disk write.
class LineWriter {
public:
    explicit LineWriter(char *out)
        : m_out(out)
    {
    }
    void line(QByteArrayView text)
    {
        put(text);
        put("\r\n");
    }
    // Writes the entry line; returns whether the code holds a line break (which only a quoted
    // code can).
    bool entry(const MediaCodeRecord &record, qint16 mask)
    {
        const char *code = record.code.data();
        const CodeBytes bytes = classify(code);
        const quint32 text = ~bytes.spaces;
        const int length = text ? 32 - std::countl_zero(text) : 0;
        const quint32 inText = length == 32 ? ~0u : (1u << length) - 1;
        put("[ ");
        // Bare when the text is one word that does not start with a digit; a word with a
        // digit can be reserved only as a v-string or atan2, which the test below lets through.
        const bool hasDigit = (bytes.digits & inText) != 0;
        const bool bare = length > 0 && (bytes.wordBytes & inText) == inText &&
                          !(bytes.digits & 1u) &&
                          ((hasDigit && code[0] != 'v' && length != 5) ||
                           !isPerlReservedWord(QByteArrayView(code, length), hasDigit));
        bool lineBreak = false;
        if (bare) {
            std::memcpy(m_out, code, MediaCodeRecord::codeLength);
            m_out += length;
        } else {
            const QByteArrayView quoted(code, length);
            lineBreak = quoted.contains('\r') || quoted.contains('\n');
            m_out = writePerlQuoted(quoted, m_out);
        }
        if (mask >= 0 && mask < 256) {
            const MaskEnding &ending = maskEndings[size_t(mask)];
            std::memcpy(m_out, ending.text, sizeof ending.text);
            m_out += ending.length;
        } else {
            put(", ");
            m_out = std::to_chars(m_out, m_out + 6, mask).ptr;
            put(" ],\r\n");
        }
        return lineBreak;
    }
    char *end() const { return m_out; }
    // Moves text from further on in the same buffer to here.
    void moveDown(const char *from, const char *to)
    {
        const auto length = size_t(to - from);
        m_out = static_cast<char *>(std::memmove(m_out, from, length)) + length;
    }

private:
    void put(QByteArrayView text) { m_out = std::copy_n(text.data(), text.size(), m_out); }
    char *m_out;
};

} // namespace

QByteArrayView familyText(QByteArrayView label)
{
    QByteArrayView family = withoutTrailingSpaces(label.last(qMin(label.size(), qsizetype(4))));
    while (!family.isEmpty() && family.front() == ' ')
        family = family.sliced(1);
    return family;
}

QByteArrayView listHeader(QByteArrayView family)
{
    return listHeaders[listOfFamily(family)];
}

QByteArrayView codeText(QByteArrayView code)
{
    return withoutTrailingSpaces(code);
}

qsizetype firstUnwritableChange(const AppState &state)
{
    for (qsizetype i = 0; i < state.rows.size(); ++i) {
        if (!state.rows.isChanged(i))
            continue;
        // The fill is spaces, so the whole fixed-size code is tested; without an early exit
        // the loop compiles to a few vector compares.
        unsigned char found = 0;
        for (const char c : state.rows.record(i).code)
            found |= static_cast<unsigned char>((c == '\r') | (c == '\n'));
        if (found)
            return i;
    }
    return -1;
}

namespace {

// The text of config.pl; with firstUnwritable, only while no changed code holds a line break:
// at the first one its index is given there and the text is empty.
QByteArray configText(const AppState &state, qsizetype *firstUnwritable)
{
    // In Perl a second assignment to the same list replaces the first, so every family gets
    // exactly one list, placed where the family first appears in the table. One pass over the
    // rows: the first family's entries go straight into their place in the text, those of the
    // families that appear later into parts of the same buffer further on, each sized for the
    // longest entries of every row (only what is written is touched), which are then moved
    // down to follow the first list.
    // Plain pointers: the compiler cannot tell that writing the text leaves the rows alone.
    const MediaCodeRecord *const records = state.rows.records();
    const qint16 *const masks = state.rows.masks().constData();
    const qsizetype rowCount = state.rows.size();
    // Room for one list's lines: the entries, the fixed-size copies past the last one, and its
    // header and end.
    qsizetype listRoom = rowCount * longestEntryLine + entrySlack + listEnd.size() + 2;
    for (const QByteArrayView header : listHeaders)
        listRoom = std::max(listRoom, rowCount * longestEntryLine + entrySlack + header.size() + 2 +
                                          listEnd.size() + 2);
    qsizetype opening = 0;
    for (const QByteArrayView line : ConfigLines::opening)
        opening += line.size() + 2;
    QByteArray text(opening + qsizetype(listHeaders.size()) * listRoom + fileEnd.size() + 2,
                    Qt::Uninitialized);
    LineWriter out(text.data());
    for (const QByteArrayView line : ConfigLines::opening)
        out.line(line);
    char *const firstPart = out.end();

    // Which part each list's entries go to, and the lists in order of appearance.
    constexpr int unseen = -1;
    std::array<int, listHeaders.size()> partOfList = {unseen, unseen, unseen};
    std::array<int, listHeaders.size()> order{};
    int listCount = 0;
    std::array<LineWriter, listHeaders.size()> parts{LineWriter(nullptr), LineWriter(nullptr),
                                                     LineWriter(nullptr)};
    for (qsizetype i = 0; i < rowCount; ++i) {
        const int list = listOfLabel(records[i].label);
        int &part = partOfList[size_t(list)];
        if (part == unseen) {
            part = listCount;
            order[size_t(listCount++)] = list;
            parts[size_t(part)] = LineWriter(firstPart + part * listRoom);
            if (part == 0)
                parts[0].line(listHeaders[size_t(list)]);
        }
        if (masks[i] != records[i].speedMask && parts[size_t(part)].entry(records[i], masks[i]) &&
            firstUnwritable) {
            *firstUnwritable = i;
            return {};
        }
    }

    if (listCount > 0) {
        out = parts[0];
        out.line(listEnd);
    }
    for (int n = 1; n < listCount; ++n) {
        out.line(listHeaders[size_t(order[size_t(n)])]);
        out.moveDown(firstPart + n * listRoom, parts[size_t(n)].end());
        out.line(listEnd);
    }
    out.line(fileEnd);
    text.truncate(out.end() - text.constData());
    return text;
}

} // namespace

QByteArray patchConfigText(const AppState &state)
{
    return configText(state, nullptr);
}

CheckedPatchConfig checkedPatchConfigText(const AppState &state)
{
    CheckedPatchConfig checked;
    checked.text = configText(state, &checked.firstUnwritable);
    return checked;
}
