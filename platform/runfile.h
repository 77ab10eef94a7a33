#pragma once

#include <QString>

#include <optional>

// What the shared half of a back-end run and each system's half both read from the run's
// folder. Not for use outside the platform layer's run files.

// The number a run wrote into a file of its folder (an exit status, a process id); none while
// the file is missing or holds no whole number yet.
std::optional<int> readRunNumber(const QString &path);
