#include "platform/instance.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

QString currentUserKey()
{
    return QString::number(::getuid());
}

QString instanceServerAddress(const QString &name)
{
    // Qt makes sure that the folder is the user's own, with no access for others. Without
    // one, the temporary folder, where earlier versions of the program listened then too.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name);
}
