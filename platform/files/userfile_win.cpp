#include "platform/files/userfile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <io.h>
#include <windows.h>

namespace {

class UserFile {
    Q_DECLARE_TR_FUNCTIONS(UserFile)
};

} // namespace

std::optional<QString> openUserFile(QFile &file, QIODevice::OpenMode extraMode)
{
    if (const auto kind = notARegularFile(file.fileName()))
        return kind;
    if (!file.open(QIODevice::ReadOnly | extraMode))
        return file.errorString();
    // A pipe's or a device's name opens as well; only a file on a disk is read.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    const DWORD type = handle == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : ::GetFileType(handle);
    if (type == FILE_TYPE_DISK)
        return std::nullopt;
    file.close();
    const QString name = QFileInfo(file.fileName()).fileName();
    if (type == FILE_TYPE_PIPE)
        return UserFile::tr("%1 is a named pipe, not a file.").arg(name);
    if (type == FILE_TYPE_CHAR)
        return UserFile::tr("%1 is a device, not a file.").arg(name);
    return UserFile::tr("%1 is not a file.").arg(name);
}

std::optional<QString> notARegularFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return UserFile::tr("%1 is a folder, not a file.").arg(info.fileName());
    return std::nullopt;
}
