#pragma once

#include <QString>
#include <QtGlobal>

// Whether a watch of a folder (QFileSystemWatcher) hears of every file that appears in it.
// Local file systems report every change. Network file systems (NFS, SMB/CIFS, 9p, AFS...)
// report only what this machine itself does there, and user-space ones (FUSE) nothing that is
// done beneath them, so a file that another machine or the file system's own server puts
// there goes unheard, and the program has to look for it by itself.

// For the file system the folder lies on; false where that cannot be told.
bool changeEventsTrusted(const QString &folder);

// For a Linux file system by its type number (statfs's f_type).
bool changeEventsTrustedOnLinux(quint32 fileSystemType);
