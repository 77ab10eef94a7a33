#include "analysis/codetable.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace CodeTable {

// A record in memory has the file's layout byte for byte, so each one is read with one copy.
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

    parsed.rows.resize(parsed.recordCount);
    const char *in = bytes.data();
    for (CodeRow &row : parsed.rows) {
        std::memcpy(static_cast<void *>(&row.record), in, size_t(recordSize));
        row.loadedMask = row.speedMask = row.record.speedMask;
        in += recordSize;
    }
    return parsed;
}

} // namespace CodeTable
