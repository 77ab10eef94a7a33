#include "session/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

#include "analysis/firmwareanalysis.h"
#include "analysis/firmwarefile.h"
#include "analysis/tablefile.h"
#include "analysis/tablereader.h"
#include "editor/applyedits.h"
#include "patch/configfile.h"
#include "patch/editsfile.h"
#include "patch/outputpath.h"
#include "patch/patcher.h"
#include "platform/backendrun.h"
#include "platform/programdir.h"
#include "session/reports.h"

Session::Session(QObject *parent)
    : QObject(parent)
    , analysis(new FirmwareAnalysis(this))
    , patcher(new Patcher(this))
{
    connect(analysis, &FirmwareAnalysis::tableAppeared, this, &Session::tableAppeared);
    connect(analysis, &FirmwareAnalysis::analyzerEnded, this, &Session::analyzerEnded);
    connect(analysis, &FirmwareAnalysis::tableFinal, this, [this] {
        if (m_pendingLeftover > 0)
            emit reported({{}, {}, {}, leftoverWarning(codeTableFileName, m_pendingLeftover)});
        m_pendingLeftover = 0;
    });
    connect(analysis, &FirmwareAnalysis::analyzerFailedToStart, this,
            [this](const Failure &f) { emit reported(Reports::analyzerNotStarted(f)); });
    connect(analysis, &FirmwareAnalysis::delayedStartDone, this,
            [this](const std::optional<Failure> &f) { emit reported(analysisStarted(f)); });
    connect(analysis, &FirmwareAnalysis::analyzerNotStartedYet, this,
            [this](const Failure &f) { emit reported(Reports::notStartedYet(f)); });
    connect(patcher, &Patcher::patcherNotStartedYet, this,
            [this](const Failure &f) { emit reported(Reports::notStartedYet(f)); });
    connect(patcher, &Patcher::patcherEnded, this, &Session::patcherEnded);
    connect(patcher, &Patcher::patcherFailedToStart, this,
            [this](int operation, const QString &, const Failure &failure) {
                if (operation == m_lastPatchRun)
                    runEnded(Backend::Patcher, {});
                patchEnded(operation);
                emit reported(outcomeOf(operation, Reports::failed(failure)));
            });
    connect(analysis, &FirmwareAnalysis::runFinished, this,
            [this](const RunEnd &end) { runEnded(Backend::Analyzer, end); });
}

Report Session::startUp()
{
    if (const auto failure = EnterProgramDir())
        return Reports::failed(*failure);
    m_programDir = ProgramDir();
    return Reports::readyToLoad();
}

void Session::removeStaleRuns()
{
    // Nothing to tell: the folders were nobody's any more.
    removeStaleRunFolders();
}

Report Session::load(const QString &path)
{
    // The choice takes effect only in the program folder: stored before a failed return to
    // it, the new firmware would be patched with the old table's edits.
    if (const auto failure = returnToProgramDir(m_programDir))
        return Reports::failed(*failure);
    if (path.isEmpty())
        return {};
    if (const auto failure = firmwareNameFailure(path))
        return Reports::failed(*failure);
    m_loadOperation = ++m_operations;
    m_state.firmwarePath = path;
    m_state.firmwareName = QFileInfo(path).fileName();
    // Until the new table is read, Patch would write the old table's edits for the new firmware.
    replaceRows({});
    const std::optional<Failure> failure = analysis->start(m_programDir, m_state.firmwarePath);
    if (analysis->isEndingEarlierRun()) // the analyzer starts later, told through reported()
        return Reports::endingEarlierAnalysis();
    return analysisStarted(failure);
}

Report Session::analysisStarted(const std::optional<Failure> &failure)
{
    if (!failure)
        runStarted(Backend::Analyzer, {m_state.firmwarePath});
    return Reports::waitingForAnalysis(failure);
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
    // Windows lets no one read a file that its writer holds open: while the analyzer runs, a
    // table that cannot be read is looked at again, and only the one it ends with counts.
    if (table.failure && analysis->analyzerRunning()) {
        analysis->lookAgain();
        return {};
    }
    // A part of a record at the end of a table that the analyzer still writes may be
    // followed by the rest: the warning waits until the analyzer has ended.
    m_pendingLeftover = 0;
    if (table.leftoverBytes > 0 && analysis->analyzerRunning())
        m_pendingLeftover = std::exchange(table.leftoverBytes, 0);
    const Report report = outcomeOf(
        m_loadOperation, Reports::tableRead(table, m_state.firmwareName, codeTableFileName));
    replaceRows(std::move(table.rows));
    return report;
}

void Session::setMask(int row, qint16 mask)
{
    m_state.rows.setMask(row, mask);
    emit masksChanged(row, row);
}

void Session::restoreAllMasks()
{
    m_state.rows.restoreLoadedMasks();
    emit masksChanged(0, int(m_state.rows.size()) - 1);
}

void Session::setMasks(const RowRanges &rows, const QList<qint16> &masks)
{
    qsizetype next = 0;
    int first = -1, last = -1;
    for (const RowRange &range : rows) {
        if (range.count() == 0)
            continue;
        for (int row = range.first; row <= range.last; ++row)
            m_state.rows.setMask(row, masks.at(next++));
        first = first < 0 ? range.first : std::min(first, range.first);
        last = std::max(last, range.last);
    }
    if (first >= 0)
        emit masksChanged(first, last);
}

