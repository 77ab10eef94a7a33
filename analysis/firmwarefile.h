#pragma once

#include <QString>

#include <optional>

#include "platform/failure.h"

// Why a firmware named outside the Open dialog (on the command line, by a drop) cannot be
// loaded, or nothing when it can be read. The dialog itself only returns existing files.
std::optional<Failure> firmwareFileFailure(const QString &path);
