#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// Whether a watch of a folder (QFileSystemWatcher) hears of every file that appears in it.
// Local file systems report every change. Network file systems (NFS, SMB/CIFS, 9p, AFS...)
// report only what this machine itself does there, and user-space ones (FUSE) nothing that is
// done beneath them, so a file that another machine or the file system's own server puts
// there goes unheard, and the program has to look for it by itself.

// For the file system the folder lies on; false where that cannot be told.
bool changeEventsTrusted(const QString &folder);

// For a Linux file system by its type number (statfs's f_type).
bool changeEventsTrustedOnLinux(quint32 fileSystemType);

// One file of such a folder, looked at over and over while it is awaited: on Linux each look
// costs one system call and allocates nothing, as most looks find nothing there.
class FileLook {
public:
    explicit FileLook(const QString &path = QString());

    struct State {
        qint64 size = 0;
        qint64 modified = 0; // milliseconds since the epoch
    };
    // The file's state when it is a regular file, or a link to one, and not hidden; none
    // otherwise, also where it cannot be looked at.
    std::optional<State> look() const;

private:
    QString m_path;
    // The path as the system takes it, where that is bytes; and whether its name hides it,
    // where only the name can.
    QByteArray m_encoded;
    bool m_hiddenByName = false;
};
