#include "platform/instance/instance.h"

#include <QtGlobal>

QString instanceServerAddress(const QString &name)
{
    // A pipe's name is the user's session's own.
    return name;
}

QString currentUserKey()
{
    return qEnvironmentVariable("USERDOMAIN") + QLatin1Char('\\') +
           qEnvironmentVariable("USERNAME");
}

std::optional<QString> instanceFolderFailure()
{
    return std::nullopt;
}

std::optional<QString> privateFolderFailure(const QString &)
{
    // A pipe has no folder; who may open it is the pipe's own.
    return std::nullopt;
}
