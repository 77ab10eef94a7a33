#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The two back-end commands in the program directory.
enum class Backend { Analyzer, Patcher };
enum class OsFamily { Windows, Unix };

constexpr OsFamily hostOs()
{
#ifdef Q_OS_WIN
    return OsFamily::Windows;
#else
    return OsFamily::Unix;
#endif
}

// "analyze.bat" and "quarnel.bat" on Windows, "analyze.sh" and "quarnel.sh" elsewhere.
QString backendScriptName(Backend backend, OsFamily os = hostOs());

// The two files that the front end and the back ends exchange in the program directory: the
// media code table that the analyzer writes, and the patch configuration that the patcher reads.
inline const QString codeTableFileName = QStringLiteral("fe_input.dat");
inline const QString patchConfigFileName = QStringLiteral("config.pl");
// The program beside the front end that runs a back end in its console window on Windows,
// copying its output into the run's record and holding the window after a failure.
inline const QString consoleHostName = QStringLiteral("quarnel-backend-console.exe");

// How a back end is started: a program with its arguments, or on Windows a cmd.exe command line.
struct LaunchPlan {
    QString program;
    QStringList arguments;   // each one whole, never parsed by a shell
    QString nativeArguments; // Windows only: appended to the command line as it stands
};

// A terminal to show a back end's messages in, as a console window does on Windows.
struct Terminal {
    QString program;     // empty: none, the front end keeps the back end's output
    bool needsE = false; // x-terminal-emulator takes the command after -e
};

// The terminal's part of the command line, before the command it runs: the program and the
// window's title, which x-terminal-emulator takes as "-T TITLE" (followed by -e) and
// xdg-terminal-exec as "--title=TITLE".
QStringList terminalCommand(const Terminal &terminal, const QString &title);

// The batch command line "script "path1" "path2"". cmd.exe expands %NAME% even inside
// quotes, so every % is followed by an empty expansion that keeps it literal; a path that
// holds a line break or a double quote cannot be passed and gives nullopt.
std::optional<QString> batchCommandLine(const QString &script, const QStringList &paths);

// The back end's own command; nullopt when its arguments cannot be passed safely.
std::optional<LaunchPlan> launchPlan(Backend backend, const QStringList &paths, OsFamily os,
                                     const QString &programDir);

// The plan's command line as the user reads it: on Unix every argument that the shell would
// not read as one word in single quotes, on Windows the program and cmd.exe's line.
QString commandLineText(const LaunchPlan &plan);

// The terminal to use on this desktop, if any; on Windows "cmd.exe", whose console window is
// then held open after a failure.
Terminal findTerminal();
// Makes findTerminal give the terminal, whatever the desktop; nullopt: the desktop's again.
void setTerminalForTesting(const std::optional<Terminal> &terminal);
