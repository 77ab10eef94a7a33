#include "platform/files/userfile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UserFile {
    Q_DECLARE_TR_FUNCTIONS(UserFile)
};

// What the file of that mode is, when it is not a regular file.
std::optional<QString> kindReason(const QString &path, mode_t mode)
{
    const QString name = QFileInfo(path).fileName();
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISFIFO(mode))
        return UserFile::tr("%1 is a named pipe, not a file.").arg(name);
    if (S_ISDIR(mode))
        return UserFile::tr("%1 is a folder, not a file.").arg(name);
    if (S_ISSOCK(mode))
        return UserFile::tr("%1 is a socket, not a file.").arg(name);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return UserFile::tr("%1 is a device, not a file.").arg(name);
    return UserFile::tr("%1 is not a file.").arg(name);
}

} // namespace

std::optional<QString> openUserFile(QFile &file, QIODevice::OpenMode extraMode)
{
    const QByteArray path = QFile::encodeName(file.fileName());
    int fd = -1;
    do {
        // Without O_NONBLOCK a named pipe holds the opening until a writer comes.
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; its kind says more than the system's reason.
        if (const auto kind = notARegularFile(file.fileName()))
            return kind;
        return QString::fromLocal8Bit(std::strerror(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (auto kind = kindReason(file.fileName(), info.st_mode)) {
        ::close(fd);
        return kind;
    }
    // A regular file's reads never wait on a writer; blocking reads are the ordinary ones.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | extraMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return std::nullopt;
}

std::optional<QString> notARegularFile(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return kindReason(path, info.st_mode);
}
