#include "platform/backendrun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "platform/unix/processes.h"

// A run on Unix: a shell around the back end writes its pid and exit status into the run's
// folder, and the run is ended by its process groups.

using namespace Qt::StringLiterals;

namespace {

// A terminal program may hand the command to a server and return at once; the server gets
// this many ticks to start the back end before the start counts as failed.
constexpr int launcherGraceTicks = 50;

std::optional<int> readNumber(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int value = file.readAll().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QByteArray outputTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > keptOutputBytes)
        file.seek(file.size() - keptOutputBytes);
    return file.read(keptOutputBytes);
}

} // namespace

struct BackendRun::Native {
    qint64 launchGroup = 0; // the process group the start made
    qint64 runnerPid = 0;   // the shell around the back end, once it has started
    qint64 runnerGroup = 0;
    int launcherGoneTicks = 0;

    void readRunnerPid(const QString &pidFile)
    {
        if (runnerPid != 0)
            return;
        if (const auto pid = readNumber(pidFile)) {
            runnerPid = *pid;
            runnerGroup = Processes::groupOf(runnerPid);
        }
    }
};

void BackendRun::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

std::optional<Failure> BackendRun::launch(QProcess &process, const LaunchPlan &)
{
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return couldNotStart(process.errorString());
    m_native.reset(new Native);
    // The start gives the run a session and process group of its own.
    m_native->launchGroup = Processes::groupOf(pid);
    return std::nullopt;
}

void BackendRun::check()
{
    const auto endWithStatus = [this](std::optional<int> status) {
        finish();
        const QByteArray output = outputTail(runFile(u"output"_s));
        emit ended(RunEnd{status, lastLines(output),
                          m_terminalName.isEmpty() ? std::optional(output) : std::nullopt});
    };
    if (const auto status = readNumber(runFile(u"status"_s))) {
        endWithStatus(status);
        return;
    }
    m_native->readRunnerPid(runFile(u"pid"_s));
    if (m_native->runnerPid != 0) {
        // Ended from outside (a closed terminal window, a kill) before it recorded a status.
        if (!Processes::isRunning(m_native->runnerPid))
            endWithStatus(readNumber(runFile(u"status"_s)));
        return;
    }
    const auto launcherStatus = readNumber(runFile(u"launcher"_s));
    if (!launcherStatus)
        return;
    if (*launcherStatus != 0) {
        finish();
        emit failedToStart(couldNotStart(tr("%1 ended with exit status %2.")
                                             .arg(m_terminalName, QString::number(*launcherStatus)),
                                         lastLines(outputTail(runFile(u"launcher-output"_s)))));
    } else if (++m_native->launcherGoneTicks >= launcherGraceTicks) {
        finish();
        emit failedToStart(
            couldNotStart(tr("%1 ended without running %2.").arg(m_terminalName, m_script)));
    }
}

std::optional<Failure> BackendRun::stop()
{
    const auto couldNotEnd = [this](const QString &reason) {
        return Failure{tr("Could not end the earlier run of %1.").arg(m_script), reason};
    };
    if (!m_native) {
        finish();
        return std::nullopt;
    }
    if (m_dir)
        m_native->readRunnerPid(runFile(u"pid"_s));
    // The run's own group and, where a terminal server started the back end, the group of the
    // shell around it; never the front end's own group. A group with no process left is not
    // signalled: its number may since have gone to someone else's.
    QList<qint64> groups;
    for (const qint64 group : {m_native->launchGroup, m_native->runnerGroup})
        if (group > 1 && group != ::getpgrp() && !groups.contains(group) &&
            Processes::groupIsRunning(group))
            groups.append(group);
    const auto anyRunning = [&groups] {
        for (const qint64 group : groups)
            if (Processes::groupIsRunning(group))
                return true;
        return false;
    };
    for (const int signal : {SIGTERM, SIGKILL}) {
        for (const qint64 group : groups)
            if (::kill(-pid_t(group), signal) != 0 && errno != ESRCH)
                return couldNotEnd(qt_error_string(errno));
        for (int i = 0; i < 100 && anyRunning(); ++i)
            QThread::msleep(20);
        if (!anyRunning()) {
            finish();
            return std::nullopt;
        }
    }
    return couldNotEnd(tr("Some of its processes are still running."));
}
