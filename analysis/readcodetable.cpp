// Reading the analyzer's media code table into the window.
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "analysis/codetable.h"
#include "analysis/tablefile.h"
#include "app/codelabelmodel.h"
#include "app/mainwindow.h"
#include "platform/failure.h"

using namespace Qt::StringLiterals;

// Nothing in m_state changes until the whole file has been read; each failure before that reports
// its reason and leaves through showCodeTableUnreadable().
void MainWindow::ReadCodeTable()
{
    QFile file(codeTableFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reportFailure(this, {tr("Could not open %1.").arg(codeTableFileName), file.errorString()});
        showCodeTableUnreadable();
        return;
    }
    // The length is taken once: the analyzer lets the file exist only once it is complete.
    const qint64 length = file.size();
    // The division counts whole records only: 1769417 bytes are 32766 records of 54 bytes and 53
    // bytes over, which still passes. The limit also keeps the count within qint16, whose largest
    // value is 32767, for the cast below.
    if (length / CodeTable::recordSize > CodeTable::maxRecords) {
        reportFailure(this, {tr("%1 holds %2 media codes; at most %3 are supported.")
                                 .arg(codeTableFileName)
                                 .arg(length / CodeTable::recordSize)
                                 .arg(CodeTable::maxRecords),
                             QString()});
        showCodeTableUnreadable();
        return;
    }
    const QByteArray bytes = file.read(length);
    // A file that shrank after its size was taken can give fewer bytes without any device error,
    // hence the second text.
    if (bytes.size() != length) {
        reportFailure(this, {tr("Could not read %1.").arg(codeTableFileName),
                             file.error() != QFileDevice::NoError
                                 ? file.errorString()
                                 : tr("The file became shorter while it was read.")});
        showCodeTableUnreadable();
        return;
    }
    file.close();

    CodeTable::Parsed table = CodeTable::parse(bytes);
    m_state.codeCount = qint16(table.recordCount);
    if (m_state.codeCount >= 1) {
        // The masks are copied out, widened from quint8 to qint16, before the records are moved
        // away. Both mask lists start equal, one entry per record.
        m_state.speedMasks.resize(m_state.codeCount);
        for (qsizetype i = 0; i < m_state.codeCount; ++i)
            m_state.speedMasks[i] = table.records.at(i).speedMask;
        m_state.loadedMasks = m_state.speedMasks;
        m_state.records = std::move(table.records);
        labels->setRecords(m_state.records);
    }
    // A count of 0 is no failure: the status line then shows 0 codes, and Patch stays disabled.
    patch->setEnabled(m_state.codeCount >= 1);
    // One pass of arg(): a "%2" in the file name stays as it is.
    status->setText(
        u"%1 (%2 codes)"_s.arg(m_state.firmwareName, QString::number(m_state.codeCount)));
    ShowSelectedCode();
    // Comes last, when the window already shows the records that were read.
    if (table.leftoverBytes > 0)
        reportWarning(this, tr("%1 ends in an incomplete record of %2 bytes; it was ignored.")
                                .arg(codeTableFileName)
                                .arg(table.leftoverBytes));
}

// Empties the list before ShowSelectedCode() runs, so that no entry of an earlier table is left to
// select.
void MainWindow::showCodeTableUnreadable()
{
    labels->setRecords({});
    patch->setEnabled(false);
    status->setText(tr("Media code table could not be read."));
    ShowSelectedCode();
}
