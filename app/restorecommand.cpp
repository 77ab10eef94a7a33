// Undoing edits: the selected media codes, or all of them, back to the speeds they were loaded
// with. Reached by the list's context menu and by its keys.
#include <QAction>
#include <QMenu>

#include "app/codelist.h"
#include "app/mainwindow.h"
#include "editor/speedboxes.h"
#include "session/session.h"

void MainWindow::restoreSelectedCode()
{
    if (session->restoreMasks(codes->selectedRanges()))
        ShowSelectedCode();
}

void MainWindow::restoreAllCodes()
{
    session->restoreAllMasks();
    ShowSelectedCode();
}

void MainWindow::showCodeMenu(const QPoint &globalPos)
{
    const CodeRows &rows = state().rows;
    restoreOne->setEnabled(anyChanged(rows, codes->selectedRanges()));
    const bool anyChanged = state().hasEdits();
    restoreAll->setEnabled(anyChanged);
    saveEdits->setEnabled(anyChanged);
    applyEdits->setEnabled(!rows.isEmpty());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("codeMenu"));
    menu.addAction(restoreOne);
    menu.addAction(restoreAll);
    menu.addSeparator();
    menu.addAction(saveEdits);
    menu.addAction(applyEdits);
    menu.addSeparator();
    showOutput->setEnabled(session->lastRun(Backend::Analyzer) ||
                           session->lastRun(Backend::Patcher));
    menu.addAction(showOutput);
    menu.exec(globalPos);
    // The keys work whenever there is something to do; the routines check for themselves.
    for (QAction *action : {restoreOne, restoreAll, saveEdits, applyEdits, showOutput})
        action->setEnabled(true);
}
