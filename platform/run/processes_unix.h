#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The program's own processes, read from /proc. The program is the subreaper of everything it
// starts (adoptOrphans), so that a process which a back end starts stays among its descendants
// however it detaches (a session of its own, a double fork), and a run's processes are found
// by walking the program's own children, a handful of small reads, never by listing every
// process of the machine. A process that has ended but was not collected yet counts as gone.
namespace Processes {

// From a process's stat file.
struct Stat {
    char state = 0;
    qint64 parent = 0;
    qint64 group = 0;
    qint64 session = 0;
    qint64 startTime = 0; // in clock ticks since the system's start
};
std::optional<Stat> stat(const QString &pid);

struct Process {
    qint64 pid = 0;
    Stat stat;
};

bool isRunning(qint64 pid);
// The process group of a running process; 0 when there is none to tell.
qint64 groupOf(qint64 pid);

// The running descendants of this program and of the roots (processes that are not its own,
// such as a shell that a terminal server started, followed with their descendants; a root
// itself counts too) that are in one of the groups or whose environment, as they were
// started, holds one of the entries ("NAME=value").
QList<Process> matching(const QList<QByteArray> &environmentEntries, const QList<qint64> &groups,
                        const QList<qint64> &roots = {});
bool groupIsRunning(qint64 group, const QList<qint64> &roots = {});

// Makes this program the subreaper of the processes it starts, once: what they leave behind
// when they detach then becomes the program's child when its parent ends, and is collected
// here once it ends. Call before the first back end starts, on a thread with an event loop.
void adoptOrphans();
// Runs spawn, which starts a child and gives its pid (0 for none), and claims the child for
// the caller, which collects it itself: the collection of adopted processes leaves it alone.
qint64 spawnClaimed(const std::function<qint64()> &spawn);
// The claim's holder no longer collects the child: it is collected with the adopted ones.
void releaseClaim(qint64 pid);

} // namespace Processes
