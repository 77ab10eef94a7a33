#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/failure.h"
#include "platform/run/backend.h"

class QProcess;
class QTemporaryDir;
class QTimer;

// How a back-end run ended: its exit status, or none when the run was ended from outside
// before it could record one; and the last lines it printed, where the front end kept them.
struct RunEnd {
    std::optional<int> exitStatus;
    QString lastLines;
    // The kept end of what it printed (at most keptOutputBytes), also where a terminal showed
    // it; none where a terminal without tee, or a console host that could not write, showed it.
    std::optional<QByteArray> output = {};
};

// How a run is over, told once no process of the back end is left.
struct RunOutcome {
    enum class Kind {
        Ended,         // the back end's command ended, leaving nothing running
        WorkersGone,   // it ended leaving processes running that could still deliver its
                       // result, and the last of them has gone since
        FailedToStart, // the terminal program failed, or ended without running it
        Stopped,       // ended from here, by stopAsync
    };
    Kind kind = Kind::Ended;
    // How the back end's command ended: empty where it never ran or was stopped.
    RunEnd end = {};
    // Why it did not start; for a stop, why some of its processes could not be ended.
    std::optional<Failure> failure = {};
};

// A run as Show Back-End Output tells of it: which script, its command line as the system
// runs it, and how it ended, once it has.
struct LastRun {
    QString script;
    QString commandLine;
    std::optional<RunEnd> end;
};

// What a terminal that has not run the back end within the grace after the start means: a
// terminal that has ended by then failed to start it, or the run waits on (with
// notStartedYet), as a terminal server may run it later still.
enum class LateStart { Fails, Awaited };

// The most a run's output is kept of, from its end.
constexpr qint64 keptOutputBytes = 64 * 1024;
// The last lines of a run's output, at most maxLines of them, without the final line break.
QString lastLines(const QByteArray &output, int maxLines = 20);

// A back end that is not ready to start: missing, not a regular file, or unreadable.
std::optional<Failure> checkBackendReady(const QString &directory, const QString &script);

// The plan that starts a back end and records its end in runDir: a shell line around the
// back end's own command (which stays last and whole), the exit status written to
// runDir/status when it ends and, in a terminal, the window held open after a failure until
// Enter. On Windows the back end's own cmd.exe line, which the console host runs.
std::optional<LaunchPlan> trackedLaunchPlan(Backend backend, const QStringList &paths, OsFamily os,
                                            const QString &programDir, const Terminal &terminal,
                                            const QString &runDir);

// The environment variable that marks the back end and every process it starts with the
// run's folder (followed by "/backend").
inline constexpr char runMarkVariable[] = "QUARNEL_FRONTEND_RUN";

// Removes the run folders that front ends which are gone (killed, say) left in the temporary
// folder; the folders of front ends still running stay. Gives the folders it removed.
QStringList removeStaleRunFolders();
// A mark of when a running process started, which tells it from a later one given the same
// id; nullopt when no process of that id runs.
std::optional<QString> processStartMark(qint64 pid);

// One run of a back end, watched until it is over, which finished tells once. The run is
// detached: destroying this object (as when the program closes) leaves it running.
class BackendRun : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackendRun)

public:
    explicit BackendRun(QObject *parent = nullptr);
    ~BackendRun() override;

    // Starts the back end in the program folder (absolute, ending in a separator), in the
    // terminal if one is given.
    std::optional<Failure> start(Backend backend, const QStringList &paths,
                                 const QString &programDir, const Terminal &terminal,
                                 LateStart lateStart);
    // The run is over: finished has told how, or it was stopped.
    bool hasEnded() const { return m_over; }
    // Whether any process that the run started still lives: the terminal in the process group
    // the start made, the shell around the back end, the back end and whatever it started,
    // also what left its process group. A result that appears while one lives may be its.
    bool anyProcessLeft() const;
    // Ends the run and every process it started; nullopt once none of them is left. Waits,
    // up to 12 s for a run that ignores being asked to end: stopAsync does not. Nothing is
    // told of it, but the end of a stopAsync under way.
    std::optional<Failure> stop();
    // Ends the run and every process it started without waiting: asks them to end, kills what
    // is left after 2 s, and tells finished, Stopped. Also after the run's own end, for what
    // is left of it (a terminal held open after a failure): finished then tells once more.
    // The object must live until then.
    void stopAsync();
    bool isStopping() const { return m_stopping; }
    // The back end's own command has ended, and its end waits for the processes that it left
    // running, which may still deliver its result.
    bool awaitsWorkers() const { return m_heldEnd.has_value(); }
    // This run for Show Back-End Output: from its start, with its end once finished tells it
    // (a stop leaves it without one).
    const LastRun &lastRun() const { return m_lastRun; }

signals:
    // The run is over: the back end ended and no process that it started is left, its
    // terminal failed, or a stopAsync ended it.
    void finished(const RunOutcome &outcome);
    // The back end has not started within the grace after the start, where a late start is
    // awaited. The run keeps watching: a late start ends as usual.
    void notStartedYet(const Failure &notice);

private:
    // The system's hold on the run (process ids or handles), kept by the per-OS half.
    struct Native;
    struct NativeDeleter {
        void operator()(Native *native) const;
    };

    // The per-OS half: starts the prepared process and takes hold of the run.
    std::optional<Failure> launch(QProcess &process, const LaunchPlan &plan);
    // The per-OS half's look at the run, at each tick of the watch.
    void check();
    // What the look found: the back end's command ended, with workers of it left running or
    // not; the last of those workers gone; the terminal failed to run it.
    void backendEnded(const RunEnd &end, bool workersLeft);
    void workersGone();
    void terminalFailed(const Failure &failure);
    void finishWith(const RunOutcome &outcome);
    void finish();
    // The per-OS half of ending a run: signals every process of it not signalled yet, asking
    // it to end or with force killing it; gives the reason when that is refused.
    std::optional<QString> signalProcesses(bool force);
    // Whether a process of the run lives; of the back end and what it started only, or all.
    bool processesLeft(bool backendOnly) const;
    void stopTick();
    bool awaitsLateStart() const { return m_lateStart == LateStart::Awaited; }
    void stopDone(const std::optional<Failure> &failure);
    Failure couldNotEnd(const QString &reason) const;
    QString runFile(const QString &name) const;
    Failure couldNotStart(const QString &reason, const QString &details = {}) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Native, NativeDeleter> m_native;
    QTimer *m_watch = nullptr;
    QTimer *m_stopTimer = nullptr;
    int m_ticks = 0;      // of the watch since the start, or of the stop
    bool m_force = false; // the stop kills what is left
    bool m_stopping = false;
    bool m_noticeGiven = false;
    LateStart m_lateStart = LateStart::Fails;
    QString m_script;
    QString m_terminalName;
    bool m_ended = false; // the back end's own command has ended, or the run was ended
    bool m_over = false;
    std::optional<RunEnd> m_heldEnd; // until the workers it left are gone
    LastRun m_lastRun;
};
