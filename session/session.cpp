#include "session/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>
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
#include "platform/files/programdir.h"
#include "platform/run/backendrun.h"
#include "session/recovery.h"
#include "session/reports.h"

using namespace Qt::StringLiterals;

Session::Session(QObject *parent)
    : QObject(parent)
    , analysis(new FirmwareAnalysis(this))
    , patcher(new Patcher(this))
    , m_recoveryTimer(new QTimer(this))
{
    // A moment after the last of a run of clicks, so that a drag over the boxes writes once.
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(500);
    m_recoveryTimer->setObjectName(u"recoveryTimer"_s);
    connect(m_recoveryTimer, &QTimer::timeout, this, &Session::keepRecovery);
    connect(analysis, &FirmwareAnalysis::started, this,
            [this](const std::optional<Failure> &f) { emit reported(analysisStarted(f)); });
    connect(analysis, &FirmwareAnalysis::notStartedYet, this, &Session::reportNotStartedYet);
    connect(analysis, &FirmwareAnalysis::finished, this, &Session::lastRunChanged);
    connect(analysis, &FirmwareAnalysis::tableAppeared, this, &Session::tableAppeared);
    connect(analysis, &FirmwareAnalysis::tableFinal, this, [this] {
        reportLeftover();
        emit tableFinal();
    });
    connect(analysis, &FirmwareAnalysis::tableMissing, this, &Session::reportMissingTable);
    connect(patcher, &Patcher::notStartedYet, this, &Session::reportNotStartedYet);
    connect(patcher, &Patcher::finished, this, &Session::finishPatch);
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
    // The edits of the firmware loaded until now go: asked for, or written.
    discardRecovery();
    m_recoveryKey.clear();
    m_recoveryKeyKnown = false;
    m_recoveryKeyHashed = {};
    if (m_keepsRecovery) {
        // A firmware of many megabytes takes a while to hash: not on the window's thread.
        auto hashed = std::make_shared<QPromise<QString>>();
        m_recoveryKeyHashed = hashed->future();
        hashed->start();
        QThreadPool::globalInstance()->start([hashed, path] {
            hashed->addResult(recoveryKey(path));
            hashed->finish();
        });
    }
    m_recoveryLookedFor = false;
    m_recoveryOffer.reset();
    m_recovered.reset();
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
        emit lastRunChanged();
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
    TableRead table = readCodeTableFile(analysis->tablePath(), codeTableFileName);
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
    Report report = outcomeOf(m_loadOperation,
                              Reports::tableRead(table, m_state.firmwareName, codeTableFileName));
    // The rows held now are an earlier table of this Load, which the analyzer has written
    // again: the edits made since go to the rows of the same codes. A table that could not be
    // read holds no codes to give them to, and its failure says so.
    const AppliedEdits carried =
        table.failure ? AppliedEdits{} : carryEdits(m_state.rows, table.rows);
    for (qsizetype i = 0; i < carried.masks.size(); ++i)
        table.rows.setMask(i, carried.masks.at(i));
    replaceRows(std::move(table.rows));
    if (m_keepsRecovery && !m_recoveryLookedFor && anyRecoveryFile()) {
        takeRecoveryKey();
        if (std::optional<RecoveredEdits> found = readRecovery(m_recoveryKey)) {
            m_recoveryOffer = RecoveryOffer{int(found->edits.size()), found->written};
            m_recovered = std::move(found->edits);
        }
    }
    m_recoveryLookedFor = true;
    if (!carried.notCarried.isEmpty()) {
        const QString lost = lostEditsText(carried.notCarried);
        report.warning = report.warning ? *report.warning + u"\n\n"_s + lost : lost;
    }
    return report;
}

void Session::setMask(int row, qint16 mask)
{
    m_state.rows.setMask(row, mask);
    masksEdited(row, row);
}

void Session::restoreAllMasks()
{
    m_state.rows.restoreLoadedMasks();
    masksEdited(0, int(m_state.rows.size()) - 1);
}

void Session::masksEdited(int first, int last)
{
    emit masksChanged(first, last);
    if (m_keepsRecovery)
        m_recoveryTimer->start();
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
        masksEdited(first, last);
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
    masksEdited(first, last);
    return true;
}

