#pragma once

#include <QObject>
#include <QStringList>

#include <optional>

#include "platform/failure.h"
#include "platform/run/backend.h"
#include "platform/run/backendrun.h"

// Runs of one back end, each new one superseding the one before. A result that appears while
// a process of the earlier run lives may be its, so a new run starts only once every one of
// them is gone: the earlier run is ended without waiting, and the way is clear once it has
// gone. A run that could not be ended is kept, and the next start tries again to end it.
class SupersedingRuns : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupersedingRuns)

public:
    explicit SupersedingRuns(QObject *parent = nullptr);

    // Makes way for a new run: the current one goes at once where nothing of it is left, and
    // is ended without waiting where something is (isClearing(), and cleared() follows). While
    // the way is clearing, the next start waits for it too. A failure where the current run,
    // with nothing left, could not be ended.
    std::optional<Failure> makeWay();
    bool isClearing() const { return ending != nullptr; }
    // Starts the new run once the way is clear; it becomes the current one.
    std::optional<Failure> start(Backend backend, const QStringList &paths,
                                 const QString &programDir, const Terminal &terminal,
                                 LateStart lateStart);
    // The run started last; none before the first start, after a start that failed, while the
    // way clears and after stop().
    const BackendRun *current() const { return run; }
    // Ends the current run and the one being ended with all they started, waiting until they
    // are gone; nothing is told of their ends. Gives why one could not be ended.
    std::optional<Failure> stop();

signals:
    // The earlier run is gone (nullopt) and the next run may start, or why it could not be
    // ended.
    void cleared(const std::optional<Failure> &failure);
    // Of the current run, as the run tells them.
    void finished(const RunOutcome &outcome);
    void notStartedYet(const Failure &notice);

private:
    void earlierRunFinished(const RunOutcome &outcome);

    BackendRun *run = nullptr;
    BackendRun *ending = nullptr; // the earlier run, while it is ended
};
