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
// On Windows, where the console window keeps the output, a failing run's lastLines says so.
struct RunEnd {
    std::optional<int> exitStatus;
    QString lastLines;
    // The kept end of what it printed (at most keptOutputBytes), also where a terminal showed
    // it; none where a console window showed it instead, or a terminal without tee to copy it.
    std::optional<QByteArray> output = {};
    // The back end's own command ended, but processes that it started still run and may yet
    // deliver its result; workersEnded follows once the last of them is gone.
    bool workersLeft = false;
};

// The most a run's output is kept of, from its end.
constexpr qint64 keptOutputBytes = 64 * 1024;
// The last lines of a run's output, at most maxLines of them, without the final line break.
QString lastLines(const QByteArray &output, int maxLines = 20);

// A back end that is not ready to start: missing, not a regular file, or unreadable.
std::optional<Failure> checkBackendReady(const QString &directory, const QString &script);

// The plan that starts a back end and records its end in runDir: a shell line around the
// back end's own command (which stays last and whole), the exit status written to
// runDir/status when it ends and, in a terminal, the window held open after a failure until
// Enter. On Windows the back end's own cmd.exe line, whose exit code is the back end's.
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

// One run of a back end, watched until it ends. The run is detached: destroying this object
// (as when the program closes) leaves it running.
class BackendRun : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackendRun)

public:
    explicit BackendRun(QObject *parent = nullptr);
    ~BackendRun() override;

    // Starts the back end from the program directory, in the terminal if one is given.
    std::optional<Failure> start(Backend backend, const QStringList &paths,
                                 const Terminal &terminal);
    // The back end's own command has ended, or the run was ended.
    bool hasEnded() const { return m_ended; }
    // Whether any process that the run started still lives: the terminal in the process group
    // the start made, the shell around the back end, the back end and whatever it started,
    // also what left its process group. A result that appears while one lives may be its.
    bool anyProcessLeft() const;
    // Ends the run and every process it started; nullopt once none of them is left. Waits,
    // up to 12 s for a run that ignores being asked to end: stopAsync does not.
    std::optional<Failure> stop();
    // Ends the run and every process it started without waiting: asks them to end, kills what
    // is left after 2 s, and reports with stopped. Nothing else is reported after it. The
    // object must live until stopped.
    void stopAsync();
    bool isStopping() const { return m_stopping; }

signals:
    void ended(const RunEnd &end);
    // After an end with workersLeft: no process of the back end is left.
    void workersEnded();
    // The terminal program failed, or (while nothing listens to notStartedYet) ended without
    // ever running the back end.
    void failedToStart(const Failure &failure);
    // The back end has not started within the grace after the start. The run keeps watching:
    // a late start ends with ended as usual.
    void notStartedYet(const Failure &notice);
    // The end of stopAsync (or of a stop during it): nullopt once no process of the run is left.
    void stopped(const std::optional<Failure> &failure);

private:
    // The system's hold on the run (process ids or handles), kept by the per-OS half.
    struct Native;
    struct NativeDeleter {
        void operator()(Native *native) const;
    };

    // The per-OS half: starts the prepared process and takes hold of the run.
    std::optional<Failure> launch(QProcess &process, const LaunchPlan &plan);
    void check();
    void finish();
    // The per-OS half of ending a run: signals every process of it not signalled yet, asking
    // it to end or with force killing it; gives the reason when that is refused.
    std::optional<QString> signalProcesses(bool force);
    // Whether a process of the run lives; of the back end and what it started only, or all.
    bool processesLeft(bool backendOnly) const;
    void stopTick();
    // Whether someone listens to notStartedYet, and so waits for a late start.
    bool awaitsLateStart() const;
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
    QString m_script;
    QString m_terminalName;
    bool m_ended = false;
};
