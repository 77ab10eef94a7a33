#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/failure.h"

// The patcher writes the patched firmware to the output path that the user chose. It must not
// be one of the program's own files: the next Load or Patch would run or read firmware bytes.

// The names of the program's own files in its folder, besides the executable: both exchange
// files and the back ends of every system, since a program folder may be shared.
QStringList programFileNames();

// True when the output path names one of the program's own files in programDir, or the
// executable itself. The path's folder is resolved as the file system does, so that "./",
// "..", linked folders and a link at the path itself are seen through; names compare without
// case on Windows. An existing output that is the same file as one of them counts too.
bool isProgramsOwnFile(const QString &outputPath, const QString &programDir,
                       const QString &executablePath);

// The failure to report when the output path is one of the running program's own files, the
// program being in programDir.
std::optional<Failure> refusedOutputPath(const QString &outputPath, const QString &programDir);

// The failure to report when a file of saved edits would replace one of the program's own
// files, or the firmware: edits are text, and either would be lost.
std::optional<Failure> refusedEditsPath(const QString &editsPath, const QString &programDir,
                                        const QString &firmwarePath);
