// The Patch command: ask for the output file; the session writes config.pl and starts the
// patcher, whose end it reports later.
#include "app/mainwindow.h"
#include "platform/filedialog.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

void MainWindow::PatchFirmware()
{
    beginOperation();
    const QString outputPath =
        askSaveFile(this, tr("Select Output File"), dialogFolder(), firmwareFilter());
    showReport(session->patch(outputPath));
}
