#include "platform/files/changeevents.h"

#include <QFile>

#include <sys/vfs.h>

bool changeEventsTrusted(const QString &folder)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // f_type is a signed word; the magic numbers are its low 32 bits.
    return changeEventsTrustedOnLinux(quint32(info.f_type));
}
