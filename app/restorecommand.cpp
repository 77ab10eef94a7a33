// Undoing edits: the selected media code, or all of them, back to the speeds they were loaded
// with. Reached by the list's context menu and by its keys.
#include <QAction>
#include <QMenu>

#include "app/codelabelmodel.h"
#include "app/mainwindow.h"

void MainWindow::restoreSelectedCode()
{
    const int sel = ListIndex();
    if (sel < 0 || !m_state.rows.at(sel).isChanged())
        return;
    m_state.rows[sel].speedMask = m_state.rows.at(sel).loadedMask;
    labels->speedsChanged(sel, sel);
    ShowSelectedCode();
}

void MainWindow::restoreAllCodes()
{
    for (CodeRow &row : m_state.rows)
        row.speedMask = row.loadedMask;
    labels->speedsChanged(0, int(m_state.rows.size()) - 1);
    ShowSelectedCode();
}

void MainWindow::showCodeMenu(const QPoint &globalPos)
{
    const int sel = ListIndex();
    restoreOne->setEnabled(sel >= 0 && m_state.rows.at(sel).isChanged());
    restoreAll->setEnabled(std::any_of(m_state.rows.cbegin(), m_state.rows.cend(),
                                       [](const CodeRow &row) { return row.isChanged(); }));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("codeMenu"));
    menu.addAction(restoreOne);
    menu.addAction(restoreAll);
    menu.exec(globalPos);
    // The keys work whenever there is something to restore; the routines check for themselves.
    restoreOne->setEnabled(true);
    restoreAll->setEnabled(true);
}