int Session::unwrittenEditCount() const
{
    int count = 0;
    const CodeRows &rows = m_state.rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qint16 mask = rows.mask(i);
        count += rows.isChanged(i) && mask != m_writtenMasks.value(i, rows.loadedMask(i)) &&
                 mask != m_keptMasks.value(i, rows.loadedMask(i));
    }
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
    m_keptMasks = m_state.rows.masks();
    keepRecovery();
    return Reports::editsSaved(path);
}

namespace {

// An edits file refused for an edit that the speed boxes cannot give, named by its line.
Report refusedEdits(const QString &name, const EditsRead &read,
                    const AppliedEdits::Refused &refused)
{
    return Reports::failed(
        editsFileRefused(name, refusedEditText(refused, read.lines.at(refused.edit))));
}

} // namespace

Report Session::refuseEditsPath(const QString &path) const
{
    if (const auto failure = refusedEditsPath(path, m_programDir, m_state.firmwarePath))
        return Reports::failed(*failure);
    return {};
}

Report Session::refuseOutputPath(const QString &path) const
{
    if (const auto failure = refusedOutputPath(path, m_programDir))
        return Reports::failed(*failure);
    return {};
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
    return apply(read, QDir::toNativeSeparators(path), false);
}

Report Session::takeEditsFile(const QString &path)
{
    EditsRead read = readEditsFile(path);
    if (read.failure)
        return Reports::failed(*read.failure);
    const QString name = QDir::toNativeSeparators(path);
    // A mask beyond the five speeds is refused whatever the table holds, so before anything runs.
    if (const AppliedEdits applied = applyEdits({}, read.edits); applied.refused)
        return refusedEdits(name, read, *applied.refused);
    m_takenEdits = std::move(read);
    m_takenEditsName = name;
    return {};
}

Report Session::applyTakenEdits()
{
    return apply(m_takenEdits, m_takenEditsName, true);
}

Report Session::apply(const EditsRead &read, const QString &name, bool noneFitsFails)
{
    const AppliedEdits applied = applyEdits(m_state.rows, read.edits);
    if (applied.refused)
        return refusedEdits(name, read, *applied.refused);
    if (noneFitsFails && applied.applied == 0)
        return Reports::noEditFits(name, notCarriedText(applied));
    for (qsizetype i = 0; i < m_state.rows.size(); ++i)
        m_state.rows.setMask(i, applied.masks.at(i));
    // What the file gave is in the file; the other rows' edits are not.
    m_keptMasks.resize(m_state.rows.size());
    for (qsizetype i = 0; i < m_keptMasks.size(); ++i)
        m_keptMasks[i] = m_state.rows.loadedMask(i);
    for (const qsizetype row : applied.rows)
        m_keptMasks[row] = applied.masks.at(row);
    if (!m_state.rows.isEmpty())
        masksEdited(0, int(m_state.rows.size()) - 1);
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
    // An output that is still the file it was has not been written, whatever the status says.
    std::optional<FileIdentity> outputBefore = fileIdentity(outputPath);
    if (const auto failure =
            patcher->start(operation, m_programDir, m_state.firmwarePath, outputPath))
        return Reports::failed(*failure);
    m_operations = m_lastPatchRun = operation;
    emit lastRunChanged();
    PatchRun started{operation, outputPath, m_table, m_state.rows.masks(), outputBefore};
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
    m_keptMasks.clear();
    emit rowsReplaced();
}

void Session::reportNotStartedYet(const Failure &notice)
{
    emit reported(Reports::notStartedYet(notice));
}

void Session::reportLeftover()
{
    if (m_pendingLeftover > 0)
        emit reported({.warning = leftoverWarning(codeTableFileName, m_pendingLeftover)});
    m_pendingLeftover = 0;
}

void Session::reportMissingTable(const RunOutcome &outcome)
{
    if (outcome.kind == RunOutcome::Kind::FailedToStart) {
        emit reported(Reports::analyzerNotStarted(*outcome.failure));
        return;
    }
    emit reported(
        outcomeOf(m_loadOperation,
                  Reports::analyzerEnded(outcome.end, QFileInfo(analysis->tablePath()).isDir())));
}

