#include "analysis/firmwareanalysis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "analysis/supersedingruns.h"
#include "analysis/tablefile.h"
#include "analysis/tablewatch.h"
#include "platform/run/backend.h"

FirmwareAnalysis::FirmwareAnalysis(QObject *parent)
    : QObject(parent)
    , watch(new TableWatch(this))
    , runs(new SupersedingRuns(this))
{
    connect(watch, &TableWatch::tableAppeared, this, &FirmwareAnalysis::tableAppeared);
    connect(watch, &TableWatch::tableFinal, this, &FirmwareAnalysis::tableFinal);
    connect(runs, &SupersedingRuns::cleared, this, [this](const std::optional<Failure> &failure) {
        emit started(failure ? failure : startAnalyzer());
    });
    connect(runs, &SupersedingRuns::notStartedYet, this, [this](const Failure &notice) {
        if (isWaiting())
            emit notStartedYet(notice);
    });
    connect(runs, &SupersedingRuns::finished, this, &FirmwareAnalysis::runFinished);
}

std::optional<Failure> FirmwareAnalysis::start(const QString &programDir,
                                               const QString &firmwarePath)
{
    watch->stop();
    m_programDir = programDir;
    folder = QDir(programDir).absolutePath();
    firmware = firmwarePath;
    if (auto failure = runs->makeWay())
        return failure;
    if (runs->isClearing())
        return std::nullopt;
    return startAnalyzer();
}

std::optional<Failure> FirmwareAnalysis::startAnalyzer()
{
    // Only an ordinary file (or a link, which goes alone) is a stale table. Anything else of
    // that name stays; the analyzer then cannot write there, and its end says why.
    if (const QFileInfo info(tablePath()); info.isSymLink() || info.isFile()) {
        QFile stale(tablePath());
        if (!stale.remove())
            return Failure{QCoreApplication::translate("FirmwareAnalysis", "Could not delete %1.")
                               .arg(codeTableFileName),
                           stale.errorString()};
    }
    if (auto failure = runs->start(Backend::Analyzer, {firmware}, m_programDir, findTerminal(),
                                   LateStart::Awaited))
        return failure;
    m_lastRun = runs->current()->lastRun();
    watch->start(folder);
    return std::nullopt;
}

std::optional<Failure> FirmwareAnalysis::stop()
{
    watch->stop();
    return runs->stop();
}

QString FirmwareAnalysis::tablePath() const
{
    return QDir(folder).filePath(codeTableFileName);
}

bool FirmwareAnalysis::isWaiting() const
{
    return watch->isWaiting();
}

bool FirmwareAnalysis::isEndingEarlierRun() const
{
    return runs->isClearing();
}

bool FirmwareAnalysis::analyzerRunning() const
{
    // Until the workers that the analyzer left running are gone: one of them may still be
    // writing the table.
    return runs->current() && !runs->current()->hasEnded();
}

void FirmwareAnalysis::lookAgain()
{
    watch->lookAgain();
}

void FirmwareAnalysis::runFinished(const RunOutcome &outcome)
{
    m_lastRun = runs->current()->lastRun();
    emit finished(outcome);
    if (outcome.kind == RunOutcome::Kind::FailedToStart) {
        if (!isWaiting())
            return;
        watch->stop();
        emit tableMissing(outcome);
        return;
    }
    if (watch->analyzerEnded())
        emit tableMissing(outcome);
}
