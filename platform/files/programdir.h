#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <optional>

#include "platform/failure.h"

// The rule of ProgramDir: a directory path ends in exactly one separator. A root directory
// ("C:\" or "/") already does and stays as it is.
QString withTrailingSeparator(const QString &path, QChar separator);
// A directory as a sentence names it: without the separator at its end, except for a root.
QString withoutTrailingSeparator(const QString &path, QChar separator);

// The folder of an executable from its full path as the system's bytes (Unix), or the problem
// that keeps it from being used: exactly one of the two is set. A folder whose name Qt cannot
// turn into text and back into the same bytes is refused, since the text would name another.
struct ProgramDirLookup {
    QString directory;
    QString problem;
};
ProgramDirLookup programDirOfExecutable(QByteArrayView path);
// The folder of the running executable, as this system tells it.
ProgramDirLookup lookUpExecutableDir();

// The directory of the program's executable, in native form, ending in one separator, or empty
// when the system does not tell it. Taken afresh at every call.
QString ProgramDir();

// Makes the program directory current (on Windows its drive too). The back ends and the two
// exchange files are addressed relative to it. Fails when there is no program directory.
std::optional<Failure> EnterProgramDir();

// Makes directory, the program directory taken earlier, current again: a system dialog may
// have changed the current directory meanwhile. Fails when it cannot be made current.
std::optional<Failure> returnToProgramDir(const QString &directory);

// Tests run the program from a directory of their own; an empty path restores the real one.
void setProgramDirForTesting(const QString &directory);
