#pragma once

#include <QtGlobal>

// Bit i of a speed mask belongs to speed box i: 1x, 2x (2.4x on plus-format codes), 4x, 6x, 8x.
// Bits 5 to 7 come from the table and have no box.
namespace SpeedMask {
constexpr int boxCount = 5;
constexpr qint16 bit(int box)
{
    return qint16(1 << box);
}
constexpr bool has(qint16 mask, int box)
{
    return (mask & bit(box)) != 0;
}
} // namespace SpeedMask
