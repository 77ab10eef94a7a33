#include "platform/files/programdir.h"

#include <QCoreApplication>
#include <QFileInfo>

ProgramDirLookup lookUpExecutableDir()
{
    // Windows gives the path in UTF-16, whole.
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        return programDirOfExecutable({});
    return {QFileInfo(path).absolutePath(), {}};
}
