#include "platform/files/changeevents.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <string>
#include <vector>

bool changeEventsTrusted(const QString &folder)
{
    // The volume's name is found from the path's text alone, so a folder that is not there is
    // told apart first.
    if (!QFileInfo(folder).isDir())
        return false;
    // The volume the folder lies on, also where a drive letter or a UNC path leads to a share.
    const std::wstring path = QDir::toNativeSeparators(QDir(folder).absolutePath()).toStdWString();
    std::vector<wchar_t> volume(path.size() + 2);
    if (!GetVolumePathNameW(path.c_str(), volume.data(), DWORD(volume.size())))
        return false;
    const UINT type = GetDriveTypeW(volume.data());
    return type != DRIVE_REMOTE && type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

FileLook::FileLook(const QString &path)
    : m_path(path)
{
}

std::optional<FileLook::State> FileLook::look() const
{
    // The hidden attribute may change, so it is asked at each look.
    const QFileInfo file(m_path);
    if (m_path.isEmpty() || !file.isFile() || file.isHidden())
        return std::nullopt;
    return State{file.size(), file.lastModified().toMSecsSinceEpoch()};
}
