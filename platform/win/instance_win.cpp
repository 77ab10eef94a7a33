#include "platform/instance.h"

#include <QtGlobal>

QString currentUserKey()
{
    return qEnvironmentVariable("USERDOMAIN") + QLatin1Char('\\') +
           qEnvironmentVariable("USERNAME");
}
