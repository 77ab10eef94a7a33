#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/backend.h"
#include "platform/failure.h"

class QProcess;
class QTemporaryDir;
class QTimer;

// How a back-end run ended: its exit status, or none when the run was ended from outside
// before it could record one; and the last lines it printed, where the front end kept them.
struct RunEnd {
    std::optional<int> exitStatus;
    QString lastLines;
    // The kept end of what it printed (at most keptOutputBytes); none where a terminal or a
    // console window showed it instead.
    std::optional<QByteArray> output = {};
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
    bool hasEnded() const { return m_ended; }
    // Ends the run and every process it started; nullopt once none of them is left.
    std::optional<Failure> stop();

signals:
    void ended(const RunEnd &end);
    // The terminal program failed, or ended without ever running the back end.
    void failedToStart(const Failure &failure);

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
    QString runFile(const QString &name) const;
    Failure couldNotStart(const QString &reason, const QString &details = {}) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Native, NativeDeleter> m_native;
    QTimer *m_watch = nullptr;
    QString m_script;
    QString m_terminalName;
    bool m_ended = false;
};
