#pragma once

#include <QString>

#include <optional>

#include "platform/failure.h"

// Why a firmware named outside the Open dialog (on the command line, by a drop) cannot be
// loaded, or nothing when it can be read. The dialog itself only returns existing files.
std::optional<Failure> firmwareFileFailure(const QString &path);
// Why a firmware's path cannot be used at all, wherever it was chosen: a named pipe, a folder
// or a device is no firmware, and a name whose bytes are not valid text reaches the program
// with replacement characters, and names no file.
std::optional<Failure> firmwareNameFailure(const QString &path);
