// Writing the user's changed speed masks into config.pl.
#include "app/mainwindow.h"
#include "patch/configfile.h"
#include "platform/failure.h"

bool MainWindow::WritePatchConfig()
{
    if (const auto failure = savePatchConfig(m_state)) {
        reportFailure(this, *failure);
        return false;
    }
    return true;
}
