#include "platform/files/filenamelimit.h"

#include <QCoreApplication>

std::optional<QString> fileNameTooLong(const QString & /*folder*/, const QString &name)
{
    // Every file system that Windows writes to takes names of 255 UTF-16 units.
    constexpr qsizetype limit = 255;
    if (name.size() <= limit)
        return std::nullopt;
    return QCoreApplication::translate("FileNameLimit",
                                       "The name is too long: a file name in this folder can "
                                       "have at most %1 characters, and this one has %2.")
        .arg(limit)
        .arg(name.size());
}
