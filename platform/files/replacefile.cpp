#include "platform/files/replacefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#endif

namespace {

QString systemReason()
{
    return qt_error_string(errno);
}

bool syncToDisk(QFile &file)
{
#if defined(Q_OS_WIN)
    return _commit(file.handle()) == 0;
#elif defined(Q_OS_LINUX)
    // The data and what reading it back needs (its size); the times can wait, as for QSaveFile.
    return ::fdatasync(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Renames from over to; to is replaced as a name, whatever it is or points to.
std::optional<QString> renameOver(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return qt_error_string(int(GetLastError()));
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return systemReason();
#endif
}

// A new file beside path that no other file had; created with the permissions a new file gets.
bool openFresh(QFile &file, const QString &path)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        file.setFileName(path + u'.' + QString::number(QRandomGenerator::global()->generate(), 36) +
                         QStringLiteral(".new"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (file.error() != QFileDevice::OpenError || !file.exists())
            return false; // anything but a name already taken
    }
    return false;
}

// What the current user may do, as QFileInfo tells it besides the file's own mode; setting
// them would add to the mode (for root, who may write anything, the owner's write bit).
constexpr QFileDevice::Permissions currentUserPermissions =
    QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

} // namespace

std::optional<QString> replaceFile(const QString &path, QByteArrayView data)
{
    const QFileInfo existing(path);
    const bool regularFile = existing.exists() && !existing.isSymLink() && existing.isFile();
    if (regularFile && !existing.isWritable())
        return QCoreApplication::translate("ReplaceFile", "The existing file is not writable.");

    QFile file;
    if (!openFresh(file, path))
        return file.errorString();
    QString reason;
    if (file.write(data.data(), data.size()) != data.size() || !file.flush())
        reason = file.errorString();
    else if (!syncToDisk(file))
        reason = systemReason();
    else if (regularFile && !file.setPermissions(existing.permissions() & ~currentUserPermissions))
        reason = file.errorString();
    file.close();
    if (reason.isEmpty()) {
        const auto failed = renameOver(file.fileName(), path);
        if (!failed)
            return std::nullopt;
        reason = *failed;
    }
    file.remove();
    return reason;
}
