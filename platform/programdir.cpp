#include "platform/programdir.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString &programDirOverride()
{
    static QString directory;
    return directory;
}

} // namespace

QString withTrailingSeparator(const QString &path, QChar separator)
{
    if (path.endsWith(separator))
        return path;
    return path + separator;
}

QString ProgramDir()
{
    const QString &overridden = programDirOverride();
    const QString directory =
        overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
    return withTrailingSeparator(QDir::toNativeSeparators(directory), QDir::separator());
}

std::optional<Failure> EnterProgramDir()
{
    // On Windows a full path names its drive, so making it current changes the drive first.
    const QString directory = ProgramDir();
    if (QDir::setCurrent(directory))
        return std::nullopt;
    const QString reason = qt_error_string();
    return Failure{QCoreApplication::translate("ProgramDir",
                                               "Could not make the program directory %1 current.")
                       .arg(directory),
                   reason};
}

void setProgramDirForTesting(const QString &directory)
{
    programDirOverride() = directory;
}
