// Undoing edits: the selected media codes, or all of them, back to the speeds they were loaded
// with. Reached by the list's context menu and by its keys.
#include <QAction>
#include <QMenu>

#include "app/mainwindow.h"
#include "session/session.h"

void MainWindow::restoreSelectedCode()
{
    QList<int> changed;
    for (const int row : selectedRows()) {
        if (state().rows.isChanged(row))
            changed.append(row);
    }
    if (changed.isEmpty())
        return;
    session->restoreMasks(changed);
    ShowSelectedCode();
}

void MainWindow::restoreAllCodes()
{
    session->restoreAllMasks();
    ShowSelectedCode();
}

void MainWindow::showCodeMenu(const QPoint &globalPos)
{
    const QList<int> selected = selectedRows();
    const CodeRows &rows = state().rows;
    restoreOne->setEnabled(std::any_of(selected.cbegin(), selected.cend(),
                                       [&rows](int row) { return rows.isChanged(row); }));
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
