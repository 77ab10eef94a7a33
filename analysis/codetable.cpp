#include "analysis/codetable.h"

#include <cstddef>
#include <type_traits>

#include "model/mediacoderecord.h"

namespace CodeTable {

// A record in memory has the file's layout byte for byte, so the bytes read are the records.
static_assert(std::is_trivially_copyable_v<MediaCodeRecord>);
static_assert(sizeof(MediaCodeRecord) == recordSize);
static_assert(offsetof(MediaCodeRecord, code) == 0);
static_assert(offsetof(MediaCodeRecord, label) == MediaCodeRecord::codeLength);
static_assert(offsetof(MediaCodeRecord, kind) ==
              MediaCodeRecord::codeLength + MediaCodeRecord::labelLength);
static_assert(offsetof(MediaCodeRecord, speedMask) == recordSize - 1);

} // namespace CodeTable
