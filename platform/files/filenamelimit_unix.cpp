#include "platform/files/filenamelimit.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

std::optional<QString> fileNameTooLong(const QString &folder, const QString &name)
{
    // The system counts the bytes of the name as it is stored.
    const qsizetype length = QFile::encodeName(name).size();
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit <= 0 || length <= limit)
        return std::nullopt;
    return QCoreApplication::translate("FileNameLimit",
                                       "The name is too long: a file name in this folder can "
                                       "have at most %1 bytes, and this one has %2 (a letter "
                                       "outside ASCII takes two or more).")
        .arg(limit)
        .arg(length);
}
