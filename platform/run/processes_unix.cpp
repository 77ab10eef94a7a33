#include "platform/run/processes_unix.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A small file of /proc, whole; empty when it cannot be read (its process is gone).
QByteArray readProcFile(const QByteArray &path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        content.append(chunk, n);
    }
    ::close(fd);
    return content;
}

std::optional<Processes::Stat> statOf(qint64 pid)
{
    // "pid (name) state ppid pgrp session ...": the name may hold anything, so read after it.
    const QByteArray line = readProcFile("/proc/" + QByteArray::number(pid) + "/stat");
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    return Processes::Stat{fields[0].at(0), fields[1].toLongLong(), fields[2].toLongLong(),
                           fields[3].toLongLong(), fields[19].toLongLong()};
}

// The children of a process, which each of its threads keeps apart.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QByteArray tasks = "/proc/" + QByteArray::number(pid) + "/task/";
    DIR *dir = ::opendir(tasks.constData());
    if (!dir)
        return children;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const QByteArray list = readProcFile(tasks + entry->d_name + "/children");
        for (const QByteArray &child : list.split(' '))
            if (const qint64 id = child.trimmed().toLongLong(); id > 0)
                children.append(id);
    }
    ::closedir(dir);
    return children;
}

bool carriesEntry(qint64 pid, const QList<QByteArray> &entries)
{
    // Readable only for this user's own processes; the others are no run's.
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/environ";
    if (::access(path.constData(), R_OK) != 0)
        return false;
    // A process shows no environment for a moment while it starts another program, and one
    // may be started with none: either may be a run's, and is taken as one while it lives.
    const QByteArray environment = readProcFile(path);
    if (environment.isEmpty())
        return true;
    const QList<QByteArray> variables = environment.split('\0');
    return std::any_of(variables.cbegin(), variables.cend(),
                       [&](const QByteArray &v) { return entries.contains(v); });
}

// The children that this program spawned and collects itself, each by its spawner.
QMutex claimsMutex;
QSet<qint64> claims;

// Collects a child that ended and that no one else collects: one the program adopted, or one
// whose spawner gave up its claim. Every back end starts in a session of its own, as do Qt's
// detached starts; a child in the program's own session is QProcess's, which collects its own.
void collectIfAdopted(qint64 pid, const Processes::Stat &s)
{
    if (s.state != 'Z' || s.parent != ::getpid() || s.session == ::getsid(0))
        return;
    const QMutexLocker lock(&claimsMutex);
    if (claims.contains(pid))
        return;
    siginfo_t info{};
    ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG);
}

void collectAdopted()
{
    for (const qint64 child : childrenOf(::getpid()))
        if (const auto s = statOf(child))
            collectIfAdopted(child, *s);
}

// A child's end wakes the collection through a pipe, the one thing a signal handler may do.
int wakePipe[2] = {-1, -1};
struct sigaction previousChildAction {};

void childChanged(int signal, siginfo_t *info, void *context)
{
    const int saved = errno;
    const char wake = 0;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &wake, 1);
    errno = saved;
    // Whoever watched children before keeps hearing of them.
    if (previousChildAction.sa_flags & SA_SIGINFO) {
        if (previousChildAction.sa_sigaction)
            previousChildAction.sa_sigaction(signal, info, context);
    } else if (previousChildAction.sa_handler != SIG_DFL &&
               previousChildAction.sa_handler != SIG_IGN) {
        previousChildAction.sa_handler(signal);
    }
}

QPointer<QSocketNotifier> wakeNotifier;

void listenForChildren()
{
    auto *notifier =
        new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char drained[64];
        while (::read(wakePipe[0], drained, sizeof drained) > 0) {
        }
        collectAdopted();
    });
    wakeNotifier = notifier;
}

} // namespace

namespace Processes {

std::optional<Stat> stat(const QString &pid)
{
    bool ok = false;
    const qint64 id = pid.toLongLong(&ok);
    return ok ? statOf(id) : std::nullopt;
}

bool isRunning(qint64 pid)
{
    const auto s = statOf(pid);
    return s && s->state != 'Z';
}

qint64 groupOf(qint64 pid)
{
    const pid_t group = ::getpgid(pid_t(pid));
    return group > 0 ? group : 0;
}

QList<Process> matching(const QList<QByteArray> &environmentEntries, const QList<qint64> &groups,
                        const QList<qint64> &roots)
{
    // A process that ends while the walk is under way hands its children to this program
    // before it shows as ended, maybe after this program's own children were read: the walk is
    // taken again while it meets ends it has not met before.
    QSet<qint64> ended;
    QList<Process> found;
    for (int round = 0; round < 4; ++round) {
        found.clear();
        bool newEnd = false;
        QSet<qint64> seen;
        QList<qint64> next = childrenOf(::getpid()) + roots;
        while (!next.isEmpty()) {
            const qint64 pid = next.takeLast();
            if (seen.contains(pid))
                continue;
            seen.insert(pid);
            const std::optional<Stat> s = statOf(pid);
            if (!s || s->state == 'Z') {
                if (s)
                    collectIfAdopted(pid, *s);
                if (!ended.contains(pid)) {
                    ended.insert(pid);
                    newEnd = true;
                }
                continue;
            }
            if (groups.contains(s->group) ||
                (!environmentEntries.isEmpty() && carriesEntry(pid, environmentEntries)))
                found.append(Process{pid, *s});
            next += childrenOf(pid);
        }
        if (!newEnd)
            break;
    }
    return found;
}

bool groupIsRunning(qint64 group, const QList<qint64> &roots)
{
    return !matching({}, {group}, roots).isEmpty();
}

void adoptOrphans()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // Where children are not waited for at all, the system collects them itself.
        struct sigaction current {};
        if (::sigaction(SIGCHLD, nullptr, &current) != 0 ||
            (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) ||
            ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        struct sigaction action {};
        action.sa_sigaction = childChanged;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGCHLD, &action, &previousChildAction);
    });
    QCoreApplication *app = QCoreApplication::instance();
    if (wakeNotifier || wakePipe[0] < 0 || !app)
        return;
    if (app->thread() == QThread::currentThread())
        listenForChildren();
    else
        QMetaObject::invokeMethod(
            app,
            [] {
                if (!wakeNotifier)
                    listenForChildren();
            },
            Qt::QueuedConnection);
}

qint64 spawnClaimed(const std::function<qint64()> &spawn)
{
    const QMutexLocker lock(&claimsMutex);
    const qint64 pid = spawn();
    if (pid > 0)
        claims.insert(pid);
    return pid;
}

void releaseClaim(qint64 pid)
{
    {
        const QMutexLocker lock(&claimsMutex);
        claims.remove(pid);
    }
    if (const auto s = statOf(pid))
        collectIfAdopted(pid, *s);
}

} // namespace Processes
