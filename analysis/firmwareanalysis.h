#pragma once

#include <QObject>
#include <QString>

#include <QtGlobal>

#include <optional>

#include "platform/failure.h"
#include "platform/run/backendrun.h"

class QFileSystemWatcher;
class QTimer;

// The analyzer's side of Load: the pending analysis ended, the stale table removed, the
// analyzer started on the firmware, and the program folder watched until the analyzer's table
// is there. A change in the directory or the table is looked at at once; the tick looks
// every 100 ms as well, and every 15 ms on file systems whose change events cannot be trusted
// (network shares, FUSE). While the analyzer runs, an empty table is not taken, as it may be
// one still being written, and a table that changes after it was read is told of again, so
// that it is read once more. The watch ends once the analyzer has ended and its table has
// been told of.
class FirmwareAnalysis : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirmwareAnalysis)

public:
    explicit FirmwareAnalysis(QObject *parent = nullptr);

    // Ends the earlier analyzer run and all it started, deletes a stale table and starts the
    // analyzer on the firmware, then waits for the new table in programDir, an absolute path,
    // where the analyzer runs. On a failure nothing is waited for, so no table of the earlier
    // firmware can be read for this one.
    std::optional<Failure> start(const QString &programDir, const QString &firmwarePath);
    // Where the analyzer's table appears: in the program folder of the last start.
    QString tablePath() const;
    // Whether the table is watched: not yet there, or there while the analyzer still runs.
    bool isWaiting() const;
    // The last start ends a run before it that still lives, without waiting for it: the
    // analyzer starts on that start's firmware once the run is gone (delayedStartDone).
    bool isEndingEarlierRun() const { return ending != nullptr; }
    // Whether the analyzer of the last start, or a worker it left running, still runs, and so
    // may still change its table.
    bool analyzerRunning() const;
    // Ends the wait and the analyzer's run with all it started, an earlier run being ended
    // too, waiting until they are gone; nothing is told of their ends, and nothing starts
    // later. Gives why one could not be ended.
    std::optional<Failure> stop();
    // The table could not be read just now: it is told of again at the next look.
    void lookAgain() { told.reset(); }

signals:
    // The table is in the program directory; the wait is over.
    void tableAppeared();
    // The analyzer has ended, and the table as last told of is its final one.
    void tableFinal();
    // The analyzer ended and no table is there yet; the wait goes on, as a process it
    // started may still write the table.
    void analyzerEnded(const RunEnd &end);
    // The terminal it was to run in failed; the wait is over.
    void analyzerFailedToStart(const Failure &failure);
    // The analyzer's run is over, whether its table is there or not; a run that never started
    // in its terminal ends without an exit status.
    void runFinished(const RunEnd &end);
    // The terminal has not run the analyzer within the grace; the wait goes on.
    void analyzerNotStartedYet(const Failure &notice);
    // A start that waited for the earlier run to end: the analyzer started (nullopt) or why
    // it did not, then as start() gives it.
    void delayedStartDone(const std::optional<Failure> &failure);

private:
    // Looks for the table now; ends the wait when it is there.
    void poll();
    void stopWaiting();
    // Ends a wait that found its table, the watches removed once the table is shown.
    void endWaiting();
    void unwatch();
    void runEnded(const RunEnd &end);
    void runFailedToStart(const Failure &failure);
    // Begins to end the earlier run, or notes the newest firmware while it ends; false when
    // no process of an earlier run lives, and the start can go on at once.
    bool endEarlierRunFirst(const QString &firmwarePath);
    void earlierRunStopped(const std::optional<Failure> &failure);
    // An end while processes that the analyzer started still run is told once they are gone.
    bool deferUntilWorkersEnd(const RunEnd &end);
    void runWorkersEnded();

    // What tells one state of the table from another.
    struct Seen {
        qint64 size = -1;
        qint64 modified = 0; // milliseconds since the epoch
        bool operator==(const Seen &) const = default;
    };

    QTimer *ticker = nullptr;
    QFileSystemWatcher *watcher = nullptr;
    BackendRun *run = nullptr;
    QString folder;
    BackendRun *ending = nullptr; // the earlier run, while it is ended
    QString pendingFirmware;      // to start on once it is gone
    std::optional<RunEnd> endBeforeWorkers;
    // The table's state when it was last told of while it could still change; none before
    // that.
    std::optional<Seen> told;
};
