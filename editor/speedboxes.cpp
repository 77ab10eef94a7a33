#include "editor/speedboxes.h"

using namespace Qt::StringLiterals;

bool isPlusFormat(char kind)
{
    return kind == '+';
}

SpeedBoxView idleSpeedBoxes()
{
    return {};
}

SpeedBoxView speedBoxesFor(qint16 mask, char kind)
{
    const bool plus = isPlusFormat(kind);
    SpeedBoxView view;
    for (int box = 0; box < SpeedMask::boxCount; ++box)
        view.boxes[box] = {true, SpeedMask::has(mask, box)};
    if (plus) {
        view.boxes[0] = {false, false};
        view.secondCaption = u" 2.4x"_s;
    }
    return view;
}

qint16 maskFromBoxes(const std::array<bool, SpeedMask::boxCount> &checked)
{
    qint16 mask = 0;
    for (int box = 0; box < SpeedMask::boxCount; ++box) {
        if (checked[box])
            mask = qint16(mask | SpeedMask::bit(box));
    }
    return mask;
}
