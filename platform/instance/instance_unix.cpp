#include "platform/instance/instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class InstanceFolder {
    Q_DECLARE_TR_FUNCTIONS(InstanceFolder)
};

// Qt's runtime folder: XDG_RUNTIME_DIR, or a folder of the user's own that Qt makes in the
// temporary folder, never the temporary folder itself.
QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace

QString currentUserKey()
{
    return QString::number(::getuid());
}

std::optional<QString> privateFolderFailure(const QString &folder)
{
    const QString name = QDir::toNativeSeparators(folder);
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return InstanceFolder::tr("%1 does not exist.").arg(name);
    if (S_ISLNK(info.st_mode))
        return InstanceFolder::tr("%1 is a link, not a folder.").arg(name);
    if (!S_ISDIR(info.st_mode))
        return InstanceFolder::tr("%1 is not a folder.").arg(name);
    if (info.st_uid != ::geteuid())
        return InstanceFolder::tr("%1 belongs to another user.").arg(name);
    if ((info.st_mode & 07777) != S_IRWXU)
        return InstanceFolder::tr("Other users can open %1.").arg(name);
    return std::nullopt;
}

QString instanceServerAddress(const QString &name)
{
    const QString runtime = runtimeFolder();
    if (runtime.isEmpty() || privateFolderFailure(runtime))
        return {};
    return QDir(runtime).filePath(name);
}

std::optional<QString> instanceFolderFailure()
{
    const QString runtime = runtimeFolder();
    const std::optional<QString> reason =
        runtime.isEmpty() ? InstanceFolder::tr("There is no runtime folder of this user's own.")
                          : privateFolderFailure(runtime);
    if (!reason)
        return std::nullopt;
    return *reason + u' ' +
           InstanceFolder::tr("It needs a folder that only you can open (mode 0700), named by "
                              "XDG_RUNTIME_DIR. Start it again once there is one.");
}
