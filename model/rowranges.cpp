#include "model/rowranges.h"

#include <algorithm>

RowRanges normalizedRanges(RowRanges ranges)
{
    ranges.removeIf([](const RowRange &range) { return range.count() == 0; });
    std::sort(ranges.begin(), ranges.end(),
              [](const RowRange &a, const RowRange &b) { return a.first < b.first; });
    RowRanges joined;
    joined.reserve(ranges.size());
    for (const RowRange &range : std::as_const(ranges)) {
        if (!joined.isEmpty() && qsizetype(range.first) <= qsizetype(joined.last().last) + 1)
            joined.last().last = std::max(joined.last().last, range.last);
        else
            joined.append(range);
    }
    return joined;
}

qsizetype rowCount(const RowRanges &ranges)
{
    qsizetype count = 0;
    for (const RowRange &range : ranges)
        count += range.count();
    return count;
}
