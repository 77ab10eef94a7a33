#include "platform/instance.h"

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
