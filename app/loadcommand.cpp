// The Load command and reading the analyzer's table into the window.
#include <QLocale>

#include "app/codelist.h"
#include "app/mainwindow.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/messages.h"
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

void MainWindow::offerRecoveredEdits()
{
    const std::optional<Session::RecoveryOffer> offer = session->takeRecoveryOffer();
    if (!offer)
        return;
    const QString date = QLocale().toString(offer->written, QLocale::ShortFormat);
    const QString question =
        offer->count == 1 ? tr("Restore the unsaved changes to 1 media code from %1?").arg(date)
                          : tr("Restore the unsaved changes to %1 media codes from %2?")
                                .arg(offer->count)
                                .arg(date);
    session->recover(askToAccept(this, question, tr("&Restore"), tr("&Discard")));
    ShowSelectedCode();
}
