#include "analysis/supersedingruns.h"

#include <utility>

SupersedingRuns::SupersedingRuns(QObject *parent)
    : QObject(parent)
{
}

std::optional<Failure> SupersedingRuns::makeWay()
{
    if (ending || !run)
        return std::nullopt;
    if (run->anyProcessLeft()) {
        ending = std::exchange(run, nullptr);
        // What it tells from now on is the stop's end, no longer the current run's.
        ending->disconnect(this);
        connect(ending, &BackendRun::finished, this, &SupersedingRuns::earlierRunFinished);
        ending->stopAsync();
        return std::nullopt;
    }
    const std::optional<Failure> failure = run->stop();
    delete std::exchange(run, nullptr);
    return failure;
}

std::optional<Failure> SupersedingRuns::start(Backend backend, const QStringList &paths,
                                              const QString &programDir, const Terminal &terminal,
                                              LateStart lateStart)
{
    auto *next = new BackendRun(this);
    connect(next, &BackendRun::finished, this, &SupersedingRuns::finished);
    connect(next, &BackendRun::notStartedYet, this, &SupersedingRuns::notStartedYet);
    if (auto failure = next->start(backend, paths, programDir, terminal, lateStart)) {
        delete next;
        return failure;
    }
    run = next;
    return std::nullopt;
}

std::optional<Failure> SupersedingRuns::stop()
{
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

void SupersedingRuns::earlierRunFinished(const RunOutcome &outcome)
{
    BackendRun *ended = std::exchange(ending, nullptr);
    if (outcome.failure) {
        run = ended; // kept, so that the next start tries again to end what is left of it
        emit cleared(outcome.failure);
        return;
    }
    ended->deleteLater();
    emit cleared(std::nullopt);
}
