#include "platform/run/backendrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "platform/files/programdir.h"
#include "platform/run/runfile.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

// What every system shares of a run: the checks before it, its command line and its watch.
// The start, the watch's look and the end are each system's own, in backendrun_unix.cpp and
// backendrun_win.cpp.

using namespace Qt::StringLiterals;

std::optional<int> readRunNumber(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int value = file.readAll().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QByteArray> outputTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > keptOutputBytes)
        file.seek(file.size() - keptOutputBytes);
    return file.read(keptOutputBytes);
}

namespace {

// Ending a run: how often it is looked at, and for how many looks it is asked to end before
// what is left is killed (2 s), and killed before it counts as failed (10 s: a killed process
// goes only once it is scheduled, or once its disk or network answers, which on a busy
// machine can take seconds). The looks are counted, so a busy machine only lengthens both.
constexpr int stopInterval = 20; // milliseconds
constexpr int stopAskTicks = 100;
constexpr int stopKillTicks = 500;

// Each run's folder in the temporary folder, with the front end that made it named in "owner".
const QString runFolderPrefix = u"quarnel-run-"_s;
const QString ownerFileName = u"owner"_s;

// Runs the back end's command (everything after the first three arguments) and records how it
// ended. "capture" keeps its output in a file, "hold" keeps a terminal open after a failure
// with the note, whose "%2" becomes the exit status, and copies what the terminal shows into
// the same file through tee; the back end's status comes past tee in a file of its own, and is
// recorded once tee has written the last of the output.
// The pid file tells the front end which shell to watch and which process group to end. The
// back end and all it starts carry the run's mark in their environment, so that a process
// which left the group is found too, even where a terminal server started the shell. The
// terminal does not carry it: a terminal server that it may start serves other windows too.
// When the front end has closed and its folder for the run is gone, the back end still runs.
const QString runnerLine = uR"(d=$1 mode=$2 note=$3
shift 3
{ echo $$ >"$d/pid.part" && mv "$d/pid.part" "$d/pid"; } 2>/dev/null
[ "$mode" = capture ] && [ -d "$d" ] && exec >"$d/output" 2>&1
if [ "$mode" = hold ] && [ -d "$d" ] && command -v tee >/dev/null 2>&1; then
    { QUARNEL_FRONTEND_RUN="$d/backend" "$@" 2>&1; echo $? >"$d/backend-status"; } |
        tee "$d/output"
    s=$(cat "$d/backend-status" 2>/dev/null)
    [ -n "$s" ] || s=1
else
    QUARNEL_FRONTEND_RUN="$d/backend" "$@"
    s=$?
fi
{ echo $s >"$d/status.part" && mv "$d/status.part" "$d/status"; } 2>/dev/null
if [ "$mode" = hold ] && [ $s -ne 0 ]; then
    printf '\n%s%s%s\n' "${note%%"%2"*}" $s "${note#*"%2"}"
    read -r _
fi
exit $s)"_s;

// Runs the terminal program and records its own exit status, so that a terminal that fails
// before it runs the back end is noticed.
const QString launcherLine = uR"(d=$1
shift
"$@" 2>"$d/launcher-output"
{ echo $? >"$d/launcher.part" && mv "$d/launcher.part" "$d/launcher"; } 2>/dev/null)"_s;

const QString shellName = u"quarnel-run"_s; // $0 of the two lines above

Failure couldNotStartScript(const QString &script, const QString &reason,
                            const QString &details = {})
{
    return Failure{BackendRun::tr("Could not start %1.").arg(script), reason, details};
}

} // namespace

QString lastLines(const QByteArray &output, int maxLines)
{
    QStringList lines = QString::fromLocal8Bit(output).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A line that a Windows back end ends with CR LF ends as any other.
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (lines.size() > maxLines)
        lines = lines.mid(lines.size() - maxLines);
    return lines.join(u'\n');
}

std::optional<Failure> checkBackendReady(const QString &directory, const QString &script)
{
    const QFileInfo info(directory + script);
    if (!info.exists()) {
        const QString shown = withoutTrailingSeparator(directory, QDir::separator());
        Failure failure = couldNotStartScript(
            script,
            BackendRun::tr("There is no %1 in the program directory %2.").arg(script, shown));
        // A fresh install carries the demonstration back end in demo/ only; the box says what
        // to do in its own text, not behind its details.
        if (QFileInfo(directory + u"demo/"_s + script).isFile())
            failure.reason +=
                u'\n' + BackendRun::tr(
                            "To try the program with the demonstration back end, which changes no "
                            "firmware, copy %1 and %2 from its folder %3 into %4.")
                            .arg(backendScriptName(Backend::Analyzer),
                                 backendScriptName(Backend::Patcher),
                                 QDir::toNativeSeparators(directory + u"demo"_s), shown);
        return failure;
    }
    if (!info.isFile())
        return couldNotStartScript(script, BackendRun::tr("%1 is not a regular file").arg(script));
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return couldNotStartScript(
            script, BackendRun::tr("%1 cannot be read: %2").arg(script, file.errorString()));
    return std::nullopt;
}

