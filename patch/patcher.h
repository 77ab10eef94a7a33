#pragma once

#include <QString>

#include <optional>

#include "platform/failure.h"

// Starts the patcher on the firmware, writing the patched firmware to outputPath. It reads
// config.pl from the program directory.
std::optional<Failure> startPatcher(const QString &firmwarePath, const QString &outputPath);