void Session::finishPatch(int operation, const QString &outputPath, const RunOutcome &outcome)
{
    if (operation == m_lastPatchRun)
        emit lastRunChanged();
    if (outcome.kind == RunOutcome::Kind::FailedToStart) {
        takePatchRun(operation);
        emit reported(outcomeOf(operation, Reports::failed(*outcome.failure)));
        emit patcherFinished(false);
        return;
    }
    const RunEnd &end = outcome.end;
    const std::optional<FileIdentity> outputAfter = fileIdentity(outputPath);
    // The patched firmware holds the masks that config.pl held when its run started, unless
    // another run wrote it too.
    const std::optional<PatchRun> ended = takePatchRun(operation);
    using Output = Reports::Output;
    const Output output = !outputAfter                                   ? Output::Missing
                          : ended && ended->outputBefore == *outputAfter ? Output::Unchanged
                                                                         : Output::Written;
    if (ended && !ended->sharedOutput && end.exitStatus == 0 && output == Output::Written &&
        ended->table == m_table && ended->masks.size() == m_state.rows.size()) {
        m_writtenMasks = ended->masks;
        keepRecovery();
    }
    emit reported(outcomeOf(operation, Reports::patcherEnded(outputPath, end, output)));
    emit patcherFinished(end.exitStatus == 0 && output == Output::Written);
}

std::optional<Session::PatchRun> Session::takePatchRun(int operation)
{
    for (qsizetype i = 0; i < m_patchRuns.size(); ++i) {
        if (m_patchRuns.at(i).operation == operation)
            return m_patchRuns.takeAt(i);
    }
    return std::nullopt;
}

bool Session::laterInProgress(int operation) const
{
    // A load is in progress while its table is awaited or an earlier analyzer is being ended. The
    // comparison is strict, so an operation does not hold itself back.
    if (m_loadOperation > operation && (analysis->isWaiting() || analysis->isEndingEarlierRun()))
        return true;
    return std::ranges::any_of(
        m_patchRuns, [operation](const PatchRun &run) { return run.operation > operation; });
}

Report Session::outcomeOf(int operation, Report report) const
{
    // While load 3 awaits its table, the success text of patch 2 moves to earlier and the line
    // keeps its waiting text. Failures, warnings and information pass through unchanged.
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

std::optional<Failure> Session::endRuns()
{
    std::optional<Failure> failure = analysis->stop();
    if (std::optional<Failure> patchers = patcher->stopAll(); patchers && !failure)
        failure = patchers;
    m_patchRuns.clear();
    return failure;
}

void Session::keepRecovery()
{
    m_recoveryTimer->stop();
    if (!m_keepsRecovery)
        return;
    const bool unwritten = unwrittenEditCount() > 0;
    if (!m_recoveryKeyKnown && unwritten)
        takeRecoveryKey();
    if (m_recoveryKey.isEmpty())
        return;
    const QString path = recoveryPath(m_recoveryKey);
    if (!unwritten) {
        QFile::remove(path);
        return;
    }
    // A safety net that cannot be laid out is no reason to stop the user: the edits stay in
    // the window, and the question before they go stays too.
    if (QDir().mkpath(recoveryFolder()))
        (void)savePatchConfig(m_state, path, QDir::toNativeSeparators(path));
}

void Session::takeRecoveryKey()
{
    // Hashed by now unless the analyzer was quicker than the hash: then it is waited for.
    m_recoveryKey = m_recoveryKeyHashed.isValid() ? m_recoveryKeyHashed.result()
                                                  : recoveryKey(m_state.firmwarePath);
    m_recoveryKeyKnown = true;
}

void Session::keepRecoveryNow()
{
    if (m_recoveryTimer->isActive())
        keepRecovery();
}

std::optional<Session::RecoveryOffer> Session::takeRecoveryOffer()
{
    return std::exchange(m_recoveryOffer, std::nullopt);
}

void Session::recover(bool restore)
{
    m_recoveryOffer.reset();
    const std::optional<QList<CodeEdit>> edits = std::exchange(m_recovered, std::nullopt);
    if (!restore || !edits) {
        if (!m_recoveryKey.isEmpty())
            QFile::remove(recoveryPath(m_recoveryKey));
        return;
    }
    const AppliedEdits applied = applyEdits(m_state.rows, *edits);
    for (qsizetype i = 0; i < m_state.rows.size(); ++i)
        m_state.rows.setMask(i, applied.masks.at(i));
    if (!m_state.rows.isEmpty())
        masksEdited(0, int(m_state.rows.size()) - 1);
}

void Session::discardRecovery()
{
    m_recoveryTimer->stop();
    if (!m_recoveryKey.isEmpty())
        QFile::remove(recoveryPath(m_recoveryKey));
}

std::optional<LastRun> Session::lastRun(Backend backend) const
{
    return backend == Backend::Analyzer ? analysis->lastRun() : patcher->lastRun();
}
