#pragma once

#include "model/coderows.h"
#include "model/rowranges.h"
#include "model/speedmask.h"

#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>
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

// Several codes selected at once. Each box shows whether every selected code allows its speed
// (ticked), none does (unticked) or some do (partly ticked); a click sets or clears that speed
// for all of them, each by the rules of one code. With one code selected everything is as
// speedBoxesFor and maskFromBoxes give it.
struct SelectedCode {
    qint16 mask = 0;
    char kind = ' ';
};

struct SelectionBoxState {
    bool enabled = false;
    Qt::CheckState check = Qt::Unchecked;
};

struct SelectionBoxView {
    std::array<SelectionBoxState, SpeedMask::boxCount> boxes{};
    QString secondCaption = QStringLiteral(" 2x");
};

// The 1x box counts the ordinary codes alone, as plus-format codes have no 1x: it is disabled
// only when every selected code is plus-format. The second box reads " 2.4x" when every code
// is plus-format, " 2x" when none is, and " 2/2.4x" for a mix. No code selected: as
// idleSpeedBoxes.
SelectionBoxView speedBoxesForSelection(const QList<SelectedCode> &codes);
// The same for the rows of the table that the ranges hold, read where they are kept.
SelectionBoxView speedBoxesForSelection(const CodeRows &rows, const RowRanges &selected);

// Whether a click ticks the box: a partly ticked box is ticked for every code, as a plain
// check box that is not ticked becomes ticked.
bool tickedByClick(Qt::CheckState shown);

// The code's mask after box is ticked or unticked for the selection: the code's boxes as
// speedBoxesFor shows them, that one box changed, read back by maskFromBoxes, so bits 5 to 7
// are dropped. A box the code does not show (1x of a plus-format code) leaves its mask as it
// is: a plus-format code never gains 1x.
qint16 maskAfterClick(const SelectedCode &code, int box, bool ticked);

// maskAfterClick for each selected code, in order.
QList<qint16> masksAfterClick(const QList<SelectedCode> &codes, int box, bool ticked);
// maskAfterClick for each row of the table that the ranges hold, in the ranges' order.
QList<qint16> masksAfterClick(const CodeRows &rows, const RowRanges &selected, int box,
                              bool ticked);

// Whether any row that the ranges hold has a mask other than its loaded one.
bool anyChanged(const CodeRows &rows, const RowRanges &selected);
