// The speed editor: the five speed boxes show and edit the selected media code's mask.
#include <QCheckBox>

#include "app/codelabelmodel.h"
#include "app/mainwindow.h"
#include "editor/speedboxes.h"

void MainWindow::ShowSelectedCode()
{
    m_state.editReady = false;
    const int sel = ListIndex();
    const SpeedBoxView view =
        sel < 0 ? idleSpeedBoxes()
                : speedBoxesFor(m_state.rows.at(sel).speedMask, m_state.rows.at(sel).record.kind);
    for (int i = 0; i < SpeedMask::boxCount; ++i) {
        spd[i]->setEnabled(view.boxes[i].enabled);
        spd[i]->setChecked(view.boxes[i].checked);
    }
    spd[1]->setText(view.secondCaption);
    // A screen reader reads the caption without the space that sets it off from the box.
    spd[1]->setAccessibleName(view.secondCaption.trimmed());
    m_state.editReady = true;
}

void MainWindow::StoreSpeedSelection(int /*index: the mask is rebuilt from all five boxes*/)
{
    if (!m_state.editReady)
        return;
    const int sel = ListIndex();
    if (sel < 0)
        return;
    std::array<bool, SpeedMask::boxCount> checked{};
    for (int i = 0; i < SpeedMask::boxCount; ++i)
        checked[i] = spd[i]->isChecked();
    m_state.rows[sel].speedMask = maskFromBoxes(checked);
    labels->speedsChanged(sel, sel);
}