std::optional<LaunchPlan> trackedLaunchPlan(Backend backend, const QStringList &paths, OsFamily os,
                                            const QString &programDir, const Terminal &terminal,
                                            const QString &runDir)
{
    std::optional<LaunchPlan> plan = launchPlan(backend, paths, os, programDir);
    // On Windows the console host records the end (backendconsole_win.cpp).
    if (!plan || os == OsFamily::Windows)
        return plan;
    const QStringList command = QStringList{plan->program} + plan->arguments;
    if (terminal.program.isEmpty())
        return LaunchPlan{
            u"/bin/sh"_s,
            QStringList{u"-c"_s, runnerLine, shellName, runDir, u"capture"_s, QString()} + command,
            QString()};
    const QString script = backendScriptName(backend, os);
    const QString note =
        BackendRun::tr("%1 ended with exit status %2. Press Enter to close this window.")
            .arg(script);
    // The window is titled with the back end's name, not the terminal's.
    QStringList inTerminal = terminalCommand(terminal, script);
    inTerminal +=
        QStringList{u"/bin/sh"_s, u"-c"_s, runnerLine, shellName, runDir, u"hold"_s, note};
    inTerminal += command;
    return LaunchPlan{u"/bin/sh"_s,
                      QStringList{u"-c"_s, launcherLine, shellName, runDir} + inTerminal,
                      QString()};
}

BackendRun::BackendRun(QObject *parent)
    : QObject(parent)
    , m_watch(new QTimer(this))
    , m_stopTimer(new QTimer(this))
{
    m_watch->setObjectName(u"runWatch"_s);
    m_watch->setInterval(runWatchInterval);
    connect(m_watch, &QTimer::timeout, this, &BackendRun::check);
    m_stopTimer->setObjectName(u"runStop"_s);
    m_stopTimer->setInterval(stopInterval);
    connect(m_stopTimer, &QTimer::timeout, this, &BackendRun::stopTick);
}

// Leaves the run going: the program's runs outlive it.
BackendRun::~BackendRun() = default;

QString BackendRun::runFile(const QString &name) const
{
    return m_dir->filePath(name);
}

Failure BackendRun::couldNotStart(const QString &reason, const QString &details) const
{
    return couldNotStartScript(m_script, reason, details);
}

std::optional<Failure> BackendRun::start(Backend backend, const QStringList &paths,
                                         const QString &programDir, const Terminal &terminal,
                                         LateStart lateStart)
{
    m_script = backendScriptName(backend);
    m_terminalName = QFileInfo(terminal.program).fileName();
    m_lateStart = lateStart;
    if (auto failure = checkBackendReady(programDir, m_script))
        return failure;
    const QString temp = QDir::tempPath();
    m_dir = std::make_unique<QTemporaryDir>(temp + u'/' + runFolderPrefix + u"XXXXXX"_s);
    if (!m_dir->isValid())
        return couldNotStart(tr("Could not make a folder for the run in %1: %2")
                                 .arg(QDir::toNativeSeparators(temp), m_dir->errorString()));
    // Whose folder it is, so that a later front end can tell it from one in use.
    QSaveFile owner(runFile(ownerFileName));
    if (owner.open(QIODevice::WriteOnly)) {
        const qint64 self = QCoreApplication::applicationPid();
        owner.write(QByteArray::number(self) + ' ' +
                    processStartMark(self).value_or(QString()).toUtf8() + '\n');
        owner.commit();
    }
    const std::optional<LaunchPlan> plan =
        trackedLaunchPlan(backend, paths, hostOs(), programDir, terminal, m_dir->path());
    if (!plan)
        return couldNotStart(
            tr("A path holds a line break or a double quote, which %1 cannot receive.")
                .arg(m_script));

    QProcess process;
    process.setProgram(plan->program);
    process.setArguments(plan->arguments);
    process.setWorkingDirectory(programDir);
    m_ticks = 0;
    if (auto failure = launch(process, *plan))
        return failure;
    // As the user would type it: the back end's own command line, without the tracking.
    const std::optional<LaunchPlan> shown = launchPlan(backend, paths, hostOs(), programDir);
    m_lastRun = LastRun{m_script, shown ? commandLineText(*shown) : QString(), {}};
    m_watch->start();
    return std::nullopt;
}

