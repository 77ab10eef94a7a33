#include "platform/backendrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "platform/programdir.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int watchInterval = 100; // milliseconds
// A terminal program may hand the command to a server and return at once; the server gets
// this many ticks to start the back end before the start counts as failed.
constexpr int launcherGraceTicks = 50;

// Runs the back end's command (everything after the first two arguments) and records how it
// ended. "capture" keeps its output in a file, "hold" keeps a terminal open after a failure.
// The pid file tells the front end which shell to watch and which process group to end. When
// the front end has closed and its folder for the run is gone, the back end still runs.
const QString runnerLine = uR"(d=$1 mode=$2
shift 2
{ echo $$ >"$d/pid.part" && mv "$d/pid.part" "$d/pid"; } 2>/dev/null
[ "$mode" = capture ] && [ -d "$d" ] && exec >"$d/output" 2>&1
"$@"
s=$?
{ echo $s >"$d/status.part" && mv "$d/status.part" "$d/status"; } 2>/dev/null
if [ "$mode" = hold ] && [ $s -ne 0 ]; then
    printf '\n%s ended with exit status %s. Press Enter to close this window.\n' "${2##*/}" $s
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

QString tr(const char *text)
{
    return QCoreApplication::translate("BackendRun", text);
}

Failure couldNotStart(const QString &script, const QString &reason, const QString &details = {})
{
    return Failure{tr("Could not start %1.").arg(script), reason, details};
}

#ifndef Q_OS_WIN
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

// The state letter and process group of a process, from /proc where there is one.
struct ProcStat {
    char state = 0;
    qint64 group = 0;
};

std::optional<ProcStat> procStat(const QString &pidText)
{
    QFile file(u"/proc/"_s + pidText + u"/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state ppid pgrp ...": the name may hold anything, so read after its end.
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty())
        return std::nullopt;
    return ProcStat{fields[0].at(0), fields[2].toLongLong()};
}

bool haveProc()
{
    return QFileInfo(u"/proc/self/stat"_s).exists();
}

// A process that has ended but was not collected yet counts as gone.
bool isRunning(qint64 pid)
{
    if (haveProc()) {
        const auto stat = procStat(QString::number(pid));
        return stat && stat->state != 'Z';
    }
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool groupIsRunning(qint64 group)
{
    if (!haveProc())
        return ::kill(-pid_t(group), 0) == 0 || errno == EPERM;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!entry.front().isDigit())
            continue;
        if (const auto stat = procStat(entry); stat && stat->group == group && stat->state != 'Z')
            return true;
    }
    return false;
}

qint64 groupOf(qint64 pid)
{
    const pid_t group = ::getpgid(pid_t(pid));
    return group > 0 ? group : 0;
}
#endif

} // namespace

QString lastLines(const QByteArray &output, int maxLines)
{
    QStringList lines = QString::fromLocal8Bit(output).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() > maxLines)
        lines = lines.mid(lines.size() - maxLines);
    return lines.join(u'\n');
}

std::optional<Failure> checkBackendReady(const QString &directory, const QString &script)
{
    const QFileInfo info(directory + script);
    if (!info.exists()) {
        const QString shown = withoutTrailingSeparator(directory, QDir::separator());
        Failure failure = couldNotStart(
            script, tr("There is no %1 in the program directory %2.").arg(script, shown));
        // A fresh install carries the demonstration back end in demo/ only.
        if (QFileInfo(directory + u"demo/"_s + script).isFile())
            failure.details =
                tr("To try the program with the demonstration back end, which changes no "
                   "firmware, copy %1 and %2 from its folder %3 into %4.")
                    .arg(backendScriptName(Backend::Analyzer), backendScriptName(Backend::Patcher),
                         QDir::toNativeSeparators(directory + u"demo"_s), shown);
        return failure;
    }
    if (!info.isFile())
        return couldNotStart(script, tr("%1 is not a regular file").arg(script));
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return couldNotStart(script, tr("%1 cannot be read: %2").arg(script, file.errorString()));
    return std::nullopt;
}

