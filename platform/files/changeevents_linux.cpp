#include "platform/files/changeevents.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/vfs.h>

bool changeEventsTrusted(const QString &folder)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // f_type is a signed word; the magic numbers are its low 32 bits.
    return changeEventsTrustedOnLinux(quint32(info.f_type));
}

FileLook::FileLook(const QString &path)
    : m_path(path)
    , m_encoded(QFile::encodeName(path))
    , m_hiddenByName(QFileInfo(path).fileName().startsWith(u'.'))
{
}

std::optional<FileLook::State> FileLook::look() const
{
    // As QFileInfo tells it, without its allocations: a link is followed, and the time is
    // taken in whole milliseconds.
    struct stat info {};
    if (m_hiddenByName || m_path.isEmpty() || ::stat(m_encoded.constData(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return std::nullopt;
    return State{qint64(info.st_size),
                 qint64(info.st_mtim.tv_sec) * 1000 + qint64(info.st_mtim.tv_nsec) / 1000000};
}
