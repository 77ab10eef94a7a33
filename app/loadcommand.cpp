// The Load command, the analyzer's answer and reading its table into the window.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "analysis/analyzerreport.h"
#include "analysis/firmwareanalysis.h"
#include "analysis/tablefile.h"
#include "analysis/tablereader.h"
#include "app/codelabelmodel.h"
#include "app/mainwindow.h"
#include "platform/messages.h"
#include "platform/programdir.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int openDialogFlags = CommonDialog::FileMustExist | CommonDialog::HideReadOnly;

} // namespace

void MainWindow::LoadFirmware()
{
    const QString chosen =
        dialog.ask(this, CommonDialog::Mode::Open, openDialogFlags, u"Select File to Patch"_s);
    if (chosen.isEmpty()) {
        if (const auto failure = EnterProgramDir())
            reportFailure(this, *failure);
        return;
    }
    loadChosenFirmware(chosen);
}

void MainWindow::loadChosenFirmware(const QString &path)
{
    // The choice takes effect only in the program folder: stored before a failed return to
    // it, the new firmware would be patched with the old table's edits.
    if (const auto failure = EnterProgramDir()) {
        reportFailure(this, *failure);
        return;
    }
    m_state.firmwarePath = path;
    m_state.firmwareName = QFileInfo(path).fileName();
    dialog.setInitDir(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));

    m_state.editReady = false;
    // Until the new table is read, Patch would write the old table's edits for the new firmware.
    replaceTable({});
    ShowSelectedCode();
    status->setText(u"Waiting for media code analysis..."_s);
    if (const auto failure = analysis->start(m_state.firmwarePath))
        ReportAnalyzerNotStarted(*failure);
}

void MainWindow::PollAnalysis()
{
    ReadCodeTable();
}

void MainWindow::ReadCodeTable()
{
    TableRead table = readCodeTable(codeTableFileName);
    if (table.failure) {
        reportFailure(this, *table.failure);
        replaceTable({});
        status->setText(tr("Media code table could not be read."));
        ShowSelectedCode();
        return;
    }
    replaceTable(std::move(table.rows));
    // One pass of arg(): a "%2" in the file name stays as it is.
    status->setText(
        u"%1 (%2 codes)"_s.arg(m_state.firmwareName, QString::number(m_state.codeCount())));
    ShowSelectedCode();
    if (table.leftoverBytes > 0)
        reportWarning(this, leftoverWarning(codeTableFileName, table.leftoverBytes));
}

void MainWindow::ReportAnalyzerEnd(const RunEnd &end)
{
    const AnalyzerReport report = analyzerEndReport(end);
    // A status of 0 may still be followed by a table from a process the analyzer started.
    if (report.failed)
        status->setText(tr("Analysis failed."));
    reportFailure(this, report.message);
}

void MainWindow::ReportAnalyzerNotStarted(const Failure &failure)
{
    reportFailure(this, failure);
    status->setText(tr("Analysis could not be started."));
}

void MainWindow::replaceTable(QList<CodeRow> rows)
{
    labels->replaceRows([&] { m_state.rows = std::move(rows); });
    patch->setEnabled(m_state.codeCount() >= 1);
}