bool Session::restoreMasks(const RowRanges &rows)
{
    int first = -1, last = -1;
    for (const RowRange &range : rows) {
        for (int row = range.first; row <= range.last; ++row) {
            if (!m_state.rows.isChanged(row))
                continue;
            m_state.rows.setMask(row, m_state.rows.loadedMask(row));
            first = first < 0 ? row : std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (first < 0)
        return false;
    emit masksChanged(first, last);
    return true;
}

int Session::unwrittenEditCount() const
{
    int count = 0;
    const CodeRows &rows = m_state.rows;
    for (qsizetype i = 0; i < rows.size(); ++i)
        count += rows.isChanged(i) && rows.mask(i) != m_writtenMasks.value(i, rows.loadedMask(i));
    return count;
}

Report Session::saveEdits(const QString &path)
{
    if (const auto failure = returnToProgramDir(m_programDir))
        return Reports::failed(*failure);
    if (path.isEmpty())
        return {};
    if (const auto failure = refusedEditsPath(path, m_programDir, m_state.firmwarePath))
        return Reports::failed(*failure);
    if (const auto failure = savePatchConfig(m_state, path, QDir::toNativeSeparators(path)))
        return Reports::failed(*failure);
    return Reports::editsSaved(path);
}

Report Session::applyEditsFile(const QString &path)
{
    if (const auto failure = returnToProgramDir(m_programDir))
        return Reports::failed(*failure);
    if (path.isEmpty())
        return {};
    const EditsRead read = readEditsFile(path);
    if (read.failure)
        return Reports::failed(*read.failure);
    const AppliedEdits applied = applyEdits(m_state.rows, read.edits);
    for (qsizetype i = 0; i < m_state.rows.size(); ++i)
        m_state.rows.setMask(i, applied.masks.at(i));
    if (!m_state.rows.isEmpty())
        emit masksChanged(0, int(m_state.rows.size()) - 1);
    return Reports::editsApplied(appliedEditsText(applied));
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
    const int operation = m_operations + 1;
    if (const auto failure = patcher->start(operation, m_state.firmwarePath, outputPath))
        return Reports::failed(*failure);
    m_operations = m_lastPatchRun = operation;
    runStarted(Backend::Patcher, {m_state.firmwarePath, outputPath});
    PatchRun started{operation, outputPath, m_table, m_state.rows.masks()};
    for (PatchRun &other : m_patchRuns) {
        if (other.outputPath == outputPath)
            other.sharedOutput = started.sharedOutput = true;
    }
    m_patchRuns.append(std::move(started));
    return {};
}

Report Session::writePatchConfig()
{
    if (const auto failure =
            savePatchConfig(m_state, QDir(m_programDir).filePath(patchConfigFileName)))
        return Reports::failed(*failure);
    return {};
}

void Session::replaceRows(CodeRows rows)
{
    emit rowsAboutToBeReplaced();
    m_state.rows = std::move(rows);
    ++m_table;
    m_writtenMasks.clear();
    emit rowsReplaced();
}

void Session::analyzerEnded(const RunEnd &end)
{
    emit reported(outcomeOf(m_loadOperation,
                            Reports::analyzerEnded(end, QFileInfo(analysis->tablePath()).isDir())));
}

void Session::patcherEnded(int operation, const QString &outputPath, const RunEnd &end)
{
    const bool outputExists = QFileInfo::exists(outputPath);
    if (operation == m_lastPatchRun)
        runEnded(Backend::Patcher, end);
    // The patched firmware holds the masks that config.pl held when its run started, unless
    // another run wrote it too.
    const std::optional<PatchRun> ended = patchEnded(operation);
    if (ended && !ended->sharedOutput && end.exitStatus == 0 && outputExists &&
        ended->table == m_table && ended->masks.size() == m_state.rows.size())
        m_writtenMasks = ended->masks;
    emit reported(outcomeOf(operation, Reports::patcherEnded(outputPath, end, outputExists)));
}

std::optional<Session::PatchRun> Session::patchEnded(int operation)
{
    for (qsizetype i = 0; i < m_patchRuns.size(); ++i) {
        if (m_patchRuns.at(i).operation == operation)
            return m_patchRuns.takeAt(i);
    }
    return std::nullopt;
}

bool Session::laterInProgress(int operation) const
{
    if (m_loadOperation > operation && (analysis->isWaiting() || analysis->isEndingEarlierRun()))
        return true;
    return std::ranges::any_of(
        m_patchRuns, [operation](const PatchRun &run) { return run.operation > operation; });
}

Report Session::outcomeOf(int operation, Report report) const
{
    if (!laterInProgress(operation))
        return report;
    // What the status line would say last goes aside; a box still opens.
    if (report.statusAfterMessage)
        report.earlier = report.statusAfterMessage;
    else if (report.status)
        report.earlier = report.status;
    report.status.reset();
    report.statusAfterMessage.reset();
    return report;
}

std::optional<LastRun> Session::lastRun(Backend backend) const
{
    return backend == Backend::Analyzer ? m_lastAnalyzerRun : m_lastPatcherRun;
}

void Session::runStarted(Backend backend, const QStringList &paths)
{
    const std::optional<LaunchPlan> plan = launchPlan(backend, paths, hostOs(), m_programDir);
    (backend == Backend::Analyzer ? m_lastAnalyzerRun : m_lastPatcherRun) =
        LastRun{backendScriptName(backend), plan ? commandLineText(*plan) : QString(), {}};
    emit lastRunChanged();
}

void Session::runEnded(Backend backend, const RunEnd &end)
{
    std::optional<LastRun> &run =
        backend == Backend::Analyzer ? m_lastAnalyzerRun : m_lastPatcherRun;
    if (!run || run->end)
        return;
    run->end = end;
    emit lastRunChanged();
}
