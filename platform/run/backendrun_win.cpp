#include "platform/run/backendrun.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <windows.h>

// A run on Windows: the back end's batch file in a console window of its own, whatever
// handles the front end inherited, its exit code read from cmd.exe itself, and its processes
// held in a job from their start, so that a superseding run can end all.

using namespace Qt::StringLiterals;

struct BackendRun::Native {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    DWORD pid = 0;       // of cmd.exe
    int holderLooks = 0; // of the watch, for the cmd.exe that holds a failed console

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
    const QString program = QString::fromWCharArray(systemDir, int(length)) + u'\\' + plan.program;
    std::wstring commandLine = (u'"' + program + u"\" "_s + plan.nativeArguments).toStdWString();
    std::wstring title = m_script.toStdWString();
    const std::wstring directory =
        QDir::toNativeSeparators(process.workingDirectory()).toStdWString();
    // A console of its own, shown normally and titled with the back end's name, and no handle
    // of the front end's: one started from a shell with its output redirected would otherwise
    // hand that output on, and the batch file would run without a console to show or hold.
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

// How many looks of the watch (10 s, longer on a busy machine) the cmd.exe that holds a failed
// console may take to show before the failure is told without it.
constexpr int holderLookLimit = 100;

quint64 fileTime(const FILETIME &time)
{
    return (quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

struct JobMember {
    DWORD pid = 0;
    quint64 created = 0;
    QString image; // the file name of its program, in lower case
};

JobMember describe(ULONG_PTR pid)
{
    JobMember member{DWORD(pid), 0, {}};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return member;
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    if (QueryFullProcessImageNameW(process, 0, path, &length))
        member.image = QFileInfo(QString::fromWCharArray(path, int(length))).fileName().toLower();
    FILETIME created{}, exited{}, kernel{}, user{};
    if (GetProcessTimes(process, &created, &exited, &kernel, &user))
        member.created = fileTime(created);
    CloseHandle(process);
    return member;
}

// The processes in the job; nullopt when the job cannot tell them all.
std::optional<std::vector<JobMember>> jobMembers(HANDLE job)
{
    constexpr DWORD room = 256;
    alignas(JOBOBJECT_BASIC_PROCESS_ID_LIST)
        std::byte buffer[sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + room * sizeof(ULONG_PTR)]{};
    auto *list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST *>(buffer);
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, DWORD(sizeof buffer),
                                   nullptr) ||
        list->NumberOfAssignedProcesses > list->NumberOfProcessIdsInList)
        return std::nullopt;
    std::vector<JobMember> members;
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
        members.push_back(describe(list->ProcessIdList[i]));
    return members;
}

// The cmd.exe that holds the console after a failure: the newest cmd.exe of the run, as the
// run's own cmd.exe starts it last (under Wine through start.exe, so that neither its parent
// nor its start before the first one's end tells it).
const JobMember *consoleHold(const std::vector<JobMember> &members)
{
    const JobMember *hold = nullptr;
    for (const JobMember &member : members)
        if (member.image == u"cmd.exe"_s && (!hold || member.created > hold->created))
            hold = &member;
    return hold;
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
    const std::optional<std::vector<JobMember>> members = jobMembers(m_native->job);
    if (!members)
        return true;
    if (!backendOnly)
        return !members->empty();
    // Of the back end: not cmd.exe, nor the console host that the system starts for its
    // window, nor the cmd.exe that holds the console after a failure.
    const JobMember *hold =
        !shellRuns && !m_terminalName.isEmpty() ? consoleHold(*members) : nullptr;
    for (const JobMember &member : *members)
        if (member.pid != m_native->pid && member.image != u"conhost.exe"_s && &member != hold)
            return true;
    return false;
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
    // cmd.exe ends with the back end's status, also where a console is held after a failure.
    if (WaitForSingleObject(m_native->process, 0) != WAIT_OBJECT_0)
        return;
    DWORD code = 0;
    GetExitCodeProcess(m_native->process, &code);
    const int status = int(code);
    bool held = false;
    // After a failure of 1 to 255 a second cmd.exe comes to hold the console. Under Wine
    // "start" is a program of its own, and the holder may show in the job only a while after
    // the first one's end; a process that is starting or ending may not tell its program yet.
    // The end is told once the holder is there, or without it after holderLookLimit looks.
    if (!m_terminalName.isEmpty() && status >= 1 && status <= 255 && m_native->job) {
        const auto members = jobMembers(m_native->job);
        const JobMember *holder = members ? consoleHold(*members) : nullptr;
        if (holder && holder->pid == m_native->pid)
            holder = nullptr; // the first one, not yet gone from the list
        const bool starting =
            members && std::any_of(members->cbegin(), members->cend(), [](const JobMember &m) {
                return m.image == u"start.exe"_s || m.image.isEmpty();
            });
        if ((!holder || starting) && ++m_native->holderLooks < holderLookLimit)
            return;
        held = holder != nullptr;
    }
    const RunEnd end{status,
                     held ? tr("The console window of %1 shows what it printed. It "
                               "stays open until a key is pressed.")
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
