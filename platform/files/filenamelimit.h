#pragma once

#include <QString>

#include <optional>

// Why a file of that name cannot be made in the folder because the name is longer than the
// folder's file system takes, in the units it counts; nothing when it is short enough or the
// limit is not known.
std::optional<QString> fileNameTooLong(const QString &folder, const QString &name);