std::optional<LaunchPlan> trackedLaunchPlan(Backend backend, const QStringList &paths, OsFamily os,
                                            const QString &programDir, const Terminal &terminal,
                                            const QString &runDir)
{
    std::optional<LaunchPlan> plan = launchPlan(backend, paths, os, programDir);
    if (!plan || os == OsFamily::Windows)
        return plan;
    const QStringList command = QStringList{plan->program} + plan->arguments;
    if (terminal.program.isEmpty())
        return LaunchPlan{
            u"/bin/sh"_s,
            QStringList{u"-c"_s, runnerLine, shellName, runDir, u"capture"_s} + command, QString()};
    QStringList inTerminal{terminal.program};
    if (terminal.needsE)
        inTerminal.append(u"-e"_s);
    inTerminal += QStringList{u"/bin/sh"_s, u"-c"_s, runnerLine, shellName, runDir, u"hold"_s};
    inTerminal += command;
    return LaunchPlan{u"/bin/sh"_s,
                      QStringList{u"-c"_s, launcherLine, shellName, runDir} + inTerminal,
                      QString()};
}

BackendRun::BackendRun(QObject *parent)
    : QObject(parent)
    , m_watch(new QTimer(this))
{
    m_watch->setObjectName(u"runWatch"_s);
    m_watch->setInterval(watchInterval);
    connect(m_watch, &QTimer::timeout, this, &BackendRun::check);
}

BackendRun::~BackendRun()
{
#ifdef Q_OS_WIN
    // Closing the handles leaves the processes running: the job does not kill on close.
    if (m_job)
        CloseHandle(m_job);
    if (m_process)
        CloseHandle(m_process);
#endif
}

QString BackendRun::runFile(const QString &name) const
{
    return m_dir->filePath(name);
}

std::optional<Failure> BackendRun::start(Backend backend, const QStringList &paths,
                                         const Terminal &terminal)
{
    const QString directory = ProgramDir();
    m_script = backendScriptName(backend);
    m_terminalName = QFileInfo(terminal.program).fileName();
    if (auto failure = checkBackendReady(directory, m_script))
        return failure;
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return couldNotStart(m_script, m_dir->errorString());
    const std::optional<LaunchPlan> plan =
        trackedLaunchPlan(backend, paths, hostOs(), directory,
                          hostOs() == OsFamily::Windows ? Terminal{} : terminal, m_dir->path());
    if (!plan)
        return couldNotStart(
            m_script, tr("A path holds a line break or a double quote, which %1 cannot receive.")
                          .arg(m_script));

    QProcess process;
    process.setProgram(plan->program);
    process.setArguments(plan->arguments);
    process.setWorkingDirectory(directory);
#ifdef Q_OS_WIN
    // The system's own cmd.exe, never one that lies in the program folder.
    wchar_t systemDir[MAX_PATH];
    if (const UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
        length > 0 && length < MAX_PATH)
        process.setProgram(QString::fromWCharArray(systemDir, int(length)) + u"\\"_s +
                           plan->program);
    process.setNativeArguments(plan->nativeArguments);
    // A console window of its own, shown normally, as the back end's messages need.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
        args->flags |= CREATE_NEW_CONSOLE;
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = SW_SHOWNORMAL;
    });
#endif
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return couldNotStart(m_script, process.errorString());
#ifdef Q_OS_WIN
    // The exit code of cmd.exe is the batch file's; the job holds whatever the batch starts,
    // so that a superseding run can end all of it. Without KILL_ON_JOB_CLOSE the run
    // outlives the front end.
    m_process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE |
                                PROCESS_SET_QUOTA,
                            FALSE, DWORD(pid));
    if (!m_process)
        return couldNotStart(m_script, qt_error_string(int(GetLastError())));
    m_job = CreateJobObjectW(nullptr, nullptr);
    if (m_job && !AssignProcessToJobObject(m_job, m_process)) {
        CloseHandle(m_job);
        m_job = nullptr;
    }
