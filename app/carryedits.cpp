// Edits carried to another firmware: the current edits saved in the form of config.pl, and
// such a file applied to the table that is loaded now.
#include <algorithm>

#include "app/mainwindow.h"
#include "platform/filedialog.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

void MainWindow::saveEditsAs()
{
    if (!state().hasEdits())
        return;
    const QString chosen =
        askSaveFile(this, tr("Save Edits As"), session->programDir(), editsFilter());
    showReport(session->saveEdits(chosen));
}

void MainWindow::applyEditsFromFile()
{
    if (state().rows.isEmpty())
        return;
    // The program folder holds the config.pl of the last Patch.
    const QString chosen =
        askOpenFile(this, tr("Apply Edits from File"), session->programDir(), editsFilter());
    const Report report = session->applyEditsFile(chosen);
    // The boxes show the applied masks before the message tells of them.
    ShowSelectedCode();
    showReport(report);
}

QString MainWindow::editsFilter()
{
    // The pattern stays out of the translation, as in firmwareFilter().
    return tr("Edits") + u" (*.pl)"_s;
}
