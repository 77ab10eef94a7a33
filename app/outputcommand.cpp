// Show Back-End Output: the last run of each back end, in a window of its own that follows
// every later start and end while it is open.
#include "app/mainwindow.h"
#include "app/outputwindow.h"
#include "session/reports.h"
#include "session/session.h"

void MainWindow::showBackendOutput()
{
    if (!outputWindow)
        outputWindow = new OutputWindow(this);
    refreshBackendOutput();
    outputWindow->show();
    outputWindow->raise();
    outputWindow->activateWindow();
}

void MainWindow::refreshBackendOutput()
{
    if (outputWindow)
        outputWindow->setText(Reports::lastRuns(session->lastRun(Backend::Analyzer),
                                                session->lastRun(Backend::Patcher)));
}
