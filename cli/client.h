#pragma once

#include <QObject>

#include <optional>

#include "cli/commandlinerun.h"
#include "session/report.h"

class FolderClaim;
class InterruptWatch;
class Session;

// The command line's client of the session: the steps of one run in order, each step's texts
// on standard error as the window would show them, and an end with the program's exit status.
class CommandLineClient : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandLineClient)

public:
    explicit CommandLineClient(CommandLineRun run, QObject *parent = nullptr);

    // Begins the run: the program folder claimed, the edits file read and the output path
    // checked (either refused ends the run before anything runs), and the analyzer started.
    void start();

signals:
    // The run is over: 0 once the patched firmware is written or the table listed, 1 on a
    // failure, 130 or 143 when it was interrupted.
    void finished(int exitCode);

private:
    void readTable();
    void tableFinal();
    void reported(const Report &report);
    void patchFinished(bool written);
    void interrupted(int exitCode);
    // Prints the report's texts, in the order the window shows them; false when it tells of a
    // failure, which ends the run.
    bool show(const Report &report);
    void end(int exitCode);

    CommandLineRun m_run;
    Session *session = nullptr;
    FolderClaim *claim = nullptr;
    InterruptWatch *watch = nullptr;
    std::optional<Report> m_table; // the report of the table read last, shown once it is final
    bool m_patching = false;
    bool m_ended = false;
};

// Runs the command line's request in the QCoreApplication that exists, translated as the
// window is, and gives the exit status.
int runCommandLine(const CommandLineRun &run);
