#pragma once

#include <QString>

#include <optional>

// Whether processes and process groups still run, read from /proc where the system has one
// (else asked of the kernel with signal 0). A process that has ended but was not collected
// yet counts as gone: the program's runs are detached, and no one may ever collect them.
namespace Processes {

// The state letter and process group of a process, from /proc.
struct Stat {
    char state = 0;
    qint64 group = 0;
    qint64 startTime = 0; // in clock ticks since the system's start
};
std::optional<Stat> stat(const QString &pid);

bool isRunning(qint64 pid);
bool groupIsRunning(qint64 group);
// The process group of a running process; 0 when there is none to tell.
qint64 groupOf(qint64 pid);
// The running processes but this one whose environment, as they were started, holds one of
// the entries ("NAME=value") or that are in one of the groups. Where there is no /proc, none.
QList<qint64> matching(const QList<QByteArray> &environmentEntries, const QList<qint64> &groups);

} // namespace Processes
