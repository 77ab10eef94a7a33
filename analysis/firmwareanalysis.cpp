#include "analysis/firmwareanalysis.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include "analysis/tablefile.h"
#include "platform/backend.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int pollInterval = 100; // milliseconds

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
    folder = QDir(programDir).absolutePath();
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
    if (auto failure = run->start(Backend::Analyzer, {firmwarePath}, findTerminal())) {
        delete run;
        run = nullptr;
        return failure;
    }
    watcher->addPath(folder);
    ticker->start();
    return std::nullopt;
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
    return run && !run->hasEnded();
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
    const Seen now{table.size(), table.lastModified().toMSecsSinceEpoch()};
    if (!told || *told != now) {
        told = now;
        if (!watcher->files().contains(table.filePath()))
            watcher->addPath(table.filePath());
        if (!running)
            stopWaiting();
        emit tableAppeared();
        if (!running)
            emit tableFinal();
    } else if (!running) {
        stopWaiting();
        emit tableFinal();
    }
}

void FirmwareAnalysis::runEnded(const RunEnd &end)
{
    // A table written just before the end is read, not reported missing.
    poll();
    if (isWaiting() && !told)
        emit analyzerEnded(end);
}

void FirmwareAnalysis::runFailedToStart(const Failure &failure)
{
    if (!isWaiting())
        return;
    stopWaiting();
    emit analyzerFailedToStart(failure);
}

void FirmwareAnalysis::stopWaiting()
{
    ticker->stop();
    if (const QStringList watched = watcher->directories() + watcher->files(); !watched.isEmpty())
        watcher->removePaths(watched);
}
