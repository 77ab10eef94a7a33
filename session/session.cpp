#include "session/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "analysis/firmwareanalysis.h"
#include "analysis/firmwarefile.h"
#include "analysis/tablefile.h"
#include "analysis/tablereader.h"
#include "patch/configfile.h"
#include "patch/outputpath.h"
#include "patch/patcher.h"
#include "platform/programdir.h"
#include "session/reports.h"

Session::Session(QObject *parent)
    : QObject(parent)
    , analysis(new FirmwareAnalysis(this))
    , patcher(new Patcher(this))
{
    connect(analysis, &FirmwareAnalysis::tableAppeared, this, &Session::tableAppeared);
    connect(analysis, &FirmwareAnalysis::analyzerEnded, this, &Session::analyzerEnded);
    connect(analysis, &FirmwareAnalysis::analyzerFailedToStart, this,
            [this](const Failure &f) { emit reported(Reports::analyzerNotStarted(f)); });
    connect(patcher, &Patcher::patcherEnded, this, &Session::patcherEnded);
    connect(patcher, &Patcher::patcherFailedToStart, this,
            [this](const Failure &failure) { emit reported(Reports::failed(failure)); });
}

Report Session::startUp()
{
    if (const auto failure = EnterProgramDir())
        return Reports::failed(*failure);
    m_programDir = ProgramDir();
    return Reports::readyToLoad();
}

Report Session::load(const QString &path)
{
    // The choice takes effect only in the program folder: stored before a failed return to
    // it, the new firmware would be patched with the old table's edits.
    if (const auto failure = returnToProgramDir(m_programDir))
        return Reports::failed(*failure);
    if (path.isEmpty())
        return {};
    m_state.firmwarePath = path;
    m_state.firmwareName = QFileInfo(path).fileName();
    // Until the new table is read, Patch would write the old table's edits for the new firmware.
    replaceRows({});
    return Reports::waitingForAnalysis(analysis->start(m_programDir, m_state.firmwarePath));
}

Report Session::loadNamed(const QString &path)
{
    if (const auto failure = firmwareFileFailure(path))
        return Reports::failed(*failure);
    return load(path);
}

Report Session::readTable()
{
    QFile file(analysis->tablePath());
    TableRead table = readCodeTable(file, codeTableFileName);
    const Report report = Reports::tableRead(table, m_state.firmwareName, codeTableFileName);
    replaceRows(std::move(table.rows));
    return report;
}

void Session::setMask(int row, qint16 mask)
{
    m_state.rows[row].mask = mask;
    emit masksChanged(row, row);
}

void Session::restoreMask(int row)
{
    setMask(row, m_state.rows.at(row).loadedMask());
}

void Session::restoreAllMasks()
{
    for (CodeRow &row : m_state.rows)
        row.mask = row.loadedMask();
    emit masksChanged(0, int(m_state.rows.size()) - 1);
}

Report Session::patch(const QString &outputPath)
{
    if (const auto failure = returnToProgramDir(m_programDir))
        return Reports::failed(*failure);
    if (outputPath.isEmpty())
        return {};
    if (const auto failure = refusedOutputPath(outputPath, m_programDir))
        return Reports::failed(*failure);
    if (Report written = writePatchConfig(); written.failure)
        return written;
    if (const auto failure = patcher->start(m_state.firmwarePath, outputPath))
        return Reports::failed(*failure);
    return {};
}

Report Session::writePatchConfig()
{
    if (const auto failure =
            savePatchConfig(m_state, QDir(m_programDir).filePath(patchConfigFileName)))
        return Reports::failed(*failure);
    return {};
}

void Session::replaceRows(QList<CodeRow> rows)
{
    emit rowsAboutToBeReplaced();
    m_state.rows = std::move(rows);
    emit rowsReplaced();
}

void Session::analyzerEnded(const RunEnd &end)
{
    emit reported(Reports::analyzerEnded(end, QFileInfo(analysis->tablePath()).isDir()));
}

void Session::patcherEnded(const QString &outputPath, const RunEnd &end)
{
    emit reported(Reports::patcherEnded(outputPath, end, QFileInfo::exists(outputPath)));
}
