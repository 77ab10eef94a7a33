#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Whether processes still run, as the system shows them in /proc. An ended process that no
// one has collected yet (the tests' container may not collect them) counts as gone.
namespace Processes {

struct Stat {
    char state = 0;
    qint64 group = 0;
};

inline Stat stat(const QString &pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() < 3 ? Stat{} : Stat{fields[0].at(0), fields[2].toLongLong()};
}

inline bool running(qint64 pid)
{
    const char state = stat(QString::number(pid)).state;
    return state != 0 && state != 'Z';
}

inline qint64 groupOf(qint64 pid)
{
    return stat(QString::number(pid)).group;
}

inline bool groupRunning(qint64 group)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        const Stat s = stat(entry);
        if (s.group == group && s.state != 0 && s.state != 'Z')
            return true;
    }
    return false;
}

} // namespace Processes
