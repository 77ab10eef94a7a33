#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "platform/failure.h"
#include "platform/run/backendrun.h"

class SupersedingRuns;
class TableWatch;

// The analyzer's side of Load: the pending analysis ended, the stale table removed, the
// analyzer started on the firmware, and the program folder watched until the analyzer's table
// is there (TableWatch). A new start supersedes the run before it (SupersedingRuns).
class FirmwareAnalysis : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirmwareAnalysis)

public:
    explicit FirmwareAnalysis(QObject *parent = nullptr);

    // Ends the earlier analyzer run and all it started, deletes a stale table and starts the
    // analyzer on the firmware, then waits for the new table in programDir, an absolute path
    // ending in a separator, where the analyzer runs. On a failure nothing is waited for, so
    // no table of the earlier firmware can be read for this one.
    std::optional<Failure> start(const QString &programDir, const QString &firmwarePath);
    // Where the analyzer's table appears: in the program folder of the last start.
    QString tablePath() const;
    // Whether the table is watched: not yet there, or there while the analyzer still runs.
    bool isWaiting() const;
    // The last start ends a run before it that still lives, without waiting for it: the
    // analyzer starts on that start's firmware once the run is gone (started).
    bool isEndingEarlierRun() const;
    // Whether the analyzer of the last start, or a worker it left running, still runs, and so
    // may still change its table.
    bool analyzerRunning() const;
    // Ends the wait and the analyzer's run with all it started, an earlier run being ended
    // too, waiting until they are gone; nothing is told of their ends, and nothing starts
    // later. Gives why one could not be ended.
    std::optional<Failure> stop();
    // The table could not be read just now: it is told of again at the next look.
    void lookAgain();
    // The analyzer's last run, for Show Back-End Output; none before the first.
    std::optional<LastRun> lastRun() const { return m_lastRun; }

signals:
    // A start that waited for the earlier run to end: the analyzer started (nullopt) or why
    // it did not, then as start() gives it.
    void started(const std::optional<Failure> &failure);
    // The terminal has not run the analyzer within the grace; the wait goes on.
    void notStartedYet(const Failure &notice);
    // The analyzer's run is over, whether its table is there or not; lastRun() tells its end.
    void finished(const RunOutcome &outcome);
    // The table is in the program folder; the wait is over.
    void tableAppeared();
    // The analyzer has ended, and the table as last told of is its final one.
    void tableFinal();
    // The run is over and brought no table: its terminal failed, and the wait is over; or it
    // ended, and the wait goes on for a table that comes later still.
    void tableMissing(const RunOutcome &outcome);

private:
    // The analyzer started on the firmware of the last start, once the way is clear.
    std::optional<Failure> startAnalyzer();
    void runFinished(const RunOutcome &outcome);

    TableWatch *watch = nullptr;
    SupersedingRuns *runs = nullptr;
    QString m_programDir;
    QString folder; // the program folder as an absolute path, without a separator at its end
    QString firmware;
    std::optional<LastRun> m_lastRun;
};
