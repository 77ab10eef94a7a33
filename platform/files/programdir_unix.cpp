#include "platform/files/programdir.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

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

} // namespace

ProgramDirLookup lookUpExecutableDir()
{
    return programDirOfExecutable(executablePath());
}
