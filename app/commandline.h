#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "cli/commandlinerun.h"

// What the command line asks for: a window, perhaps with a firmware to load at once, a text
// to print without a window (--help, --version, a mistake), or a run without a window
// (--apply, --list).
struct CommandLine {
    // Set when the program prints output and ends with this code instead of opening a window.
    std::optional<int> exitCode;
    QString output;   // for standard output when exitCode is 0, for standard error otherwise
    QString firmware; // absolute, in native form; empty when none was given
    std::optional<CommandLineRun> run = {}; // set: no window, the run instead
};

// Reads the program's arguments (the first is the program itself). A relative firmware path
// is taken against currentDir, the folder the program was started in.
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentDir);

// The answer to a start where no display can be opened: "cannot open display" with the
// display's name if it has one, after the program's file name, and status 1.
CommandLine noDisplayAnswer(const QString &program, const QString &display);

// Prints what a command line with an exit code answers, on the console it was given from, and
// gives that code.
int printAnswer(const CommandLine &command);

// Answers --help, --version and a mistake on the console in the system's language, before
// anything needs a display, and a start that asks for the window where no display can be
// opened: the code to end the program with, or none when the window is to open.
std::optional<int> answerWithoutWindow(const QStringList &arguments);
