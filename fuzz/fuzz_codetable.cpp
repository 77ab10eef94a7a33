// Fuzzes the reading of fe_input.dat through the program's own reader: whatever the analyzer
// left, it keeps exactly the whole records, every field byte for byte, and refuses tables above
// the largest one.
//
// An input that starts with 0xFF stands for a table just above the largest size instead: its
// second byte picks the record count (one to four above the limit), its third the length of a
// partial record after them. Tables at the limit are left to the tests: parsing one is too
// slow to repeat here.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QBuffer>

#include "analysis/codetable.h"
#include "analysis/tablereader.h"

namespace {

constexpr qsizetype recordSize = CodeTable::recordSize;

[[noreturn]] void violated(const char *what, qsizetype record = -1)
{
    std::fprintf(stderr, "invariant violated: %s (record %lld)\n", what,
                 static_cast<long long>(record));
    std::abort();
}

void check(QByteArrayView bytes)
{
    // The bytes stay where they are: the buffer reads them in place.
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer file(&data);
    const TableRead parsed = readCodeTable(file, QStringLiteral("fe_input.dat"));
    const qsizetype whole = bytes.size() / recordSize;
    const bool tooMany = whole > CodeTable::maxRecords;

    if (parsed.failure.has_value() != tooMany)
        violated("refused exactly when above the limit");
    if (!tooMany && parsed.leftoverBytes != bytes.size() % recordSize)
        violated("leftover is not the bytes after the last whole record");
    if (parsed.rows.size() != (tooMany ? 0 : whole))
        violated("records kept are not the whole records");

    for (qsizetype i = 0; i < parsed.rows.size(); ++i) {
        const MediaCodeRecord &record = parsed.rows.record(i);
        const QByteArrayView raw = bytes.sliced(i * recordSize, recordSize);
        if (QByteArrayView(record.code) != raw.first(MediaCodeRecord::codeLength))
            violated("code differs from the file", i);
        if (QByteArrayView(record.label) !=
            raw.sliced(MediaCodeRecord::codeLength, MediaCodeRecord::labelLength))
            violated("label differs from the file", i);
        if (record.kind != raw[recordSize - 2])
            violated("kind differs from the file", i);
        const int mask = record.speedMask;
        if (mask < 0 || mask > 255 || mask != static_cast<unsigned char>(raw[recordSize - 1]))
            violated("speed mask is not the file's byte", i);
        if (parsed.rows.isChanged(i))
            violated("a row read is already changed", i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    if (size >= 3 && data[0] == 0xFF) {
        const qsizetype count = CodeTable::maxRecords + 1 + data[1] % 4;
        const qsizetype length = count * recordSize + data[2] % recordSize;
        // Nothing of a refused table is read, so its content does not matter.
        static const std::vector<char> table(size_t((CodeTable::maxRecords + 5) * recordSize));
        check(QByteArrayView(table.data(), length));
        return 0;
    }
    check(QByteArrayView(bytes, qsizetype(size)));
    return 0;
}
