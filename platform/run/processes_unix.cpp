#include "platform/run/processes_unix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool haveProc()
{
    return QFileInfo(u"/proc/self/stat"_s).exists();
}

} // namespace

namespace Processes {

std::optional<Stat> stat(const QString &pid)
{
    QFile file(u"/proc/"_s + pid + u"/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state ppid pgrp ...": the name may hold anything, so read after its end.
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    return Stat{fields[0].at(0), fields[2].toLongLong(), fields[19].toLongLong()};
}

bool isRunning(qint64 pid)
{
    if (haveProc()) {
        const auto s = stat(QString::number(pid));
        return s && s->state != 'Z';
    }
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool groupIsRunning(qint64 group)
{
    if (!haveProc())
        return ::kill(-pid_t(group), 0) == 0 || errno == EPERM;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!entry.front().isDigit())
            continue;
        if (const auto s = stat(entry); s && s->group == group && s->state != 'Z')
            return true;
    }
    return false;
}

QList<qint64> matching(const QList<QByteArray> &environmentEntries, const QList<qint64> &groups)
{
    QList<qint64> found;
    if (!haveProc())
        return found;
    const QString self = QString::number(::getpid());
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!entry.front().isDigit() || entry == self)
            continue;
        const auto s = stat(entry);
        if (!s || s->state == 'Z')
            continue;
        bool matches = groups.contains(s->group);
        if (!matches && !environmentEntries.isEmpty()) {
            // Readable only for this user's own processes; the others are no run's.
            QFile file(u"/proc/"_s + entry + u"/environ"_s);
            if (file.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> variables = file.readAll().split('\0');
                matches =
                    std::any_of(variables.cbegin(), variables.cend(), [&](const QByteArray &v) {
                        return environmentEntries.contains(v);
                    });
            }
        }
        if (matches)
            found.append(entry.toLongLong());
    }
    return found;
}

qint64 groupOf(qint64 pid)
{
    const pid_t group = ::getpgid(pid_t(pid));
    return group > 0 ? group : 0;
}

} // namespace Processes
