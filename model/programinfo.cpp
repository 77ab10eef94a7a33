/*
 * Returns fixed texts; QUARNEL_VERSION must expand to a string literal.
 */
#include "model/programinfo.h"

QString programName()
{
    return QStringLiteral("Quarnel Frontend");
}

QString programVersion()
{
    return QStringLiteral(QUARNEL_VERSION);
}
