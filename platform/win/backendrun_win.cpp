#include "platform/backendrun.h"

#include <QProcess>
#include <QThread>
#include <QTimer>

#include <windows.h>

// A run on Windows: the back end's batch file in a console window of its own, its exit code
// read from cmd.exe and its processes held in a job, so that a superseding run can end all.

using namespace Qt::StringLiterals;

struct BackendRun::Native {
    HANDLE process = nullptr;
    HANDLE job = nullptr;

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

void BackendRun::check()
{
    if (WaitForSingleObject(m_native->process, 0) != WAIT_OBJECT_0)
        return;
    DWORD code = 0;
    GetExitCodeProcess(m_native->process, &code);
    finish();
    emit ended(RunEnd{int(code), QString()});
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
    if (m_native->job) {
        if (!TerminateJobObject(m_native->job, 1))
            return couldNotEnd(qt_error_string(int(GetLastError())));
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        for (int i = 0; i < 250; ++i) {
            if (!QueryInformationJobObject(m_native->job, JobObjectBasicAccountingInformation,
                                           &info, DWORD(sizeof info), nullptr) ||
                info.TotalProcesses == 0 || info.ActiveProcesses == 0) {
                finish();
                return std::nullopt;
            }
            QThread::msleep(20);
        }
        return couldNotEnd(tr("Some of its processes are still running."));
    }
    if (m_native->process && WaitForSingleObject(m_native->process, 0) != WAIT_OBJECT_0) {
        if (!TerminateProcess(m_native->process, 1) ||
            WaitForSingleObject(m_native->process, 5000) != WAIT_OBJECT_0)
            return couldNotEnd(qt_error_string(int(GetLastError())));
    }
    finish();
    return std::nullopt;
}
