// Edits carried to another firmware: the current edits saved in the form of config.pl, and
// such a file applied to the table that is loaded now.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/mainwindow.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/messages.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

bool MainWindow::saveEditsAs()
{
    if (!state().hasEdits())
        return false;
    const QString proposed = QFileInfo(state().firmwarePath).completeBaseName() + u".pl"_s;
    QString folder = editsDialogFolder();
    for (;;) {
        const QString chosen =
            askSaveDocument(this, tr("Save Edits As"), folder, proposed, editsFilter(), u"pl"_s);
        if (chosen.isEmpty()) {
            showReport(session->saveEdits(chosen));
            return false;
        }
        const QFileInfo file(chosen);
        // Another name is asked for in the same folder.
        folder = QDir::toNativeSeparators(file.absolutePath());
        if (const Report refused = session->refuseEditsPath(chosen); refused.failure) {
            showReport(refused);
            continue;
        }
        if (file.exists() &&
            !askToProceed(this,
                          tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                          tr("&Replace")))
            continue;
        const Report report = session->saveEdits(chosen);
        showReport(report);
        if (report.failure)
            return false;
        lastEditsFolder = folder;
        return true;
    }
}

void MainWindow::applyEditsFromFile()
{
    if (state().rows.isEmpty())
        return;
    // The program folder holds the config.pl of the last Patch.
    const QString chosen = askOpenFile(this, tr("Apply Edits from File"), session->programDir(),
                                       editsFilter() + u";;"_s + allFilesFilter());
    const Report report = session->applyEditsFile(chosen);
    if (!chosen.isEmpty() && !report.failure)
        lastEditsFolder = QDir::toNativeSeparators(QFileInfo(chosen).absolutePath());
    // The boxes show the applied masks before the message tells of them.
    ShowSelectedCode();
    showReport(report);
}

QString MainWindow::editsFilter()
{
    // The patterns stay out of the translation and are shown in the description, as in
    // firmwareFilter().
    return tr("Edits") + u" (*.pl) (*.pl)"_s;
}

QString MainWindow::allFilesFilter()
{
    return tr("All files") + u" (*) (*)"_s;
}

QString MainWindow::editsDialogFolder() const
{
    if (!lastEditsFolder.isEmpty())
        return lastEditsFolder;
    // A dialog told of a folder that does not exist opens in the program folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const bool exists = !documents.isEmpty() && QFileInfo(documents).isDir();
    return QDir::toNativeSeparators(exists ? documents : QDir::homePath());
}
