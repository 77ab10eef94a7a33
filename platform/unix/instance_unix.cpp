#include "platform/instance.h"

#include <unistd.h>

QString currentUserKey()
{
    return QString::number(::getuid());
}