#else
    // The start gives the run a session and process group of its own.
    m_launchGroup = groupOf(pid);
#endif
    m_watch->start();
    return std::nullopt;
}

void BackendRun::finish()
{
    m_ended = true;
    m_watch->stop();
}

#ifndef Q_OS_WIN
void BackendRun::readRunnerPid()
{
    if (m_runnerPid != 0)
        return;
    if (const auto pid = readNumber(runFile(u"pid"_s))) {
        m_runnerPid = *pid;
        m_runnerGroup = groupOf(m_runnerPid);
    }
}
#endif

void BackendRun::check()
{
#ifdef Q_OS_WIN
    if (WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0)
        return;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    finish();
    emit ended(RunEnd{int(code), QString()});
#else
    const auto endWithStatus = [this](std::optional<int> status) {
        finish();
        emit ended(RunEnd{status, lastLines(outputTail(runFile(u"output"_s)))});
    };
    if (const auto status = readNumber(runFile(u"status"_s))) {
        endWithStatus(status);
        return;
    }
    readRunnerPid();
    if (m_runnerPid != 0) {
        // Ended from outside (a closed terminal window, a kill) before it recorded a status.
        if (!isRunning(m_runnerPid))
            endWithStatus(readNumber(runFile(u"status"_s)));
        return;
    }
    const auto launcherStatus = readNumber(runFile(u"launcher"_s));
    if (!launcherStatus)
        return;
    if (*launcherStatus != 0) {
        finish();
        emit failedToStart(couldNotStart(m_script,
                                         tr("%1 ended with exit status %2.")
                                             .arg(m_terminalName, QString::number(*launcherStatus)),
                                         lastLines(outputTail(runFile(u"launcher-output"_s)))));
    } else if (++m_launcherGoneTicks >= launcherGraceTicks) {
        finish();
        emit failedToStart(couldNotStart(
            m_script, tr("%1 ended without running %2.").arg(m_terminalName, m_script)));
    }
#endif
}

std::optional<Failure> BackendRun::stop()
{
    const auto couldNotEnd = [this](const QString &reason) {
        return Failure{tr("Could not end the earlier run of %1.").arg(m_script), reason};
    };
#ifdef Q_OS_WIN
    if (m_job) {
        if (!TerminateJobObject(m_job, 1))
            return couldNotEnd(qt_error_string(int(GetLastError())));
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        for (int i = 0; i < 250; ++i) {
            if (!QueryInformationJobObject(m_job, JobObjectBasicAccountingInformation, &info,
                                           DWORD(sizeof info), nullptr) ||
                info.TotalProcesses == 0 || info.ActiveProcesses == 0) {
                finish();
                return std::nullopt;
            }
            QThread::msleep(20);
        }
        return couldNotEnd(tr("Some of its processes are still running."));
    }
    if (m_process && WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) {
        if (!TerminateProcess(m_process, 1) ||
            WaitForSingleObject(m_process, 5000) != WAIT_OBJECT_0)
            return couldNotEnd(qt_error_string(int(GetLastError())));
    }
    finish();
    return std::nullopt;
#else
    if (m_dir)
        readRunnerPid();
    // The run's own group and, where a terminal server started the back end, the group of the
    // shell around it; never the front end's own group. A group with no process left is not
    // signalled: its number may since have gone to someone else's.
    QList<qint64> groups;
    for (const qint64 group : {m_launchGroup, m_runnerGroup})
        if (group > 1 && group != ::getpgrp() && !groups.contains(group) && groupIsRunning(group))
            groups.append(group);
    const auto anyRunning = [&groups] {
        for (const qint64 group : groups)
            if (groupIsRunning(group))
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
#endif
}
