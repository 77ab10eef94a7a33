#include "analysis/codetable.h"

#include <algorithm>

namespace CodeTable {
namespace {
constexpr qsizetype labelOffset = MediaCodeRecord::codeLength;
constexpr qsizetype kindOffset = labelOffset + MediaCodeRecord::labelLength;
constexpr qsizetype maskOffset = kindOffset + 1;
static_assert(maskOffset + 1 == recordSize);

MediaCodeRecord readRecord(QByteArrayView raw)
{
    MediaCodeRecord record;
    std::copy_n(raw.data(), MediaCodeRecord::codeLength, record.code.begin());
    std::copy_n(raw.data() + labelOffset, MediaCodeRecord::labelLength, record.label.begin());
    record.kind = raw[kindOffset];
    record.speedMask = static_cast<quint8>(raw[maskOffset]);
    return record;
}
} // namespace

Parsed parse(QByteArrayView bytes)
{
    Parsed parsed;
    parsed.recordCount = bytes.size() / recordSize;
    parsed.leftoverBytes = bytes.size() % recordSize;
    parsed.tooMany = parsed.recordCount > maxRecords;
    if (parsed.tooMany)
        return parsed;

    parsed.records.reserve(parsed.recordCount);
    for (qint64 i = 0; i < parsed.recordCount; ++i)
        parsed.records.append(readRecord(bytes.sliced(i * recordSize, recordSize)));
    return parsed;
}
} // namespace CodeTable
