// Undoing edits: the selected media code, or all of them, back to the speeds they were loaded
// with. Reached by the list's context menu and by its keys.
#include <QAction>
#include <QMenu>

#include "app/mainwindow.h"
#include "session/session.h"

void MainWindow::restoreSelectedCode()
{
    const int sel = ListIndex();
    if (sel < 0 || !state().rows.at(sel).isChanged())
        return;
    session->restoreMask(sel);
    ShowSelectedCode();
}

void MainWindow::restoreAllCodes()
{
    session->restoreAllMasks();
    ShowSelectedCode();
}

void MainWindow::showCodeMenu(const QPoint &globalPos)
{
    const int sel = ListIndex();
    const QList<CodeRow> &rows = state().rows;
    restoreOne->setEnabled(sel >= 0 && rows.at(sel).isChanged());
    restoreAll->setEnabled(std::any_of(rows.cbegin(), rows.cend(),
                                       [](const CodeRow &row) { return row.isChanged(); }));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("codeMenu"));
    menu.addAction(restoreOne);
    menu.addAction(restoreAll);
    menu.addSeparator();
    showOutput->setEnabled(session->lastRun(Backend::Analyzer) ||
                           session->lastRun(Backend::Patcher));
    menu.addAction(showOutput);
    menu.exec(globalPos);
    // The keys work whenever there is something to restore; the routines check for themselves.
    restoreOne->setEnabled(true);
    restoreAll->setEnabled(true);
}
