#include "platform/changeevents.h"

// Elsewhere the folder's file system is not told apart: its events are trusted, and the
// program's slower look stays the safety net.
bool changeEventsTrusted(const QString &)
{
    return true;
}
