// The Load command and the polling for the analyzer's table.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "analysis/tablefile.h"
#include "app/codelabelmodel.h"
#include "app/mainwindow.h"
#include "platform/backend.h"
#include "platform/programdir.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int pollInterval = 100; // milliseconds
constexpr int openDialogFlags = CommonDialog::FileMustExist | CommonDialog::HideReadOnly;

} // namespace

void MainWindow::LoadFirmware()
{
    // Cleared so that a name left from an earlier Load is not taken for a choice when the dialog
    // gives none.
    dialog.setFileName(QString());
    dialog.setFlags(openDialogFlags);
    dialog.setDialogTitle(u"Select File to Patch"_s);
    dialog.showOpen(this);
    const QString chosen = dialog.fileName();
    if (chosen.isEmpty()) {
        if (const auto failure = EnterProgramDir())
            reportFailure(this, *failure);
        return;
    }
    m_state.firmwarePath = chosen;
    m_state.firmwareName = dialog.fileTitle();
    dialog.setInitDir(QDir::toNativeSeparators(QFileInfo(chosen).absolutePath()));
    // The table's name has no folder, so here and in PollAnalysis() it is looked up in the current
    // directory. A failure therefore ends the Load before anything of that name is deleted.
    if (const auto failure = EnterProgramDir()) {
        reportFailure(this, *failure);
        return;
    }

    m_state.editReady = false;
    labels->setRecords({});
    // Until the new table is read, Patch would write the old table's edits for the new firmware.
    patch->setEnabled(false);
    ShowSelectedCode();
    status->setText(u"Waiting for media code analysis..."_s);

    // The ticker may still run from an earlier Load; left running, it could take a table that does
    // not belong to this firmware.
    const auto analysisNotStarted = [this](const Failure &failure) {
        ticker->stop();
        reportFailure(this, failure);
        status->setText(tr("Analysis could not be started."));
    };
    // PollAnalysis() takes a visible file of this name as the new result, whatever its age, so the
    // old one has to be gone before the analyzer starts.
    if (QFileInfo::exists(codeTableFileName)) {
        QFile stale(codeTableFileName);
        if (!stale.remove()) {
            analysisNotStarted(
                {tr("Could not delete %1.").arg(codeTableFileName), stale.errorString()});
            return;
        }
    }
    if (const auto failure = startBackend(Backend::Analyzer, {m_state.firmwarePath})) {
        analysisNotStarted(*failure);
        return;
    }
    ticker->setInterval(pollInterval);
    ticker->start();
}

void MainWindow::PollAnalysis()
{
    const QFileInfo table(codeTableFileName);
    // Returning leaves the ticker running, so the next look comes 100 ms later; there is no limit
    // on the number of looks.
    if (!table.isFile() || table.isHidden())
        return;
    // Stopped before the read, so a table is read once per Load, even when reading it fails.
    ticker->stop();
    ReadCodeTable();
}
