#include "platform/files/changeevents.h"

#include <algorithm>
#include <array>

bool changeEventsTrustedOnLinux(quint32 fileSystemType)
{
    // The kernel's magic numbers of the file systems whose content can change without this
    // kernel seeing it: network and cluster file systems, user space, virtual machine shares.
    static constexpr std::array<quint32, 16> unheard = {
        0x65735546, // FUSE (sshfs, bindfs, rclone, virtiofs...)
        0x00006969, // NFS
        0x0000517B, // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x01021997, // 9p
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x00C36400, // Ceph
        0x73757245, // Coda
        0x0000564C, // NCP
        0x01161970, // GFS2
        0x7461636F, // OCFS2
        0x0BD00BD0, // Lustre
        0x20030528, // OrangeFS
        0x786F4256, // VirtualBox shared folders
    };
    return std::find(unheard.begin(), unheard.end(), fileSystemType) == unheard.end();
}
