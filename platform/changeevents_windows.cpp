#include "platform/changeevents.h"

#include <QDir>

#include <windows.h>

#include <vector>

bool changeEventsTrusted(const QString &folder)
{
    // The volume the folder lies on, also where a drive letter or a UNC path leads to a share.
    const std::wstring path = QDir::toNativeSeparators(QDir(folder).absolutePath()).toStdWString();
    std::vector<wchar_t> volume(path.size() + 2);
    if (!GetVolumePathNameW(path.c_str(), volume.data(), DWORD(volume.size())))
        return false;
    const UINT type = GetDriveTypeW(volume.data());
    return type != DRIVE_REMOTE && type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}
