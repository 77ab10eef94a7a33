#pragma once

#include <QString>

#include <optional>

#include "platform/run/backendrun.h"

// The last run of one back end: which script, its command line as the system runs it, and how
// it ended, once it has.
struct LastRun {
    QString script;
    QString commandLine;
    std::optional<RunEnd> end;
};
