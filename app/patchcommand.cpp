// The Patch command: ask for the output file; the session writes config.pl and starts the
// patcher, whose end it reports later.
#include <QDir>
#include <QFileInfo>

#include "app/mainwindow.h"
#include "platform/dialogs/filedialog.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

void MainWindow::PatchFirmware()
{
    beginOperation();
    QString folder = dialogFolder();
    for (;;) {
        const QString outputPath =
            askSaveFile(this, tr("Select Output File"), folder, firmwareFilter());
        // One of the program's own files: another name is asked for in the same folder.
        if (!outputPath.isEmpty()) {
            if (const Report refused = session->refuseOutputPath(outputPath); refused.failure) {
                showReport(refused);
                folder = QDir::toNativeSeparators(QFileInfo(outputPath).absolutePath());
                continue;
            }
        }
        showReport(session->patch(outputPath));
        return;
    }
}
