#pragma once

#include <QChar>
#include <QString>

#include <optional>

#include "platform/failure.h"

// The rule of ProgramDir: a directory path ends in exactly one separator. A root directory
// ("C:\" or "/") already does and stays as it is.
QString withTrailingSeparator(const QString &path, QChar separator);

// The directory of the program's executable, in native form, ending in one separator. Taken
// afresh at every call.
QString ProgramDir();

// Makes the program directory current (on Windows its drive too). The back ends and the two
// exchange files are addressed relative to it.
std::optional<Failure> EnterProgramDir();

// Tests run the program from a directory of their own; an empty path restores the real one.
void setProgramDirForTesting(const QString &directory);
