#include "analysis/codetable.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace CodeTable {

// A record in memory has the file's layout byte for byte, so a table is read with one copy.
static_assert(std::is_trivially_copyable_v<MediaCodeRecord>);
static_assert(sizeof(MediaCodeRecord) == recordSize);
static_assert(offsetof(MediaCodeRecord, code) == 0);
static_assert(offsetof(MediaCodeRecord, label) == MediaCodeRecord::codeLength);
static_assert(offsetof(MediaCodeRecord, kind) ==
              MediaCodeRecord::codeLength + MediaCodeRecord::labelLength);
static_assert(offsetof(MediaCodeRecord, speedMask) == recordSize - 1);

Parsed parse(QByteArrayView bytes)
{
    Parsed parsed;
    parsed.recordCount = bytes.size() / recordSize;
    parsed.leftoverBytes = bytes.size() % recordSize;
    parsed.tooMany = parsed.recordCount > maxRecords;
    if (parsed.tooMany)
        return parsed;

    parsed.records.resize(parsed.recordCount);
    if (parsed.recordCount > 0)
        std::memcpy(static_cast<void *>(parsed.records.data()), bytes.data(),
                    size_t(parsed.recordCount * recordSize));
    return parsed;
}

} // namespace CodeTable
