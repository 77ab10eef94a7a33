#pragma once

#include <QString>

// The patch configuration that the patcher reads from the program directory.
inline const QString patchConfigFileName = QStringLiteral("config.pl");
