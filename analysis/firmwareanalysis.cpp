#include "analysis/firmwareanalysis.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <utility>

#include "analysis/tablefile.h"
#include "platform/files/changeevents.h"
#include "platform/run/backend.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int pollInterval = 100;       // milliseconds
constexpr int unheardPollInterval = 15; // where the folder's change events cannot be trusted

} // namespace

FirmwareAnalysis::FirmwareAnalysis(QObject *parent)
    : QObject(parent)
    , ticker(new QTimer(this))
    , watcher(new QFileSystemWatcher(this))
{
    ticker->setObjectName(u"ticker"_s);
    ticker->setInterval(pollInterval);
    connect(ticker, &QTimer::timeout, this, &FirmwareAnalysis::poll);
    watcher->setObjectName(u"watcher"_s);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &FirmwareAnalysis::poll);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &FirmwareAnalysis::poll);
}

std::optional<Failure> FirmwareAnalysis::start(const QString &programDir,
                                               const QString &firmwarePath)
{
    stopWaiting();
    told.reset();
    endBeforeWorkers.reset();
    folder = QDir(programDir).absolutePath();
    if (endEarlierRunFirst(firmwarePath))
        return std::nullopt;
    if (run) {
        const std::optional<Failure> failure = run->stop();
        delete run;
        run = nullptr;
        if (failure)
            return failure;
    }
    // Only an ordinary file (or a link, which goes alone) is a stale table. Anything else of
    // that name stays; the analyzer then cannot write there, and its end says why.
    if (const QFileInfo info(tablePath()); info.isSymLink() || info.isFile()) {
        QFile stale(tablePath());
        if (!stale.remove())
            return Failure{QCoreApplication::translate("FirmwareAnalysis", "Could not delete %1.")
                               .arg(codeTableFileName),
                           stale.errorString()};
    }
    run = new BackendRun(this);
    connect(run, &BackendRun::ended, this, &FirmwareAnalysis::runEnded);
    connect(run, &BackendRun::failedToStart, this, &FirmwareAnalysis::runFailedToStart);
    connect(run, &BackendRun::workersEnded, this, &FirmwareAnalysis::runWorkersEnded);
    connect(run, &BackendRun::notStartedYet, this, [this](const Failure &notice) {
        if (isWaiting())
            emit analyzerNotStartedYet(notice);
    });
    if (auto failure = run->start(Backend::Analyzer, {firmwarePath}, findTerminal())) {
        delete run;
        run = nullptr;
        return failure;
    }
    watcher->addPath(folder);
    ticker->setInterval(changeEventsTrusted(folder) ? pollInterval : unheardPollInterval);
    ticker->start();
    return std::nullopt;
}

std::optional<Failure> FirmwareAnalysis::stop()
{
    stopWaiting();
    endBeforeWorkers.reset();
    std::optional<Failure> failure;
    for (BackendRun **which : {&ending, &run}) {
        BackendRun *stopped = std::exchange(*which, nullptr);
        if (!stopped)
            continue;
        stopped->disconnect(this);
        if (std::optional<Failure> left = stopped->stop(); left && !failure)
            failure = left;
        stopped->deleteLater();
    }
    return failure;
}

QString FirmwareAnalysis::tablePath() const
{
    return QDir(folder).filePath(codeTableFileName);
}

bool FirmwareAnalysis::isWaiting() const
{
    return ticker->isActive();
}

bool FirmwareAnalysis::analyzerRunning() const
{
    // An end held back for the workers the analyzer left running: one of them may still be
    // writing the table.
    return run && (!run->hasEnded() || endBeforeWorkers);
}

void FirmwareAnalysis::poll()
{
    if (!isWaiting())
        return;
    const QFileInfo table(tablePath());
    if (!table.isFile() || table.isHidden())
        return;
    const bool running = analyzerRunning();
    if (running && table.size() == 0)
        return;
    // The time stamp costs a conversion to local time: it is taken only where it tells
    // something, of a table already told of or of one the analyzer may still write. A table
    // first seen after the analyzer's end ends the wait, and nothing asks of it again.
    bool changed = true;
    if (running || told) {
        const Seen now{table.size(), table.lastModified().toMSecsSinceEpoch()};
        changed = !told || *told != now;
        told = now;
    }
    // While the analyzer runs, the table may yet be written in place; once it has ended, the
    // wait is over.
    if (running && changed && !watcher->files().contains(table.filePath()))
        watcher->addPath(table.filePath());
    if (!running)
        endWaiting();
    if (changed)
        emit tableAppeared();
    if (!running)
        emit tableFinal();
}

void FirmwareAnalysis::runEnded(const RunEnd &end)
{
    if (deferUntilWorkersEnd(end))
        return;
    emit runFinished(end);
    // A table written just before the end is read, not reported missing.
    poll();
    if (isWaiting() && !told)
        emit analyzerEnded(end);
}

void FirmwareAnalysis::runFailedToStart(const Failure &failure)
{
    emit runFinished({});
    if (!isWaiting())
        return;
    stopWaiting();
    emit analyzerFailedToStart(failure);
}

void FirmwareAnalysis::stopWaiting()
{
    ticker->stop();
    unwatch();
}

void FirmwareAnalysis::endWaiting()
{
    ticker->stop();
    // After the table it waited for is on the screen: a watch is slow to remove.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isWaiting())
                unwatch();
        },
        Qt::QueuedConnection);
}

void FirmwareAnalysis::unwatch()
{
    if (const QStringList watched = watcher->directories() + watcher->files(); !watched.isEmpty())
        watcher->removePaths(watched);
}

bool FirmwareAnalysis::endEarlierRunFirst(const QString &firmwarePath)
{
    // A table that appears while a process of the earlier run lives may be its, so the
    // stale table is removed and the analyzer started only once every one of them is gone.
    if (!ending && !(run && run->anyProcessLeft()))
        return false;
    pendingFirmware = firmwarePath;
    if (!ending) {
        ending = std::exchange(run, nullptr);
        // Once: a run that could not be ended is kept and asked again at the next start.
        connect(ending, &BackendRun::stopped, this, &FirmwareAnalysis::earlierRunStopped,
                Qt::UniqueConnection);
        ending->stopAsync();
    }
    return true;
}

void FirmwareAnalysis::earlierRunStopped(const std::optional<Failure> &failure)
{
    BackendRun *ended = std::exchange(ending, nullptr);
    if (failure) {
        // Kept, so that the next start tries again to end what is left of it.
        run = ended;
        emit delayedStartDone(failure);
        return;
    }
    ended->deleteLater();
    emit delayedStartDone(start(folder, pendingFirmware));
}

bool FirmwareAnalysis::deferUntilWorkersEnd(const RunEnd &end)
{
    if (!end.workersLeft)
        return false;
    endBeforeWorkers = end;
    endBeforeWorkers->workersLeft = false;
    return true;
}

void FirmwareAnalysis::runWorkersEnded()
{
    if (const std::optional<RunEnd> end = std::exchange(endBeforeWorkers, std::nullopt))
        runEnded(*end);
}
