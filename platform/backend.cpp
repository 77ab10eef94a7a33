#include "platform/backend.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "platform/programdir.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

QString backendScriptName(Backend backend, OsFamily os)
{
    const QString base = backend == Backend::Analyzer ? u"analyze"_s : u"quarnel"_s;
    return base + (os == OsFamily::Windows ? u".bat"_s : u".sh"_s);
}

std::optional<QString> batchCommandLine(const QString &script, const QStringList &paths)
{
    QString line = script;
    for (const QString &path : paths) {
        // Inside the quotes added below, a double quote would end the argument early and a line
        // break would cut the command short.
        if (path.contains(u'\r') || path.contains(u'\n') || path.contains(u'"'))
            return std::nullopt;
        QString escaped = path;
        // The first % stays as it is, and "%cd:~,%" after it expands to nothing: "50%.bin" is
        // passed as "50%%cd:~,%.bin" and read as "50%.bin".
        escaped.replace(u"%"_s, u"%%cd:~,%"_s);
        line += u" \""_s + escaped + u'"';
    }
    return line;
}

std::optional<LaunchPlan> launchPlan(Backend backend, const QStringList &paths, OsFamily os,
                                     const QString &programDir, const Terminal &terminal)
{
    const QString script = backendScriptName(backend, os);
    if (os == OsFamily::Windows) {
        const std::optional<QString> line = batchCommandLine(script, paths);
        if (!line)
            return std::nullopt;
        // /s: cmd.exe strips exactly the outer pair of quotes and runs the rest as it stands.
        return LaunchPlan{u"cmd.exe"_s, {}, u"/d /v:off /s /c \""_s + *line + u'"'};
    }
    QStringList command{u"/bin/sh"_s, programDir + script};
    command += paths;
    if (terminal.program.isEmpty())
        return LaunchPlan{command.takeFirst(), command, QString()};
    if (terminal.needsE)
        command.prepend(u"-e"_s);
    return LaunchPlan{terminal.program, command, QString()};
}

Terminal findTerminal()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != u"xcb"_s && !platform.startsWith(u"wayland"_s))
        return {};
    if (const QString found = QStandardPaths::findExecutable(u"xdg-terminal-exec"_s);
        !found.isEmpty())
        return {found, false};
    if (const QString found = QStandardPaths::findExecutable(u"x-terminal-emulator"_s);
        !found.isEmpty())
        return {found, true};
    return {};
}

std::optional<Failure> startBackend(Backend backend, const QStringList &paths)
{
    const QString directory = ProgramDir();
    const QString script = backendScriptName(backend);
    const auto couldNotStart = [&](const QString &reason) {
        return Failure{QCoreApplication::translate("Backend", "Could not start %1.").arg(script),
                       reason};
    };
    if (!QFileInfo(directory + script).isFile())
        return couldNotStart(
            QCoreApplication::translate("Backend", "There is no %1 in the program directory %2.")
                .arg(script, directory));
    const std::optional<LaunchPlan> plan =
        launchPlan(backend, paths, hostOs(), directory,
                   hostOs() == OsFamily::Windows ? Terminal{} : findTerminal());
    if (!plan)
        return couldNotStart(
            QCoreApplication::translate(
                "Backend", "A path holds a line break or a double quote, which %1 cannot receive.")
                .arg(script));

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
    if (!process.startDetached())
        return couldNotStart(process.errorString());
    return std::nullopt;
}
