#pragma once

#include "model/speedmask.h"

#include <QString>
#include <QtGlobal>

#include <array>

// What the five speed check boxes show for the selected media code, and the mask they give
// back. Kept apart from the widgets so the rules can be checked without a window.
struct SpeedBoxState {
    bool enabled = false;
    bool checked = false;
};

struct SpeedBoxView {
    std::array<SpeedBoxState, SpeedMask::boxCount> boxes{};
    QString secondCaption = QStringLiteral(" 2x"); // caption of box 1, leading space included
};

// Plus-format codes are marked by exactly '+'; any other kind byte is an ordinary code.
bool isPlusFormat(char kind);

// No entry selected: nothing can be ticked.
SpeedBoxView idleSpeedBoxes();

// Plus-format codes have no 1x speed and write 2.4x in place of 2x. Bits 5 to 7 have no box.
SpeedBoxView speedBoxesFor(qint16 mask, char kind);

// Bit i is set when box i is ticked; bits the boxes do not show come back cleared.
qint16 maskFromBoxes(const std::array<bool, SpeedMask::boxCount> &checked);
