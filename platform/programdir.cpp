#include "platform/programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

QString &programDirOverride()
{
    static QString directory;
    return directory;
}

#ifndef Q_OS_WIN
// The running executable's path as the system's bytes: on Linux read from the kernel's link,
// because Qt's application path comes out empty when the path is not valid UTF-8.
QByteArray executablePath()
{
#ifdef Q_OS_LINUX
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    return target;
#else
    return QFile::encodeName(QCoreApplication::applicationFilePath());
#endif
}
#endif

ProgramDirLookup lookUpProgramDir()
{
    const QString &overridden = programDirOverride();
    if (!overridden.isEmpty())
        return {QDir::cleanPath(overridden), {}};
#ifdef Q_OS_WIN
    // Windows gives the path in UTF-16, whole.
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        return programDirOfExecutable({});
    return {QFileInfo(path).absolutePath(), {}};
#else
    return programDirOfExecutable(executablePath());
#endif
}

} // namespace

QString withTrailingSeparator(const QString &path, QChar separator)
{
    if (path.endsWith(separator))
        return path;
    return path + separator;
}

ProgramDirLookup programDirOfExecutable(QByteArrayView path)
{
    const QString unknown = QCoreApplication::translate(
        "ProgramDir", "The system does not tell where the program's executable is.");
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || !path.startsWith('/'))
        return {{}, unknown};
    // For "/opt/x/prog" the last slash is at 6, which gives "/opt/x"; for "/prog" it is at 0, and
    // the minimum of 1 keeps "/" instead of an empty name.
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
        // ProgramDir gives only a path, so the lookup runs again to get the problem behind the
        // empty one.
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
                       .arg(directory),
                   reason};
}

void setProgramDirForTesting(const QString &directory)
{
    programDirOverride() = directory;
}
