#include "platform/files/samefile.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

bool isSameFile(const QString &a, const QString &b)
{
    // The file system ignores case, and so does this comparison.
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() &&
           first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

QString writeTarget(const QString &path)
{
    QString target = QDir::fromNativeSeparators(path);
    for (int depth = 0; depth < 40 && QFileInfo(target).isSymLink(); ++depth)
        target = QDir::fromNativeSeparators(QFileInfo(target).symLinkTarget());
    const qsizetype slash = target.lastIndexOf(u'/');
    // The folder keeps its slash: "C:/" stays a root.
    const QString folderPart = slash < 0 ? QStringLiteral(".") : target.left(slash + 1);
    const QString folder = QFileInfo(folderPart).canonicalFilePath();
    return QDir(folder.isEmpty() ? QFileInfo(folderPart).absoluteFilePath() : folder)
        .filePath(target.mid(slash + 1));
}

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    // Opened for no access at all, which no other program's sharing refuses.
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    const auto wide = [](DWORD high, DWORD low) {
        return (quint64(high) << 32) | low;
    };
    return FileIdentity{
        info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
        qint64(wide(info.nFileSizeHigh, info.nFileSizeLow)),
        qint64(wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
}
