#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "platform/backendrun.h"
#include "platform/failure.h"

class QFileSystemWatcher;
class QTimer;

// The analyzer's side of Load: the pending analysis ended, the stale table removed, the
// analyzer started on the firmware, and the program folder watched until the analyzer's table
// is there. A change in the directory is looked at at once; the tick looks every 100 ms as
// well, and every 15 ms on file systems whose change events cannot be trusted (network
// shares, FUSE).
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
    bool isWaiting() const;

signals:
    // The table is in the program directory; the wait is over.
    void tableAppeared();
    // The analyzer ended and no table is there yet; the wait goes on, as a process it
    // started may still write the table.
    void analyzerEnded(const RunEnd &end);
    // The terminal it was to run in failed; the wait is over.
    void analyzerFailedToStart(const Failure &failure);

private:
    // Looks for the table now; ends the wait when it is there.
    void poll();
    void stopWaiting();
    void runEnded(const RunEnd &end);
    void runFailedToStart(const Failure &failure);

    QTimer *ticker = nullptr;
    QFileSystemWatcher *watcher = nullptr;
    BackendRun *run = nullptr;
    QString folder;
};
