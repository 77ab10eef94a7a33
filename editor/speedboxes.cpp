/*
 * Turns a mask and a kind byte into the state of the speed boxes, and ticked boxes back into a
 * mask. The selection functions build on the single-code ones: the shared view tallies the view of
 * each code, and a click rebuilds each code's mask from its own view with one box changed. Nothing
 * is kept between calls.
 */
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
    // This has to follow the loop, which it overrides: a 1x bit in a plus-format mask shows as
    // unticked, so it is lost when the boxes are read back.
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

SelectionBoxView speedBoxesForSelection(const QList<SelectedCode> &codes)
{
    SelectionBoxView view;
    // Without this return, zero plus-format codes out of zero would select the " 2.4x" caption
    // below.
    if (codes.isEmpty())
        return view;
    // Per box: how many codes show it, and how many of those tick it.
    std::array<qsizetype, SpeedMask::boxCount> shown{}, ticked{};
    qsizetype plusCodes = 0;
    for (const SelectedCode &code : codes) {
        plusCodes += isPlusFormat(code.kind);
        const SpeedBoxView one = speedBoxesFor(code.mask, code.kind);
        for (int box = 0; box < SpeedMask::boxCount; ++box) {
            shown[box] += one.boxes[box].enabled;
            ticked[box] += one.boxes[box].checked;
        }
    }
    for (int box = 0; box < SpeedMask::boxCount; ++box) {
        SelectionBoxState &state = view.boxes[box];
        state.enabled = shown[box] > 0;
        // The zero test comes first, as a box that no code shows has both counts at zero and would
        // otherwise read as ticked.
        state.check = ticked[box] == 0            ? Qt::Unchecked
                      : ticked[box] == shown[box] ? Qt::Checked
                                                  : Qt::PartiallyChecked;
    }
    if (plusCodes == codes.size())
        view.secondCaption = u" 2.4x"_s;
    else if (plusCodes > 0)
        view.secondCaption = u" 2/2.4x"_s;
    return view;
}

bool tickedByClick(Qt::CheckState shown)
{
    return shown != Qt::Checked;
}

qint16 maskAfterClick(const SelectedCode &code, int box, bool ticked)
{
    const SpeedBoxView view = speedBoxesFor(code.mask, code.kind);
    // A plus-format code in a selection with ordinary ones has no 1x box of its own: a click
    // there is not an edit of it.
    if (!view.boxes[box].enabled)
        return code.mask;
    std::array<bool, SpeedMask::boxCount> checked{};
    for (int b = 0; b < SpeedMask::boxCount; ++b)
        checked[b] = view.boxes[b].checked;
    // For an ordinary code at 129, ticking box 1 gives 3: bits 0 and 1 are set and bit 7 is gone.
    checked[box] = ticked;
    return maskFromBoxes(checked);
}

QList<qint16> masksAfterClick(const QList<SelectedCode> &codes, int box, bool ticked)
{
    QList<qint16> masks;
    masks.reserve(codes.size());
    for (const SelectedCode &code : codes)
        masks.append(maskAfterClick(code, box, ticked));
    return masks;
}
