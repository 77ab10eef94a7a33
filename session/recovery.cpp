#include "session/recovery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "patch/editsfile.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> &testFolder()
{
    static std::optional<QString> folder;
    return folder;
}

// Far above any firmware image: a larger file is not hashed on the window's thread.
constexpr qint64 largestFirmware = 64 * 1024 * 1024;

} // namespace

QString recoveryFolder()
{
    if (testFolder())
        return *testFolder();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/recovery"_s;
}

void setRecoveryFolderForTesting(const std::optional<QString> &folder)
{
    testFolder() = folder;
}

QString recoveryKey(const QString &firmwarePath)
{
    const QFileInfo info(firmwarePath);
    if (!info.isFile() || info.size() > largestFirmware)
        return {};
    QFile file(firmwarePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QString recoveryPath(const QString &key)
{
    return QDir(recoveryFolder()).filePath(key + u".pl"_s);
}

bool anyRecoveryFile()
{
    return QDirIterator(recoveryFolder(), {u"*.pl"_s}, QDir::Files).hasNext();
}

std::optional<RecoveredEdits> readRecovery(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const QString path = recoveryPath(key);
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    EditsRead read = readEditsFile(path);
    if (read.failure || read.edits.isEmpty())
        return std::nullopt;
    return RecoveredEdits{std::move(read.edits), info.lastModified()};
}
