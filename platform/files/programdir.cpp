#include "platform/files/programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString &programDirOverride()
{
    static QString directory;
    return directory;
}

ProgramDirLookup lookUpProgramDir()
{
    const QString &overridden = programDirOverride();
    if (!overridden.isEmpty())
        return {QDir::cleanPath(overridden), {}};
    return lookUpExecutableDir();
}

} // namespace

QString withTrailingSeparator(const QString &path, QChar separator)
{
    if (path.endsWith(separator))
        return path;
    return path + separator;
}

QString withoutTrailingSeparator(const QString &path, QChar separator)
{
    const bool root = path.size() == 1 || (path.size() == 3 && path.at(1) == u':');
    if (!path.endsWith(separator) || root)
        return path;
    return path.chopped(1);
}

ProgramDirLookup programDirOfExecutable(QByteArrayView path)
{
    const QString unknown = QCoreApplication::translate(
        "ProgramDir", "The system does not tell where the program's executable is.");
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || !path.startsWith('/'))
        return {{}, unknown};
    const QByteArray folder = path.first(qMax(slash, qsizetype(1))).toByteArray();
    const QString directory = QFile::decodeName(folder);
    // A name that does not come back as the same bytes would address another folder.
    if (QFile::encodeName(directory) != folder) {
        return {{},
                QCoreApplication::translate("ProgramDir",
                                            "The name of its folder is not valid in the system's "
                                            "encoding (UTF-8), so the program cannot "
                                            "address it:\n%1\nMove the program to a folder "
                                            "with another name.")
                    .arg(directory)};
    }
    return {directory, {}};
}

QString ProgramDir()
{
    const ProgramDirLookup lookup = lookUpProgramDir();
    // Without a folder there is nothing to add a separator to: "" must not become the root.
    if (lookup.directory.isEmpty())
        return {};
    return withTrailingSeparator(QDir::toNativeSeparators(lookup.directory), QDir::separator());
}

std::optional<Failure> EnterProgramDir()
{
    // On Windows a full path names its drive, so making it current changes the drive first.
    const QString directory = ProgramDir();
    if (directory.isEmpty()) {
        return Failure{
            QCoreApplication::translate("ProgramDir", "The program directory cannot be used."),
            lookUpProgramDir().problem};
    }
    return returnToProgramDir(directory);
}

std::optional<Failure> returnToProgramDir(const QString &directory)
{
    if (QDir::setCurrent(directory))
        return std::nullopt;
    const QString reason = qt_error_string();
    return Failure{QCoreApplication::translate("ProgramDir",
                                               "Could not make the program directory %1 current.")
                       .arg(withoutTrailingSeparator(directory, QDir::separator())),
                   reason};
}

void setProgramDirForTesting(const QString &directory)
{
    programDirOverride() = directory;
}
