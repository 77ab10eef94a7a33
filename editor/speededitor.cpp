// The speed editor: the five speed boxes show and edit the selected media code's mask.
#include <QCheckBox>

#include "app/mainwindow.h"
#include "editor/speedboxes.h"

void MainWindow::ShowSelectedCode()
{
    m_state.editReady = false;
    const int sel = ListIndex();
    const SpeedBoxView view =
        sel < 0 ? idleSpeedBoxes()
                : speedBoxesFor(m_state.speedMasks.at(sel), m_state.records.at(sel).kind);
    for (int i = 0; i < SpeedMask::boxCount; ++i) {
        spd[i]->setEnabled(view.boxes[i].enabled);
        spd[i]->setChecked(view.boxes[i].checked);
    }
    spd[1]->setText(view.secondCaption);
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
    m_state.speedMasks[sel] = maskFromBoxes(checked);
}
