#include "analysis/firmwarefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files/userfile.h"

namespace {

QString couldNotOpen(const QString &path)
{
    return QCoreApplication::translate("FirmwareFile", "Could not open %1.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

std::optional<Failure> firmwareNameFailure(const QString &path)
{
    if (const std::optional<QString> kind = notARegularFile(path))
        return Failure{couldNotOpen(path), *kind};
    if (!path.contains(QChar::ReplacementCharacter) || QFileInfo::exists(path))
        return std::nullopt;
    return Failure{couldNotOpen(path),
                   QCoreApplication::translate(
                       "FirmwareFile", "Its name is not valid text in the system's encoding "
                                       "(UTF-8), so the program cannot name the file. Rename it, "
                                       "then load it again.")};
}

std::optional<Failure> firmwareFileFailure(const QString &path)
{
    if (auto failure = firmwareNameFailure(path))
        return failure;
    // Opened and closed at once: the analyzer reads the file, the front end only asks whether
    // it can be read at all, and whether it is a file that the analyzer can read to its end.
    QFile file(path);
    if (const std::optional<QString> reason = openUserFile(file))
        return Failure{couldNotOpen(path), *reason};
    return std::nullopt;
}
