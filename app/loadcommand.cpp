// The Load command and reading the analyzer's table into the window.
#include "app/codelist.h"
#include "app/mainwindow.h"
#include "platform/filedialog.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

void MainWindow::LoadFirmware()
{
    if (!mayDiscardEdits())
        return;
    beginOperation();
    const QString chosen =
        askOpenFile(this, tr("Select File to Patch"), dialogFolder(), firmwareFilter());
    showReport(session->load(chosen));
}

void MainWindow::PollAnalysis()
{
    ReadCodeTable();
}

void MainWindow::ReadCodeTable()
{
    showReport(session->readTable());
    // The arrows choose a code at once.
    if (state().codeCount() > 0)
        codes->setFocus();
}
