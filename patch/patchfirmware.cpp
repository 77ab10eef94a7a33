// The Patch command: ask for the output file, write config.pl, start the patcher.
#include "app/mainwindow.h"
#include "platform/backend.h"
#include "platform/programdir.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int saveDialogFlags = CommonDialog::OverwritePrompt | CommonDialog::HideReadOnly;

} // namespace

void MainWindow::PatchFirmware()
{
    // Cleared first, so that a name from an earlier use cannot pass for a new choice; a name still
    // empty after the dialog ends the command below.
    dialog.setFileName(QString());
    dialog.setFlags(saveDialogFlags);
    dialog.setDialogTitle(u"Select Output File"_s);
    dialog.showSave(this);
    const QString outputPath = dialog.fileName();
    if (const auto failure = EnterProgramDir()) {
        reportFailure(this, *failure);
        return;
    }
    if (outputPath.isEmpty())
        return;
    // config.pl must be written before the patcher starts, because the patcher reads it. A failure
    // has already been reported in there.
    if (!WritePatchConfig())
        return;
    if (const auto failure = startBackend(Backend::Patcher, {m_state.firmwarePath, outputPath}))
        reportFailure(this, *failure);
}
