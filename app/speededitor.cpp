// The speed editor: the five speed boxes show and edit the selected media codes' masks.
#include <QCheckBox>

#include "app/codelabelmodel.h"
#include "app/codelist.h"
#include "app/mainwindow.h"
#include "app/statusline.h"
#include "editor/speedboxes.h"
#include "session/session.h"

void MainWindow::ShowSelectedCode()
{
    editReady = false;
    const RowRanges selected = codes->selectedRanges();
    const SelectionBoxView view = speedBoxesForSelection(state().rows, selected);
    for (int i = 0; i < SpeedMask::boxCount; ++i) {
        spd[i]->setEnabled(view.boxes[i].enabled);
        // Qt makes a box tristate to show it partly ticked, and a tristate box would pass
        // through partly ticked again on a later click: a plain state makes it plain again.
        // That comes after the state is set, as a box made plain first reports its ticked
        // state while it still draws the partial mark.
        const bool partly = view.boxes[i].check == Qt::PartiallyChecked;
        if (partly)
            spd[i]->setTristate(true);
        // A box repaints on every state set, even to the one it shows, and so does the window
        // behind it: only a change is set.
        if (spd[i]->checkState() != view.boxes[i].check)
            spd[i]->setCheckState(view.boxes[i].check);
        spd[i]->setTristate(partly);
    }
    spd[1]->setText(view.secondCaption);
    // A screen reader reads the caption without the space that sets it off from the box.
    spd[1]->setAccessibleName(view.secondCaption.trimmed());
    const qsizetype count = rowCount(selected);
    if (count > 1)
        status->setNote(tr("%1 media codes selected.").arg(count), tr("%1 selected").arg(count));
    else
        status->setNote(QString(), QString());
    // A screen reader says which code the boxes belong to.
    const QString belongTo = count == 1
                                 ? labels->index(selected.first().first).data().toString().trimmed()
                             : count == 0 ? QString()
                                          : tr("%n media codes", nullptr, int(count));
    for (QCheckBox *box : spd) {
        if (box->accessibleDescription() != belongTo)
            box->setAccessibleDescription(belongTo);
    }
    editReady = true;
}

void MainWindow::StoreSpeedSelection(int index)
{
    if (!editReady)
        return;
    const RowRanges selected = codes->selectedRanges();
    if (selected.isEmpty())
        return;
    // The box's speed set or cleared for every selected code, by what the box showed before
    // the click (the masks have not changed since), as a tristate box's own next state would
    // be partly ticked.
    const CodeRows &rows = state().rows;
    const Qt::CheckState shown = speedBoxesForSelection(rows, selected).boxes[index].check;
    session->setMasks(selected, masksAfterClick(rows, selected, index, tickedByClick(shown)));
    ShowSelectedCode();
}
