#pragma once

#include <QList>
#include <QtGlobal>

// Rows first to last of the list, both included. A selection is kept as such ranges: every
// row of the largest table selected is one range, not a list of each row.
struct RowRange {
    int first = 0;
    int last = -1;

    qsizetype count() const { return last >= first ? qsizetype(last) - first + 1 : 0; }

    friend bool operator==(const RowRange &, const RowRange &) = default;
};

using RowRanges = QList<RowRange>;

// The same rows in table order, each held once: overlapping and neighbouring ranges joined,
// empty ones dropped.
RowRanges normalizedRanges(RowRanges ranges);

// How many rows the ranges hold.
qsizetype rowCount(const RowRanges &ranges);
