#include "analysis/firmwarefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

std::optional<Failure> firmwareFileFailure(const QString &path)
{
    // Opened and closed at once: the analyzer reads the file, the front end only asks whether
    // it can be read at all.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Failure{QCoreApplication::translate("FirmwareFile", "Could not open %1.")
                       .arg(QDir::toNativeSeparators(path)),
                   file.errorString()};
}
