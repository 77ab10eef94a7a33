#include "platform/run/backendrun.h"
#include "platform/run/runfile.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

#include "platform/run/processes_unix.h"

// A run on Unix: a shell around the back end writes its pid and exit status into the run's
// folder, and the run is ended by its process groups. Its processes are found among the
// program's own descendants (processes_unix.h). A terminal that hands the command to
// a server of its own, which is no descendant, is followed from the shell's recorded pid: what
// leaves that shell's descendants there, unlike here, is not found.

using namespace Qt::StringLiterals;

namespace {

// The ticks of the watch a terminal program has to start the back end before the wait is
// told of (or, where no late start is awaited, a terminal that ended counts as failed).
constexpr int launcherGraceTicks = 50;

} // namespace

struct BackendRun::Native {
    qint64 launchGroup = 0; // the process group the start made
    qint64 runnerPid = 0;   // the shell around the back end, once it has started
    qint64 runnerGroup = 0;
    QByteArray backendMark; // as the back end and what it starts hold it in their environment
    QSet<qint64> asked;     // processes, and as negative numbers groups, signalled so far
    QSet<qint64> killed;
    pid_t started = 0; // the shell the start made, this process's child until reaped
    bool startedEnded = false;
    std::optional<int> startedStatus; // its exit status, where it exited rather than was killed

    // Collects the started shell once it has ended, so that no ended child stays behind.
    void reap()
    {
        if (started == 0)
            return;
        int status = 0;
        const pid_t reaped = ::waitpid(started, &status, WNOHANG);
        if (reaped == 0)
            return;
        if (reaped == started && WIFEXITED(status))
            startedStatus = WEXITSTATUS(status);
        startedEnded = true;
        // Its number is free again, maybe soon a process that this program adopts.
        Processes::releaseClaim(std::exchange(started, 0));
    }

    void readRunnerPid(const QString &pidFile)
    {
        if (runnerPid != 0)
            return;
        if (const auto pid = readRunNumber(pidFile)) {
            runnerPid = *pid;
            runnerGroup = Processes::groupOf(runnerPid);
        }
    }

    // Where the walk through the program's descendants starts besides: the shell around the
    // back end, which a terminal server may have started.
    QList<qint64> roots() const
    {
        return runnerPid != 0 ? QList<qint64>{runnerPid} : QList<qint64>{};
    }

    // The run's own group and, where a terminal server started the back end, the group of the
    // shell around it; never the front end's own group.
    QList<qint64> groups() const
    {
        QList<qint64> found;
        for (const qint64 group : {launchGroup, runnerGroup})
            if (group > 1 && group != ::getpgrp() && !found.contains(group))
                found.append(group);
        return found;
    }
};

void BackendRun::NativeDeleter::operator()(Native *native) const
{
    native->reap();
    if (native->started != 0) // the run outlives this object: collected once it ends
        Processes::releaseClaim(native->started);
    delete native;
}

namespace {

// Starts the prepared command in a session and process group of its own. A spawn, unlike a
// fork, does not mark every page of the front end's memory copy-on-write: each page that the
// front end wrote next, such as those of the table that the analyzer's end brings, would
// fault once more. Gives the started process, or why it could not start.
std::variant<pid_t, QString> spawnInSession(const QProcess &process)
{
    QList<QByteArray> arguments{QFile::encodeName(process.program())};
    for (const QString &argument : process.arguments())
        arguments.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray directory = QFile::encodeName(process.workingDirectory());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigaddset(&mask, SIGPIPE); // which Qt may ignore, and a shell pipeline needs
    posix_spawnattr_setsigdefault(&attributes, &mask);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed =
        posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return qt_error_string(failed);
    return pid;
}

} // namespace

std::optional<Failure> BackendRun::launch(QProcess &process, const LaunchPlan &)
{
    Processes::adoptOrphans();
    std::variant<pid_t, QString> started;
    Processes::spawnClaimed([&]() -> qint64 {
        started = spawnInSession(process);
        const pid_t *pid = std::get_if<pid_t>(&started);
        return pid ? *pid : 0;
    });
    if (const auto *reason = std::get_if<QString>(&started))
        return couldNotStart(*reason);
    const pid_t pid = std::get<pid_t>(started);
    m_native.reset(new Native);
    m_native->started = pid;
    m_native->launchGroup = pid;
    m_native->backendMark =
        QByteArray(runMarkVariable) + '=' + QFile::encodeName(m_dir->path()) + "/backend";
    return std::nullopt;
}

