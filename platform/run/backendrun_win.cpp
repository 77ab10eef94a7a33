#include "platform/run/backendrun.h"
#include "platform/run/runfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <string>

#include <windows.h>

// A run on Windows: the back end's batch file in a console window of its own, whatever
// handles the front end inherited, run there by the console host beside the program
// (backendconsole_win.cpp), which records its output and exit status in the run's folder as
// the shell around the back end does on Linux; and its processes held in a job from their
// start, so that a superseding run can end all.

using namespace Qt::StringLiterals;

struct BackendRun::Native {
    HANDLE process = nullptr; // the console host
    HANDLE job = nullptr;
    DWORD pid = 0; // of the console host

    Native() = default;
    Q_DISABLE_COPY_MOVE(Native)
    // Closing the handles leaves the processes running: the job does not kill on close.
    ~Native()
    {
        if (job)
            CloseHandle(job);
        if (process)
            CloseHandle(process);
    }
};

void BackendRun::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

std::optional<Failure> BackendRun::launch(QProcess &process, const LaunchPlan &plan)
{
    // The system's own cmd.exe, never one that lies in the program folder.
    wchar_t systemDir[MAX_PATH];
    const UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return couldNotStart(qt_error_string(int(GetLastError())));
    const QString shell = QString::fromWCharArray(systemDir, int(length)) + u'\\' + plan.program;
    const QString host =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u'/' + consoleHostName);
    if (!QFileInfo(host).isFile())
        return couldNotStart(tr("%1 is missing.").arg(host));
    // The console host reads the back end's line and the note from the run's folder, which
    // no quoting can spoil.
    const auto writeRunFile = [this](const QString &name, const QString &text) {
        QSaveFile file(runFile(name));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
    };
    const bool hold = !m_terminalName.isEmpty();
    if (!writeRunFile(u"command"_s, u'"' + shell + u"\" "_s + plan.nativeArguments) ||
        (hold && !writeRunFile(u"note"_s,
                               tr("%1 failed. Press a key to close this window.").arg(m_script))))
        return couldNotStart(tr("The folder for the run cannot be written."));
    std::wstring commandLine = (u'"' + host + u"\" \""_s + QDir::toNativeSeparators(m_dir->path()) +
                                (hold ? u"\" hold"_s : u"\" capture"_s))
                                   .toStdWString();
    std::wstring title = m_script.toStdWString();
    const std::wstring directory =
        QDir::toNativeSeparators(process.workingDirectory()).toStdWString();
    // A console of its own, shown normally and titled with the back end's name, and no handle
    // of the front end's: one started from a shell with its output redirected would otherwise
    // hand that output on, and the back end would run without a console to show or hold.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    startup.lpTitle = title.data();
    PROCESS_INFORMATION started{};
    // Suspended until it is in the job, so that nothing it starts escapes the job.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | CREATE_SUSPENDED, nullptr, directory.c_str(), &startup,
                        &started))
        return couldNotStart(qt_error_string(int(GetLastError())));
    // Without KILL_ON_JOB_CLOSE the run outlives the front end.
    m_native.reset(new Native);
    m_native->pid = started.dwProcessId;
    m_native->process = started.hProcess;
    m_native->job = CreateJobObjectW(nullptr, nullptr);
    if (m_native->job && !AssignProcessToJobObject(m_native->job, m_native->process)) {
        CloseHandle(m_native->job);
        m_native->job = nullptr;
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    return std::nullopt;
}

namespace {

// Whether one of the processes of a job still runs, or, where the job cannot tell them all,
// nullopt. An ended process may still be listed a while, under Wine longer.
std::optional<bool> jobRuns(HANDLE job, DWORD exceptPid)
{
    constexpr DWORD room = 256;
    alignas(JOBOBJECT_BASIC_PROCESS_ID_LIST)
        std::byte buffer[sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + room * sizeof(ULONG_PTR)]{};
    auto *list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST *>(buffer);
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, DWORD(sizeof buffer),
                                   nullptr) ||
        list->NumberOfAssignedProcesses > list->NumberOfProcessIdsInList)
        return std::nullopt;
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
        const DWORD pid = DWORD(list->ProcessIdList[i]);
        if (pid == exceptPid)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (!process)
            return true; // one it may not look at, which counts as running
        wchar_t path[MAX_PATH];
        DWORD length = MAX_PATH;
        const bool host = QueryFullProcessImageNameW(process, 0, path, &length) &&
                          QFileInfo(QString::fromWCharArray(path, int(length)))
                                  .fileName()
                                  .compare(u"conhost.exe"_s, Qt::CaseInsensitive) == 0;
        const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        CloseHandle(process);
        // The system's console host belongs to the window, not to the back end.
        if (running && !host)
            return true;
    }
    return false;
}

} // namespace

bool BackendRun::processesLeft(bool backendOnly) const
{
    if (!m_native)
        return false;
    const bool hostRuns =
        m_native->process && WaitForSingleObject(m_native->process, 0) == WAIT_TIMEOUT;
    if (!m_native->job)
        return hostRuns && !backendOnly;
    // Of the back end: all but the console host of its window, ours and the system's.
    return jobRuns(m_native->job, backendOnly ? m_native->pid : 0).value_or(true) ||
           (!backendOnly && hostRuns);
}
// Windows has no asking a console program to end from outside: both steps end it.
std::optional<QString> BackendRun::signalProcesses(bool)
{
    if (m_native->job) {
        if (!TerminateJobObject(m_native->job, 1))
            return qt_error_string(int(GetLastError()));
        return std::nullopt;
    }
    if (m_native->process && WaitForSingleObject(m_native->process, 0) != WAIT_OBJECT_0 &&
        !TerminateProcess(m_native->process, 1))
        return qt_error_string(int(GetLastError()));
    return std::nullopt;
}

void BackendRun::check()
{
    ++m_ticks;
    if (m_ended) { // the back end's command has ended; what it started is followed
        if (!processesLeft(true))
            workersGone();
        return;
    }
    // The console host records the status once the last of the output is in, and holds a
    // failed console after that. A host that ended without one was ended from outside (its
    // window closed, say): the status may have come just before.
    std::optional<int> status = readRunNumber(runFile(u"status"_s));
    if (!status) {
        if (WaitForSingleObject(m_native->process, 0) != WAIT_OBJECT_0)
            return;
        status = readRunNumber(runFile(u"status"_s));
    }
    const std::optional<QByteArray> output = outputTail(runFile(u"output"_s));
    backendEnded({status, lastLines(output.value_or(QByteArray())), output}, processesLeft(true));
}

std::optional<QString> processStartMark(qint64 pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return std::nullopt;
    DWORD code = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE &&
                         GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    if (!running)
        return std::nullopt;
    return QString::number((quint64(created.dwHighDateTime) << 32) | created.dwLowDateTime);
}
