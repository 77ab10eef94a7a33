/*
 * Tells whether two paths lead to one existing file, by canonical path on Windows and by file
 * identity elsewhere.
 */
#include "platform/samefile.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

bool isSameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    // The file system ignores case, and so does this comparison.
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() &&
           first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    struct stat first {};
    struct stat second {};
    // Inode numbers are unique only within one file system, so the device must match too.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#endif
}
