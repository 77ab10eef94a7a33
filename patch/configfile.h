#pragma once

#include <QString>

#include <optional>

#include "model/appstate.h"
#include "platform/failure.h"
#include "platform/run/backend.h" // patchConfigFileName

// Writes the changed speed masks into the config.pl at filePath, replacing the file whole or
// not at all. A failure names the file as shownName.
std::optional<Failure> savePatchConfig(const AppState &state, const QString &filePath,
                                       const QString &shownName = patchConfigFileName);
