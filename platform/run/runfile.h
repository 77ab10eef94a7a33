#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the shared half of a back-end run and each system's half both use. Not for use
// outside the platform layer's run files.

// How often a run is looked at until it ends, in milliseconds.
inline constexpr int runWatchInterval = 100;

// The number a run wrote into a file of its folder (an exit status, a process id); none while
// the file is missing or holds no whole number yet.
std::optional<int> readRunNumber(const QString &path);

// The kept end (keptOutputBytes) of the output a run recorded in that file; none without it.
std::optional<QByteArray> outputTail(const QString &path);