bool BackendRun::processesLeft(bool backendOnly) const
{
    if (!m_native)
        return false;
    const QList<qint64> roots = m_native->roots();
    if (backendOnly)
        return !Processes::matching({m_native->backendMark}, {}, roots).isEmpty();
    return !Processes::matching({m_native->backendMark}, m_native->groups(), roots).isEmpty() ||
           (m_native->runnerPid != 0 && Processes::isRunning(m_native->runnerPid));
}

std::optional<QString> BackendRun::signalProcesses(bool force)
{
    if (m_dir)
        m_native->readRunnerPid(runFile(u"pid"_s));
    const int signal = force ? SIGKILL : SIGTERM;
    QSet<qint64> &signalled = force ? m_native->killed : m_native->asked;
    const auto send = [&](qint64 id) -> std::optional<QString> {
        if (signalled.contains(id))
            return std::nullopt;
        if (::kill(pid_t(id), signal) != 0 && errno != ESRCH)
            return qt_error_string(errno);
        signalled.insert(id);
        return std::nullopt;
    };
    // A group with no process left is not signalled: its number may since have gone to
    // someone else's. Whatever left the groups is found by its mark.
    const QList<qint64> groups = m_native->groups();
    const QList<Processes::Process> found =
        Processes::matching({m_native->backendMark}, groups, m_native->roots());
    for (const qint64 group : groups) {
        const bool running = std::any_of(found.cbegin(), found.cend(),
                                         [group](const auto &p) { return p.stat.group == group; });
        if (running && !signalled.contains(-group))
            if (auto refused = send(-group))
                return refused;
    }
    for (const Processes::Process &process : found)
        if (auto refused = send(process.pid))
            return refused;
    return std::nullopt;
}

void BackendRun::check()
{
    ++m_ticks;
    m_native->reap();
    if (m_ended) { // the back end's command has ended; what it started is followed
        if (!processesLeft(true))
            workersGone();
        return;
    }
    const auto endWithStatus = [this](std::optional<int> status) {
        const std::optional<QByteArray> tail = outputTail(runFile(u"output"_s));
        const QByteArray output = tail.value_or(QByteArray());
        // A terminal's copy is there wherever tee could be run.
        const bool kept = m_terminalName.isEmpty() || tail;
        backendEnded({status, lastLines(output), kept ? std::optional(output) : std::nullopt},
                     processesLeft(true));
    };
    if (const auto status = readRunNumber(runFile(u"status"_s))) {
        endWithStatus(status);
        return;
    }
    m_native->readRunnerPid(runFile(u"pid"_s));
    if (m_native->runnerPid != 0) {
        // Ended from outside (a closed terminal window, a kill) before it recorded a status.
        if (!Processes::isRunning(m_native->runnerPid))
            endWithStatus(readRunNumber(runFile(u"status"_s)));
        return;
    }
    if (m_terminalName.isEmpty()) {
        // Without a terminal the started shell runs the back end itself and ends with its
        // status: a shell that could record neither its pid nor the status (no mv to be found,
        // a full temporary folder) has still ended.
        if (m_native->startedEnded) {
            const std::optional<int> recorded = readRunNumber(runFile(u"status"_s));
            endWithStatus(recorded ? recorded : m_native->startedStatus);
        }
        return;
    }
    const auto launcherStatus = readRunNumber(runFile(u"launcher"_s));
    if (launcherStatus && *launcherStatus != 0) {
        terminalFailed(couldNotStart(
            tr("%1 ended with exit status %2.")
                .arg(m_terminalName, QString::number(*launcherStatus)),
            lastLines(outputTail(runFile(u"launcher-output"_s)).value_or(QByteArray()))));
        return;
    }
    // A terminal program may hand the command to a server, which may take its time; the
    // grace counts from the start.
    if (m_ticks < launcherGraceTicks)
        return;
    if (!awaitsLateStart()) {
        if (launcherStatus)
            terminalFailed(
                couldNotStart(tr("%1 ended without running %2.").arg(m_terminalName, m_script)));
        return;
    }
    if (m_noticeGiven)
        return;
    m_noticeGiven = true;
    const QString reason =
        launcherStatus
            ? tr("%1 ended without running it. The program keeps waiting for it.")
                  .arg(m_terminalName)
            : tr("%1 is open, but has not run it in %2 seconds. The program keeps waiting for it.")
                  .arg(m_terminalName,
                       QString::number(launcherGraceTicks * runWatchInterval / 1000));
    emit notStartedYet(Failure{tr("%1 has not started yet.").arg(m_script), reason});
}

std::optional<QString> processStartMark(qint64 pid)
{
    const auto s = Processes::stat(QString::number(pid));
    if (!s || s->state == 'Z')
        return std::nullopt;
    return QString::number(s->startTime);
}
