// The Patch command: ask for the output file, write config.pl, start the patcher and report
// how it ended.
#include <QLabel>

#include "app/mainwindow.h"
#include "patch/configfile.h"
#include "patch/outputpath.h"
#include "patch/patcher.h"
#include "platform/messages.h"
#include "platform/programdir.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int saveDialogFlags = CommonDialog::OverwritePrompt | CommonDialog::HideReadOnly;

} // namespace

void MainWindow::PatchFirmware()
{
    const QString outputPath =
        dialog.ask(this, CommonDialog::Mode::SaveAs, saveDialogFlags, u"Select Output File"_s);
    if (const auto failure = EnterProgramDir()) {
        reportFailure(this, *failure);
        return;
    }
    if (outputPath.isEmpty())
        return;
    if (const auto failure = refusedOutputPath(outputPath)) {
        reportFailure(this, *failure);
        return;
    }
    if (!WritePatchConfig())
        return;
    if (const auto failure = patcher->start(m_state.firmwarePath, outputPath))
        reportFailure(this, *failure);
}

void MainWindow::ReportPatchResult(const PatchReport &report)
{
    // The edits stay as they are either way, for another try.
    if (report.failure)
        reportFailure(this, *report.failure);
    else
        status->setText(report.statusText);
}

bool MainWindow::WritePatchConfig()
{
    if (const auto failure = savePatchConfig(m_state)) {
        reportFailure(this, *failure);
        return false;
    }
    return true;
}
