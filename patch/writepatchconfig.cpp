// Writing the user's changed speed masks into config.pl.
#include <QSaveFile>

#include "app/mainwindow.h"
#include "patch/configfile.h"
#include "patch/patchconfig.h"
#include "platform/codepage.h"
#include "platform/failure.h"

bool MainWindow::WritePatchConfig()
{
    if (const qsizetype broken = firstUnwritableChange(m_state); broken >= 0) {
        reportFailure(this,
                      {tr("Could not write %1.").arg(patchConfigFileName),
                       tr("The media code \"%1\" holds a control character, which would break "
                          "the file's lines.")
                           .arg(decodeSystem8Bit(m_state.records.at(broken).label).trimmed())});
        return false;
    }
    // Replaced whole or not at all: a patcher still running from an earlier Patch never reads
    // a half-written file, and a failed write keeps the previous one.
    QSaveFile file(patchConfigFileName);
    const QByteArray text = patchConfigText(m_state);
    // commit() may report success although its last flush failed (a full disk), so the data is
    // flushed and checked first; an unfinished file is then discarded with the QSaveFile.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() ||
        !file.commit()) {
        reportFailure(this,
                      {tr("Could not write %1.").arg(patchConfigFileName), file.errorString()});
        return false;
    }
    return true;
}
