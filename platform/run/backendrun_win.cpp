#include "platform/run/backendrun.h"
#include "platform/run/runfile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>

#include <windows.h>

// A run on Windows: the back end's batch file in a console window of its own, its exit code
// read from cmd.exe (or, where the console is held open after a failure, from the run's
// folder) and its processes held in a job, so that a superseding run can end all.

using namespace Qt::StringLiterals;

struct BackendRun::Native {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    DWORD pid = 0; // of cmd.exe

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
    if (const UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
        length > 0 && length < MAX_PATH)
        process.setProgram(QString::fromWCharArray(systemDir, int(length)) + u"\\"_s +
                           plan.program);
    process.setNativeArguments(plan.nativeArguments);
    // A console window of its own, shown normally, as the back end's messages need.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
        args->flags |= CREATE_NEW_CONSOLE;
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = SW_SHOWNORMAL;
    });
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return couldNotStart(process.errorString());
    // The exit code of cmd.exe is the batch file's; the job holds whatever the batch starts,
    // so that a superseding run can end all of it. Without KILL_ON_JOB_CLOSE the run
    // outlives the front end.
    m_native.reset(new Native);
    m_native->pid = DWORD(pid);
    m_native->process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION |
                                        PROCESS_TERMINATE | PROCESS_SET_QUOTA,
                                    FALSE, DWORD(pid));
    if (!m_native->process)
        return couldNotStart(qt_error_string(int(GetLastError())));
    m_native->job = CreateJobObjectW(nullptr, nullptr);
    if (m_native->job && !AssignProcessToJobObject(m_native->job, m_native->process)) {
        CloseHandle(m_native->job);
        m_native->job = nullptr;
    }
    return std::nullopt;
}

namespace {

// The console host that the system starts for a console window joins the job too; it is the
// window, not a process of the back end's.
bool isConsoleHost(ULONG_PTR pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    const bool named = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    return named && QFileInfo(QString::fromWCharArray(path, int(length)))
                            .fileName()
                            .compare(u"conhost.exe"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

bool BackendRun::processesLeft(bool backendOnly) const
{
    if (!m_native)
        return false;
    const bool shellRuns =
        m_native->process && WaitForSingleObject(m_native->process, 0) != WAIT_OBJECT_0;
    if (!m_native->job)
        return shellRuns && !backendOnly;
    // The processes in the job; cmd.exe, which may hold its console open, counts only for all.
    constexpr DWORD room = 256;
    alignas(JOBOBJECT_BASIC_PROCESS_ID_LIST)
        std::byte buffer[sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + room * sizeof(ULONG_PTR)]{};
    auto *list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST *>(buffer);
    if (!QueryInformationJobObject(m_native->job, JobObjectBasicProcessIdList, list,
                                   DWORD(sizeof buffer), nullptr))
        return GetLastError() == ERROR_MORE_DATA || shellRuns;
    const ULONG_PTR *ids = list->ProcessIdList;
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
        if (!backendOnly || (ids[i] != ULONG_PTR(m_native->pid) && !isConsoleHost(ids[i])))
            return true;
    return list->NumberOfAssignedProcesses > list->NumberOfProcessIdsInList;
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
    if (m_ended) { // the batch file has ended; what it started is followed
        if (!processesLeft(true))
            workersGone();
        return;
    }
    // A console held open after a failure notes the status before it waits for a key.
    std::optional<int> status = readRunNumber(runFile(u"status"_s));
    if (!status) {
        if (WaitForSingleObject(m_native->process, 0) != WAIT_OBJECT_0)
            return;
        DWORD code = 0;
        GetExitCodeProcess(m_native->process, &code);
        status = int(code);
    }
    const bool consoleHeld = !m_terminalName.isEmpty() && *status != 0;
    const RunEnd end{status,
                     consoleHeld ? tr("The console window of %1 shows what it printed. It stays "
                                      "open until a key is pressed.")
                                       .arg(m_script)
                                 : QString(),
                     std::nullopt};
    backendEnded(end, processesLeft(true));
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
