// The speed editor: the five speed boxes show and edit the selected media code's mask.
#include <QCheckBox>

#include "app/mainwindow.h"
#include "editor/speedboxes.h"
#include "session/session.h"

void MainWindow::ShowSelectedCode()
{
    editReady = false;
    const int sel = ListIndex();
    const SpeedBoxView view =
        sel < 0 ? idleSpeedBoxes()
                : speedBoxesFor(state().rows.at(sel).mask, state().rows.at(sel).record.kind);
    for (int i = 0; i < SpeedMask::boxCount; ++i) {
        spd[i]->setEnabled(view.boxes[i].enabled);
        spd[i]->setChecked(view.boxes[i].checked);
    }
    spd[1]->setText(view.secondCaption);
    // A screen reader reads the caption without the space that sets it off from the box.
    spd[1]->setAccessibleName(view.secondCaption.trimmed());
    editReady = true;
}

void MainWindow::StoreSpeedSelection(int /*index: the mask is rebuilt from all five boxes*/)
{
    if (!editReady)
        return;
    const int sel = ListIndex();
    if (sel < 0)
        return;
    std::array<bool, SpeedMask::boxCount> checked{};
    for (int i = 0; i < SpeedMask::boxCount; ++i)
        checked[i] = spd[i]->isChecked();
    session->setMask(sel, maskFromBoxes(checked));
}
