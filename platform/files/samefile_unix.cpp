#include "platform/files/samefile.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path, its slash kept so that "/" stays the root; "." for a bare name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : path.left(slash + 1);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The folder as the kernel resolves it, every link and ".." in its order; empty when it
// does not exist.
QByteArray realFolder(const QByteArray &folder)
{
    char *resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved)
        return {};
    QByteArray result(resolved);
    std::free(resolved);
    if (!result.endsWith('/'))
        result.append('/');
    return result;
}

} // namespace

bool isSameFile(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString writeTarget(const QString &path)
{
    // The path stays as the system's bytes and is never cleaned as text: "a/link/../b" is
    // left for the kernel to walk.
    QByteArray target = QFile::encodeName(path);
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(target.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(target.constData(), link.data(), size_t(link.size()));
        if (length <= 0 || length >= link.size())
            break;
        link.truncate(length);
        if (link.startsWith('/')) {
            target = link;
        } else {
            const QByteArray folder = realFolder(folderOf(target));
            target = (folder.isEmpty() ? folderOf(target) : folder) + link;
        }
    }
    const QByteArray folder = realFolder(folderOf(target));
    if (!folder.isEmpty())
        return QFile::decodeName(folder + nameOf(target));
    // A folder that does not exist takes no write; its path is only cleaned for comparing.
    return QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(target)));
}

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
#ifdef Q_OS_DARWIN
    const timespec modified = info.st_mtimespec;
#else
    const timespec modified = info.st_mtim;
#endif
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                        qint64(modified.tv_sec) * 1000000000 + modified.tv_nsec};
}
