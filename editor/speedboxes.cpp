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

namespace {

// Per box: how many selected codes show it, and how many of those tick it. A plus-format code
// shows every box but 1x (speedBoxesFor).
class SelectionTally {
public:
    void add(qint16 mask, char kind)
    {
        const bool plus = isPlusFormat(kind);
        ++m_codes;
        m_plusCodes += plus;
        for (int box = plus ? 1 : 0; box < SpeedMask::boxCount; ++box) {
            ++m_shown[box];
            m_ticked[box] += SpeedMask::has(mask, box);
        }
    }

    SelectionBoxView view() const
    {
        SelectionBoxView view;
        if (m_codes == 0)
            return view;
        for (int box = 0; box < SpeedMask::boxCount; ++box) {
            SelectionBoxState &state = view.boxes[box];
            state.enabled = m_shown[box] > 0;
            state.check = m_ticked[box] == 0              ? Qt::Unchecked
                          : m_ticked[box] == m_shown[box] ? Qt::Checked
                                                          : Qt::PartiallyChecked;
        }
        if (m_plusCodes == m_codes)
            view.secondCaption = u" 2.4x"_s;
        else if (m_plusCodes > 0)
            view.secondCaption = u" 2/2.4x"_s;
        return view;
    }

private:
    std::array<qsizetype, SpeedMask::boxCount> m_shown{}, m_ticked{};
    qsizetype m_codes = 0, m_plusCodes = 0;
};

// Calls visit(mask, kind) for every row that the ranges hold, in order, straight from the
// table's records.
template <typename Visit>
void forEachSelected(const CodeRows &rows, const RowRanges &selected, Visit &&visit)
{
    const MediaCodeRecord *records = rows.records();
    const qint16 *masks = rows.masks().constData();
    for (const RowRange &range : selected) {
        Q_ASSERT(range.count() == 0 || (range.first >= 0 && range.last < rows.size()));
        for (int row = range.first; row <= range.last; ++row)
            visit(masks[row], records[row].kind);
    }
}

} // namespace

SelectionBoxView speedBoxesForSelection(const QList<SelectedCode> &codes)
{
    SelectionTally tally;
    for (const SelectedCode &code : codes)
        tally.add(code.mask, code.kind);
    return tally.view();
}

SelectionBoxView speedBoxesForSelection(const CodeRows &rows, const RowRanges &selected)
{
    SelectionTally tally;
    forEachSelected(rows, selected, [&tally](qint16 mask, char kind) { tally.add(mask, kind); });
    return tally.view();
}

bool tickedByClick(Qt::CheckState shown)
{
    return shown != Qt::Checked;
}

qint16 maskAfterClick(const SelectedCode &code, int box, bool ticked)
{
    // As speedBoxesFor shows the code and maskFromBoxes reads it back, without building either:
    // a plus-format code shows no 1x, so a click there is not an edit of it, and its table 1x
    // is not shown, so any other click drops it.
    const bool plus = isPlusFormat(code.kind);
    if (plus && box == 0)
        return code.mask;
    constexpr qint16 shownBits = qint16((1 << SpeedMask::boxCount) - 1);
    qint16 mask = qint16(code.mask & shownBits);
    if (plus)
        mask = qint16(mask & ~SpeedMask::bit(0));
    return ticked ? qint16(mask | SpeedMask::bit(box)) : qint16(mask & ~SpeedMask::bit(box));
}

QList<qint16> masksAfterClick(const QList<SelectedCode> &codes, int box, bool ticked)
{
    QList<qint16> masks;
    masks.reserve(codes.size());
    for (const SelectedCode &code : codes)
        masks.append(maskAfterClick(code, box, ticked));
    return masks;
}

QList<qint16> masksAfterClick(const CodeRows &rows, const RowRanges &selected, int box, bool ticked)
{
    QList<qint16> masks;
    masks.reserve(rowCount(selected));
    forEachSelected(rows, selected, [&masks, box, ticked](qint16 mask, char kind) {
        masks.append(maskAfterClick({mask, kind}, box, ticked));
    });
    return masks;
}

bool anyChanged(const CodeRows &rows, const RowRanges &selected)
{
    for (const RowRange &range : selected) {
        for (int row = range.first; row <= range.last; ++row) {
            if (rows.isChanged(row))
                return true;
        }
    }
    return false;
}