void BackendRun::backendEnded(const RunEnd &end, bool workersLeft)
{
    m_ended = true;
    // One of the processes it started may still deliver its result: the end waits for them.
    if (workersLeft)
        m_heldEnd = end;
    else
        finishWith({.kind = RunOutcome::Kind::Ended, .end = end});
}

void BackendRun::workersGone()
{
    finishWith({.kind = RunOutcome::Kind::WorkersGone, .end = m_heldEnd.value_or(RunEnd{})});
}

void BackendRun::terminalFailed(const Failure &failure)
{
    finishWith({.kind = RunOutcome::Kind::FailedToStart, .failure = failure});
}

void BackendRun::finishWith(const RunOutcome &outcome)
{
    finish();
    if (outcome.kind != RunOutcome::Kind::Stopped)
        m_lastRun.end = outcome.end;
    emit finished(outcome); // last: a listener may delete the run
}

void BackendRun::finish()
{
    m_ended = true;
    m_over = true;
    m_heldEnd.reset();
    m_watch->stop();
}

Failure BackendRun::couldNotEnd(const QString &reason) const
{
    return Failure{tr("Could not end the earlier run of %1.").arg(m_script), reason};
}

bool BackendRun::anyProcessLeft() const
{
    return m_native && processesLeft(false);
}

std::optional<Failure> BackendRun::stop()
{
    finish();
    m_stopTimer->stop();
    const std::optional<Failure> result = [this]() -> std::optional<Failure> {
        if (!m_native)
            return std::nullopt;
        for (const bool force : {false, true}) {
            for (int tick = 0; tick < (force ? stopKillTicks : stopAskTicks); ++tick) {
                if (const auto reason = signalProcesses(force))
                    return couldNotEnd(*reason);
                if (!processesLeft(false))
                    return std::nullopt;
                QThread::msleep(stopInterval);
            }
        }
        return couldNotEnd(tr("Some of its processes are still running."));
    }();
    if (m_stopping)
        stopDone(result);
    return result;
}

void BackendRun::stopAsync()
{
    if (m_stopping)
        return;
    finish();
    m_stopping = true;
    m_force = false;
    m_ticks = 0;
    if (m_native)
        signalProcesses(false); // a refusal is told by the next look
    m_stopTimer->start();
}

void BackendRun::stopTick()
{
    if (!m_native || !processesLeft(false)) {
        stopDone(std::nullopt);
        return;
    }
    ++m_ticks;
    if (!m_force && m_ticks >= stopAskTicks) {
        m_force = true;
        m_ticks = 0;
    } else if (m_force && m_ticks >= stopKillTicks) {
        stopDone(couldNotEnd(tr("Some of its processes are still running.")));
        return;
    }
    if (const auto reason = signalProcesses(m_force))
        stopDone(couldNotEnd(*reason));
}

void BackendRun::stopDone(const std::optional<Failure> &failure)
{
    m_stopTimer->stop();
    m_stopping = false;
    finishWith({.kind = RunOutcome::Kind::Stopped, .failure = failure});
}

QStringList removeStaleRunFolders()
{
    QStringList removed;
    const QDir temp(QDir::tempPath());
    const QFileInfoList folders = temp.entryInfoList(
        {runFolderPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
#ifndef Q_OS_WIN
        // Only this user's own: in a shared temporary folder anyone may make such a name.
        if (folder.ownerId() != ::geteuid())
            continue;
#endif
        if (folder.isSymLink())
            continue;
        QFile owner(folder.filePath() + u'/' + ownerFileName);
        if (!owner.open(QIODevice::ReadOnly))
            continue; // not told whose: it may be in the making
        const QList<QByteArray> fields = owner.readAll().trimmed().split(' ');
        owner.close(); // an open file cannot be removed on Windows
        bool ok = false;
        const qint64 pid = fields.value(0).toLongLong(&ok);
        if (!ok || pid <= 0 || fields.size() != 2)
            continue;
        if (processStartMark(pid) == QString::fromUtf8(fields[1]))
            continue; // its front end still runs
        if (QDir(folder.filePath()).removeRecursively())
            removed.append(folder.filePath());
    }
    return removed;
}
