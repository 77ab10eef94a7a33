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

void fillRows(QByteArrayView records, CodeRow *rows)
{
    const char *in = records.data();
    for (qsizetype i = 0, count = records.size() / recordSize; i < count; ++i) {
        std::memcpy(static_cast<void *>(&rows[i].record), in, size_t(recordSize));
        rows[i].mask = rows[i].record.speedMask;
        in += recordSize;
    }
}

} // namespace CodeTable
